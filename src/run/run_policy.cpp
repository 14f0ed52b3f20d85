/*
 * Builds a run's settings in layers: a shared base of promises, then the fields that the console's
 * request or the window's options fill in.
 */
#include "run/run_policy.h"

RunSettings KeptRunSettings(RunSettings::Task task) {
    RunSettings settings;
    settings.task = task;
    settings.journal = true;
    settings.recoverStops = true;
    settings.holdFolder = true;
    return settings;
}

RunSettings SettingsFor(const RunRequest& request) {
    RunSettings settings = KeptRunSettings(request.undo ? RunSettings::Task::Undo : RunSettings::Task::Shuffle);
    settings.options = request.options;
    settings.options.tags = request.options.mode == RunOptions::Mode::Rename && request.options.tags;
    // Reads the tags value narrowed just above, so it must come after it: artist asked for outside
    // the rename mode ends up false.
    settings.options.artist = settings.options.tags && request.options.artist;
    settings.skipDotNames = true;
    settings.preview = request.preview;
    settings.journal = request.journal;  // a preview never writes one: the run sees to that
    settings.reorder = request.reorder;
    settings.reorderFolders = request.reorder && request.recursive;
    settings.showChanges = request.showChanges;
    settings.distinctPrefixes = true;
    settings.refuseReadOnly = true;
    settings.stop = request.stop;
    return settings;
}

RunSettings WindowRunSettings(const RunOptions& options) {
    RunSettings settings = KeptRunSettings();
    settings.journalOptional = true;
    // Taken whole: tags and artist are not narrowed here as they are for the consoles.
    settings.options = options;
    return settings;
}
