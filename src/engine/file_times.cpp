// The date mode: every file of a run gets BaseTime plus a random whole number of 2^32-unit
// steps (429.4967296 s each, up to about 497 days) as its creation, access and write time.
#include "engine/file_times.h"

#include "engine/batch_run.h"
#include "engine/random_source.h"

void RandomizeFileTimes(const Char* name) {
    // The marks are cleared first so that a read-only file can be opened for writing; they
    // are not put back, also when a later step fails.
    if (!platform::ClearAttributes(name)) {
        ReportFailure(name, u"FAILED (change attributes)");
        return;
    }
    platform::FileHandle file = platform::OpenForWriting(name);
    if (file == platform::kInvalidFile) {
        ReportFailure(name, u"FAILED (open file)");
        return;
    }
    // Only the high half moves, so every file of the run shares BaseTime's low half.
    platform::FileTime time = BaseTime;
    time.high += NextRandom();
    if (!platform::SetFileTimes(file, time)) {
        ReportFailure(name, u"FAILED (set file time)");  // before Close, which may change the last error
        platform::Close(file);
        return;
    }
    platform::Close(file);
    ReportSuccess(name);
}
