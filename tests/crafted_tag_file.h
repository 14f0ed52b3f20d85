// A crafted file behind the TagFile contract: each byte is made when it is read, so a file of
// 2 GB costs no memory, and every read call and byte read is counted.
#pragma once

#include <cstdint>

#include "crafted_file.h"
#include "tags/tag_file.h"

struct CraftedTagFile {
    explicit CraftedTagFile(const CraftedFile& content);
    CraftedTagFile(const CraftedTagFile&) = delete;
    CraftedTagFile& operator=(const CraftedTagFile&) = delete;

    const CraftedFile& crafted;
    uint64_t reads = 0;      // read calls
    uint64_t bytesRead = 0;  // bytes they gave
    TagFile file;
};

inline int32_t CraftedReadAt(void* self, uint64_t offset, void* buffer, uint32_t count) {
    CraftedTagFile& f = *static_cast<CraftedTagFile*>(self);
    ++f.reads;
    if (offset >= f.crafted.size) return 0;
    uint64_t left = f.crafted.size - offset;
    uint32_t n = count < left ? count : uint32_t(left);
    FillCrafted(f.crafted, offset, static_cast<uint8_t*>(buffer), n);
    f.bytesRead += n;
    return int32_t(n);
}

inline const TagFileOps kCraftedFileOps = {CraftedReadAt, nullptr};

inline CraftedTagFile::CraftedTagFile(const CraftedFile& content)
    : crafted(content), file{&kCraftedFileOps, this, content.size} {}
