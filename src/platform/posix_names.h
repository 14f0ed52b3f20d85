// The POSIX edge's conversions between the program's UTF-16 and the system's UTF-8, for the
// console front end.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// A lone surrogate becomes U+FFFD.
std::string ToUtf8(const Char* text);
// A byte that starts no valid sequence becomes U+FFFD; false when the text and its terminator
// do not fit capacity units.
bool FromUtf8(const char* text, Char* buffer, uint32_t capacity, uint32_t* length = nullptr);

}  // namespace platform
