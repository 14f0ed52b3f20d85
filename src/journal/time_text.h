// Moments as text: for the report (to the second) and for the journal (to the nanosecond, so
// that an undo puts a file's times back exactly), always in UTC.
#pragma once

#include "platform/file_time.h"
#include "platform/platform.h"

// FILETIME units (100 ns since 1601-01-01 UTC) as seconds and nanoseconds since 1970.
using platform::FromFileTime;

// "2025-03-06 13:13:56 UTC"
void AppendReportTime(Char* buffer, uint32_t capacity, const platform::PreciseTime& time);
// "2025-03-06T13:13:56.480000000Z"
void AppendJournalTime(Char* buffer, uint32_t capacity, const platform::PreciseTime& time);
// The moment a journal time stands for; false when the text is no such time.
bool ParseJournalTime(const Char* text, platform::PreciseTime* time);
