// A file in memory behind the TagFile contract, so that readers can be fed bytes built in a test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "tags/tag_file.h"

struct MemoryFile {
    std::string bytes;
    uint64_t position = 0;
    uint64_t bytesRead = 0;  // how much the reader has read, to show what it passed over
    int seeksBeforeFailure = -1;  // when not -1, the seek after that many succeeds fails
    TagFile file;

    explicit MemoryFile(std::string content);
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
};

inline int32_t MemoryRead(void* self, void* buffer, uint32_t count) {
    MemoryFile& m = *static_cast<MemoryFile*>(self);
    if (m.position >= m.bytes.size()) return 0;
    uint64_t left = m.bytes.size() - m.position;
    uint32_t n = count < left ? count : uint32_t(left);
    std::memcpy(buffer, m.bytes.data() + m.position, n);
    m.position += n;
    m.bytesRead += n;
    return int32_t(n);
}

inline int64_t MemorySeek(void* self, int64_t offset, platform::SeekOrigin origin) {
    MemoryFile& m = *static_cast<MemoryFile*>(self);
    if (m.seeksBeforeFailure == 0) return -1;
    if (m.seeksBeforeFailure > 0) --m.seeksBeforeFailure;
    int64_t base = origin == platform::SeekOrigin::Start     ? 0
                   : origin == platform::SeekOrigin::Current ? int64_t(m.position)
                                                             : int64_t(m.bytes.size());
    if (offset < -base) return -1;
    m.position = uint64_t(base + offset);
    return int64_t(m.position);
}

inline const TagFileOps kMemoryFileOps = {MemoryRead, MemorySeek};

inline MemoryFile::MemoryFile(std::string content)
    : bytes(std::move(content)), file{&kMemoryFileOps, this, bytes.size()} {}
