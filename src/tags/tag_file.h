// The file a tag reader reads, behind the _lread/_llseek contract. ReadTags hands the readers a
// real file; the fuzz target and the tests hand them bytes in memory through the same contract.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct TagFileOps {
    // Count of bytes read, 0 at the end of the file, -1 on failure.
    int32_t (*read)(void* self, void* buffer, uint32_t count);
    // The new position, or -1; a position past the end is accepted.
    int64_t (*seek)(void* self, int64_t offset, platform::SeekOrigin origin);
};

struct TagFile {
    const TagFileOps* ops;
    void* self;
    uint64_t size;  // the file's length when it was opened
    // The file's full path (TagFilePath), for the reader that opens the file again by it;
    // empty for bytes that lie in no file.
    const Char* path = u"";
};

inline int32_t FileRead(TagFile& file, void* buffer, uint32_t count) {
    return file.ops->read(file.self, buffer, count);
}
inline int64_t FileSeek(TagFile& file, int64_t offset, platform::SeekOrigin origin) {
    return file.ops->seek(file.self, offset, origin);
}
