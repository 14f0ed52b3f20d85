/*
 * Builds a RunOptions by asking isChecked about one control after another, with Rename and Space
 * as the fallbacks when no mode or separator is checked.
 */
#include "ui/dialog_options.h"

#include "ui/control_ids.h"

RunOptions OptionsFromControls(bool (*isChecked)(const void* context, int control), const void* context) {
    auto checked = [&](int control) { return isChecked(context, control); };
    RunOptions options;
    if (checked(IDC_MODE_DATES)) options.mode = RunOptions::Mode::Dates;
    else if (checked(IDC_MODE_CLEAN)) options.mode = RunOptions::Mode::Clean;
    else options.mode = RunOptions::Mode::Rename;
    // IDC_MODE_RENAME is asked for again because Rename is also the fallback: with IDC_TAG_TITLE
    // checked but no mode, mode is Rename and tags stays false.
    options.tags = options.mode == RunOptions::Mode::Rename && checked(IDC_MODE_RENAME) && checked(IDC_TAG_TITLE);
    options.artist = options.tags && checked(IDC_TAG_ARTIST);
    if (checked(IDC_SEP_MINUS)) options.separator = RunOptions::Separator::Minus;
    else if (checked(IDC_SEP_DOT)) options.separator = RunOptions::Separator::Dot;
    else options.separator = RunOptions::Separator::Space;
    options.translit = checked(IDC_TRANSLIT);
    options.playlist = checked(IDC_PLAYLIST);
    return options;
}
