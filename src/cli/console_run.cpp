#include "cli/console_run.h"

#include "cli/console_system.h"
#include "cli/folder_hints.h"
#include "cli/report_text.h"
#include "cli/usage.h"
#include "run/run_policy.h"
#include "run/run_verdict.h"
#include "platform/platform.h"
#include "text/utf8.h"

namespace console {

void Say(const std::string& line) { Write(Stream::Err, kProgramName + (": " + PrintableMessage(line)) + "\n"); }

int Refuse(const std::string& why) {
    Say(why);
    return kExitUsage;
}

RunRequest RequestFor(const CliOptions& options, const volatile std::sig_atomic_t* stop) {
    RunRequest request;
    request.options.mode = options.mode;
    request.options.separator = options.separator;
    request.options.tags = options.tags;
    request.options.artist = options.artist;
    request.options.translit = options.translit;
    request.options.playlist = options.playlist;
    request.options.spread = options.spread;
    request.options.albums = options.albums;
    request.undo = options.undo;
    request.preview = options.dryRun;
    request.journal = !options.noJournal;
    request.reorder = options.reorder;
    request.recursive = options.recursive;
    request.showChanges = options.verbose;
    request.stop = stop;
    return request;
}

std::string ShownFolder(const Char* folderPath) {
    uint8_t bytes[platform::kPathCapacity * 3];
    std::string shown(reinterpret_cast<const char*>(bytes),
                      Utf16ToUtf8(folderPath, kWholeText, bytes, sizeof bytes, InvalidUtf8::EscapeBytes));
    const bool root = shown.size() <= 1 || (shown.size() == 3 && shown[1] == ':');
    if (!root && (shown.back() == '/' || shown.back() == '\\')) shown.pop_back();
    return shown;
}

RunEnding TellRunEnd(const RunResult& result, const std::string& folder, const Char* folderPath, bool undo, bool inWalk) {
    const RunCounts& counts = result.counts;
    RunEnding ending;
    const RunVerdict verdict = JudgeRun(result);
    ending.folderFailed = verdict.folderFailed;
    ending.endedBadly = verdict.endedBadly;
    auto failed = [&](const std::string& why) {
        Say(why);
        ending.status = inWalk ? kExitSomeFailed : kExitUsage;
        return ending;
    };
    switch (result.end) {
        case RunEnd::NoCurrentDir: return failed("cannot read the current directory: " + SystemText(result.error));
        case RunEnd::FolderNotEntered: return failed("cannot enter " + folder + ": " + SystemText(result.error));
        case RunEnd::JournalUnreadable:
            return failed("cannot read the journal of " + folder + ": " + SystemText(result.error));
        case RunEnd::FolderBusy: return failed("another korvane run is working in " + folder + "; nothing was changed");
        case RunEnd::ReadOnly: return failed(folder + " is read-only: nothing can be changed");
        case RunEnd::JournalRefused:
            return failed("cannot use the journal of " + folder + " (.korvane-journal): " + SystemText(result.error) +
                          "; nothing was changed");
        case RunEnd::ReorderLeft:
            failed("files of an interrupted reorder could not come back into " + folder +
                   " (see above); nothing else was changed");
            ending.status = kExitSomeFailed;
            return ending;
        case RunEnd::NothingToUndo: {
            // A shuffle the names show that no journal records: said, with what can be done.
            const UnrecordedShuffle shuffle = LookForUnrecordedShuffle(folderPath);
            Say("nothing to undo in " + folder + NothingToUndoReason(shuffle));
            if (shuffle.shown) Say(CleanInstead(false));
            ending.status = kExitSomeFailed;
            return ending;
        }
        case RunEnd::OtherRun: return ending;
        default: break;
    }
    // In a walk, the messages about the run name its folder.
    const std::string in = inWalk ? folder + ": " : "";
    auto fails = [&](const std::string& why) {
        Say(in + why);
        ending.status = kExitSomeFailed;
    };
    ending.status = counts.errorCount ? kExitSomeFailed : kExitDone;
    if (!undo && !inWalk && counts.nameCount == 0 && result.end == RunEnd::Done && result.recovered == 0) {
        Say("no music files in " + folder);
        ending.noMusicFiles = true;
    }
    if (counts.errorCount) Say(in + std::to_string(counts.errorCount) + " of " + std::to_string(counts.nameCount) + " files failed");
    if (result.playlist == PlaylistOutcome::NotCreated || result.playlist == PlaylistOutcome::NotSaved)
        fails("the playlist was not saved: " + SystemText(result.playlistError));
    if (result.reorder == ReorderOutcome::NoOrderKept && !inWalk)
        Say(folder + " is on a file system that keeps no entry order (not FAT or exFAT): --reorder did nothing");
    if (result.reorder == ReorderOutcome::Failed)
        fails("--reorder could not move " + std::to_string(result.notMoved) +
              (result.notMoved == 1 ? " file; it kept its place" : " files; they kept their places"));
    if (result.emptied)
        fails(std::to_string(result.emptied) + (result.emptied == 1 ? " song" : " songs") +
              " lost the content to a pull of the stick (see above); what is left of it may still be on the stick: "
              "unmount it and, before anything else is written to it, run 'fsck.fat -a -f' on it, which keeps "
              "lost cluster chains as files (FSCK0000.REC, ...)");
    if (result.journalNotWritten) fails("the journal could not be written: " + SystemText(result.journalError));
    if (result.end == RunEnd::NotDurable) fails("stopped: the changes could not be made durable: " + SystemText(result.error));
    if (result.end == RunEnd::JournalFailed)
        fails("stopped: a change could not be recorded in the journal first" +
              (result.error ? ": " + SystemText(result.error) : std::string()));
    if (result.end == RunEnd::Interrupted) {
        // A reorder stops only where the folder has one of its two orders.
        if (result.reorder == ReorderOutcome::Interrupted && undo)
            Say(in + "interrupted while the undo wrote the old entry order: the entries keep the order they had; "
                     "--undo again writes the old one");
        else if (result.reorder == ReorderOutcome::Interrupted)
            Say(in + "interrupted during the reorder: the entries went back into the order they had before it");
        else if (result.reorder == ReorderOutcome::Done)
            Say(in + "interrupted while the reorder brought the files back: it was finished first");
        else
            Say(in + "interrupted after " + std::to_string(counts.index) + " of " + std::to_string(counts.nameCount) + " files");
        ending.status = kExitInterrupted;
    }
    return ending;
}

void SayNextStep(const CliOptions& options, bool failed, bool endedBadly, bool changed, uint32_t refusedNames,
                 const std::string& undoCommand, uint64_t kept, uint64_t notKept) {
    if (options.undo) {
        // A preview keeps and drops nothing: the undo itself tells.
        if (!failed || options.dryRun) return;
        if (kept == 0) {
            Say("what could not be undone is not kept in the journal: no later --undo takes it back");
            return;
        }
        const std::string again = std::string(options.recursive ? "--undo -r" : "--undo") + " again does the rest";
        if (notKept == 0) Say("what could not be undone stays in the journal: once that is put right, " + again);
        else
            Say("what could not be undone stays in the journal, but for " + std::to_string(notKept) +
                (notKept == 1 ? " record, which is" : " records, which are") + " not kept: once that is put right, " + again);
        return;
    }
    if (refusedNames && options.mode == CliOptions::Mode::Rename && !options.translit)
        Say("the file system refused " + std::to_string(refusedNames) +
            " new names; if they hold Cyrillic letters, --translit (Latin letters) may help");
    // The command as it is to be typed: the report's escapes would make it another; one that
    // cannot be printed as it is gets no line.
    if (endedBadly && !options.dryRun && !options.noJournal && changed && PrintsAsItIs(undoCommand))
        Write(Stream::Err, kProgramName + std::string(": to take this run back: ") + undoCommand + "\n");
}

}  // namespace console
