// What a run tells its front end while it lasts: the report, the progress, its end. The dialog
// answers with synchronous window messages to its user-interface thread, the console on its
// streams, the tests into a record.
#pragma once

#include "platform/platform.h"

struct RunHost {
    void* context;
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
