#include "run/run_policy.h"

RunSettings KeptRunSettings(RunSettings::Task task) {
    RunSettings settings;
    settings.task = task;
    settings.journal = true;
    settings.recoverStops = true;
    settings.holdFolder = true;
    return settings;
}
