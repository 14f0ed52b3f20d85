// What a run asks of its front end. The dialog answers with synchronous window messages to
// its user-interface thread, the console from its parsed options, the tests from a table.
#pragma once

#include "platform/platform.h"

struct RunHost {
    void* context;
    // True when the control (an IDC_ number) is checked, i.e. exactly BST_CHECKED.
    bool (*IsChecked)(void* context, int control);
    // Puts text after everything the report shows; returns once it is there.
    void (*AppendLog)(void* context, const Char* text);
    // Empties the report and repaints it at once.
    void (*ClearLog)(void* context);
    // Moves the progress bar (range 0 to 100).
    void (*SetProgress)(void* context, int position);
    // The end of every run: re-enable the buttons and the window, clear the busy mark and,
    // for a run started from the command line, close the window.
    void (*EndRun)(void* context);
};
