// Runs the whole probe chain over bytes in memory and checks that the result is clean. Bytes
// that the WMA probe claims are also written to a scratch file, since that reader opens the
// file by TagFilePath.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "memory_file.h"
#include "tags/tag_fields.h"
#include "test_support.h"

inline bool IsAsfStart(const std::string& bytes) { return bytes.compare(0, 4, "\x30\x26\xB2\x75") == 0; }

// Each field holds a terminator within its 260 units and TagBaseName is left empty.
inline ::testing::AssertionResult CleanResult() {
    for (const Char* field : {TagFields.Title, TagFields.Artist}) {
        bool terminated = false;
        for (uint32_t k = 0; k < platform::kPathCapacity && !terminated; ++k) terminated = field[k] == 0;
        if (!terminated) return ::testing::AssertionFailure() << "a field without its terminator";
    }
    if (TagBaseName[0] != 0) return ::testing::AssertionFailure() << "TagBaseName not emptied";
    return ::testing::AssertionSuccess();
}

inline void RunChainOver(const std::string& bytes, const TempFolder& scratch) {
    TagFilePath[0] = 0;
    if (IsAsfStart(bytes)) {
        Text path = scratch / u"scratch.wma";
        WriteFileBytes(path, bytes);
        platform::FullPath(path.c_str(), TagFilePath, platform::kPathCapacity);
    }
    MemoryFile memory(bytes);
    ReadTagsFromFile(memory.file);
}
