// The FileList: the names of the folder's music files, kept back to back in as few bytes as a
// name's UTF-16 units allow (one byte a unit below 0x80, two below 0x800, else three; every
// unit on its own, so that any name the system gave comes back unit for unit), each ended by a
// zero byte. A folder of 100,000 songs takes about a quarter of what UTF-16 with room for twice
// as many would.
#pragma once

#include <cstdint>
#include <memory>

#include "text/text.h"

class FileList {
public:
    // The bytes a name takes in the list, its end included.
    static uint64_t BytesOf(const Char* name);
    // Room for names of `bytes` bytes in all (BytesOf each); false when it cannot be had.
    bool Reserve(uint64_t bytes);
    // False (and nothing kept) when the name no longer fits.
    bool Append(const Char* name);
    void Release();

    // A place in the list: Next reads the name there into `name` and moves on; false at the end.
    struct Cursor {
        uint64_t at = 0;
    };
    bool Next(Cursor& cursor, Char* name, uint32_t capacity) const;

private:
    std::unique_ptr<unsigned char[]> bytes_;
    uint64_t capacity_ = 0;
    uint64_t used_ = 0;
};
