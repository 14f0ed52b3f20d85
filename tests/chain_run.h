// Runs the whole probe chain over bytes as the fuzzer feeds them, and checks that the result
// is clean.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "feed_tag_chain.h"
#include "tags/tag_fields.h"
#include "test_support.h"

inline bool IsAsfStart(const std::string& bytes) { return bytes.compare(0, 4, "\x30\x26\xB2\x75") == 0; }

// Each field holds a terminator within its 260 units.
inline ::testing::AssertionResult CleanResult(const TagFieldSet& fields) {
    for (const Char* field : {fields.Title, fields.Artist}) {
        bool terminated = false;
        for (uint32_t k = 0; k < platform::kPathCapacity && !terminated; ++k) terminated = field[k] == 0;
        if (!terminated) return ::testing::AssertionFailure() << "a field without its terminator";
    }
    return ::testing::AssertionSuccess();
}

inline TagFieldSet RunChainOver(const std::string& bytes, const TempFolder& scratch) {
    TagFieldSet fields;
    const Text path = scratch / u"scratch.wma";
    FeedTagChain(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path.c_str(), &fields);
    return fields;
}
