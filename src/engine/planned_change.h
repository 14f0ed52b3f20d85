// One file's change as the per-file work decides it, before it is made: a run that keeps a
// journal records a batch of them first and then makes them one by one.
#pragma once

#include <string>

#include "platform/platform.h"

struct PlannedChange {
    enum class Kind {
        Rename,   // name to newName
        Times,    // new times for name; old is what they were
        Failure,  // the file fails before anything is changed: phrase, with the system's error
    };
    Kind kind = Kind::Failure;
    std::u16string name;
    std::u16string newName;
    platform::FileState old{};
    const Char* phrase = u"";
    uint32_t error = 0;
    bool recorded = false;  // a journal record stands for it
    // The prefix (rename) or time step (dates) the file was dealt before the run's loop (a run
    // that spreads the artists apart); otherwise it is drawn when the change is planned or made.
    bool dealt = false;
    uint32_t number = 0;
};
