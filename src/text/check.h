// The program's own check of what must hold where it is written: on in the test builds (and in
// Debug), where a check that fails stops the program at once with where and what; nothing in the
// builds that ship. For states a caller's mistake alone can reach, never for what a folder holds.
#pragma once

#if defined(KORVANE_CHECKS) || !defined(NDEBUG)
#include <cstdio>
#include <cstdlib>

#define KORVANE_CHECK(condition)                                                                            \
    ((condition) ? void(0)                                                                                  \
                 : (std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition), \
                    std::abort()))
#else
#define KORVANE_CHECK(condition) void(0)
#endif
