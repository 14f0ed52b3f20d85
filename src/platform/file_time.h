// FILETIME values (100-ns units since 1601-01-01 UTC) and moments (seconds and nanoseconds
// since 1970-01-01 UTC) into each other: one conversion for both systems' layers and the engine.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

// FILETIME counts from 1601; the Unix epoch lies this many 100-ns units later.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;
constexpr int64_t kFileTimeUnitsPerSecond = 10000000;

// The moment a FILETIME value stands for; a value before 1970 gives negative seconds and
// nanoseconds counted forward from them.
inline PreciseTime FromFileTime(const FileTime& time) {
    int64_t units = int64_t(uint64_t(time.high) << 32 | time.low) - kUnixEpochInFileTime;
    int64_t seconds = units / kFileTimeUnitsPerSecond, rest = units % kFileTimeUnitsPerSecond;
    if (rest < 0) rest += kFileTimeUnitsPerSecond, seconds -= 1;
    return PreciseTime{seconds, uint32_t(rest * 100)};
}

// The FILETIME value of a moment, its nanoseconds cut to whole 100-ns units.
inline FileTime ToFileTime(const PreciseTime& time) {
    uint64_t units = uint64_t(time.seconds * kFileTimeUnitsPerSecond + time.nanoseconds / 100 + kUnixEpochInFileTime);
    return FileTime{uint32_t(units), uint32_t(units >> 32)};
}

}  // namespace platform
