// The dialog's options as a run takes them: its radio buttons and check boxes read once, when a
// run starts (the dialog stays disabled while the run lasts, so nothing changes meanwhile).
// Portable: the controls are asked through a function, so the tests read a table the same way.
#pragma once

#include "engine/run_options.h"

// isChecked(context, control): true when the control (an IDC_ number) is exactly BST_CHECKED.
// The first mode of "Randomize Date/Time", "Clean Numeric Prefix", "Rename files" that is
// checked wins, and so does the first separator of "minus", "dot", "space"; "Get Title from
// tags" counts only in the rename mode, "...and Artist" only with it.
RunOptions OptionsFromControls(bool (*isChecked)(const void* context, int control), const void* context);
