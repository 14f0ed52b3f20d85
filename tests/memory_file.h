// A file in memory behind the TagFile contract, so that readers can be fed bytes built in a test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "tags/tag_file.h"

struct MemoryFile {
    std::string bytes;
    uint64_t bytesRead = 0;  // how much the reader has read, to show what it passed over
    int seeksBeforeFailure = -1;  // when not -1, the seek after that many succeeds fails
    TagFile file;

    explicit MemoryFile(std::string content);
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
};

inline int32_t MemoryReadAt(void* self, uint64_t offset, void* buffer, uint32_t count) {
    MemoryFile& m = *static_cast<MemoryFile*>(self);
    if (offset >= m.bytes.size()) return 0;
    uint64_t left = m.bytes.size() - offset;
    uint32_t n = count < left ? count : uint32_t(left);
    std::memcpy(buffer, m.bytes.data() + offset, n);
    m.bytesRead += n;
    return int32_t(n);
}

inline bool MemoryCanSeek(void* self, uint64_t) {
    MemoryFile& m = *static_cast<MemoryFile*>(self);
    if (m.seeksBeforeFailure == 0) return false;
    if (m.seeksBeforeFailure > 0) --m.seeksBeforeFailure;
    return true;
}

inline const TagFileOps kMemoryFileOps = {MemoryReadAt, MemoryCanSeek};

inline MemoryFile::MemoryFile(std::string content)
    : bytes(std::move(content)), file{&kMemoryFileOps, this, bytes.size()} {}
