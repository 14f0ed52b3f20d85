// The file a tag reader reads, as positioned reads: where a reader stands is kept by its window
// (tags/file_window.h), never by the file. ReadTags hands the readers a real file; the fuzz
// target and the tests hand them bytes in memory through the same contract.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct TagFileOps {
    // Count of bytes read at offset, 0 at or past the end of the file, -1 on failure.
    int32_t (*readAt)(void* self, uint64_t offset, void* buffer, uint32_t count);
    // Whether a reader may move to offset, for a file that can refuse a move as a system's seek
    // may fail (a test's file); null: every position the window can express.
    bool (*canSeek)(void* self, uint64_t offset);
};

struct TagFile {
    const TagFileOps* ops;
    void* self;
    uint64_t size;  // the file's length when it was opened
    // The file's full path (TagFilePath), for the reader that opens the file again by it;
    // empty for bytes that lie in no file.
    const Char* path = u"";
};

inline int32_t ReadFileAt(TagFile& file, uint64_t offset, void* buffer, uint32_t count) {
    return file.ops->readAt(file.self, offset, buffer, count);
}
