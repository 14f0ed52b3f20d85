// Not built yet: the date mode reports every file as not done.
#include "engine/file_times.h"

#include "engine/batch_run.h"

void RandomizeFileTimes(const Char* name) {
    platform::SetLastError(38);
    ReportFailure(name, u"FAILED (set file time)");
}
