// What a folder's journal says of its last run, read without changing anything: when it began
// and the walk over several folders it was one of, so that the undo of a walk knows which
// folders that walk changed last.
#pragma once

#include <string>

#include "platform/platform.h"

struct LastRunStamp {
    bool found = false;
    platform::PreciseTime time{};  // when it began
    std::string walkMark;          // empty: a run of its own
};

// Reads the journal of the open folder from its end back to its last run's first line; the
// current directory is the same afterwards.
LastRunStamp ReadLastRunStamp(platform::FolderHandle folder);

// True when a began after b.
bool Later(const platform::PreciseTime& a, const platform::PreciseTime& b);
