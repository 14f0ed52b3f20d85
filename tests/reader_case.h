// One case of a reader test: the bytes a probe and its reader (or one parse) are given, and
// what they must give. A failing case is printed by its name, not by its bytes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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
