// How a run keeps the program's promises, for any front end: every change recorded in the
// folder's journal before it is made (so that "korvane --undo" takes it back), the folder held
// for the run (a second run waits its turn), what a stopped run left put right first, and
// everything on the medium before the run says it is done.
#pragma once

#include "engine/run_settings.h"

RunSettings KeptRunSettings(RunSettings::Task task = RunSettings::Task::Shuffle);
