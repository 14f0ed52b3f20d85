// One case of a reader test: the bytes a probe and its reader (or one parse) are given, and
// what they must give, and the checks that run it. A failing case is printed by its name, not
// by its bytes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "memory_region.h"
#include "reader_run.h"

struct ReaderCase {
    const char* name;
    std::string bytes;
    Outcome outcome;  // for a probe and its reader; a parse alone has no outcome of its own
    std::u16string title;
    std::u16string artist;
};

inline void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

// The name a case's test takes.
inline std::string CaseName(const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; }

// The case's bytes as a file, through the probe and its reader: the outcome, Title and Artist.
inline void ExpectReaderGives(const ReaderCase& c, ProbeFn probe, ReaderFn reader) {
    MemoryFile m(c.bytes);
    EXPECT_EQ(RunReader(m, probe, reader), c.outcome);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Artist(), c.artist);
}

// `bytes` (a structure built around the case's bytes) as a region, parsed on its own into
// emptied fields: the case's Title and Artist.
template <typename Parse>
void ExpectParseGives(const ReaderCase& c, Parse parse, const std::string& bytes) {
    std::memset(&ReaderFields, 0, sizeof ReaderFields);
    MemoryRegion block(bytes);
    ASSERT_TRUE(block.opened);
    parse(block.region, ReaderFields);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Artist(), c.artist);
}

// The same with the case's own bytes as the region.
template <typename Parse>
void ExpectParseGives(const ReaderCase& c, Parse parse) {
    ExpectParseGives(c, parse, c.bytes);
}
