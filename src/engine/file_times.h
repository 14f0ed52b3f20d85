// The date mode: new creation, last-access and last-write times for one file.
#pragma once

#include "platform/platform.h"

// name is a bare file name in the current directory; the outcome goes to exactly one
// ReportSuccess or ReportFailure.
void RandomizeFileTimes(const Char* name);
