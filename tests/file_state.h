// What the date and playlist tests see of files beyond test_support.h: the three times, and a
// file that the date mode cannot process. One implementation per system.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "test_support.h"

namespace file_state {

// Times in FILETIME units (100 ns since 1601-01-01 UTC).
struct Times {
    bool hasCreation;  // POSIX keeps no creation time that a program can set
    uint64_t creation;
    uint64_t access;
    uint64_t write;
};
bool ReadTimes(const Text& path, Times* times);

// Makes the file fail the date mode while the returned token lives: on Windows it is held open
// without sharing (the open fails), on POSIX it becomes a link that leads nowhere (clearing
// the marks fails).
intptr_t BlockFile(const Text& path);
void UnblockFile(intptr_t token);

// For calling the per-file work directly: a temporary folder made the current directory and a
// run whose host records, the directory restored when the object goes.
struct InsideFolder {
    InsideFolder();
    ~InsideFolder();
    InsideFolder(const InsideFolder&) = delete;
    InsideFolder& operator=(const InsideFolder&) = delete;
    std::string Log() const { return Utf8(recorder.LogText()); }
    TempFolder folder;
    RecordingHost recorder;
    RunHost host;
    RunState run;
    Char saved[platform::kPathCapacity];
};

// The playlist path that a run over folder would write.
Text PlaylistPathFor(const Text& folder);

// A folder and the playlist path a run over it must write.
struct PlaylistPathCase {
    Text folder;
    Text playlist;
};
void ExpectPlaylistPaths(std::initializer_list<PlaylistPathCase> cases);

}  // namespace file_state
