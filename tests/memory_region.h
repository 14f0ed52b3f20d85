// The bytes of one structure as a region, for the tests of a parse on its own: a memory file that
// holds the bytes and then bytes that are not the structure's, and a region of exactly the
// structure's size over it, opened as a reader opens what it parses. A parse that looked past the
// region's end would meet those other bytes instead of the end of the file.
#pragma once

#include <string>

#include "memory_file.h"
#include "tags/file_region.h"

struct MemoryRegion {
    explicit MemoryRegion(const std::string& bytes)
        : memory(bytes + std::string(64, 'P')), window(memory.file), region{} {
        opened = SeekTo(window, 0) && OpenRegion(window, bytes.size(), &region);
    }
    MemoryRegion(const MemoryRegion&) = delete;
    MemoryRegion& operator=(const MemoryRegion&) = delete;

    MemoryFile memory;
    FileWindow window;
    FileRegion region;
    bool opened;
};
