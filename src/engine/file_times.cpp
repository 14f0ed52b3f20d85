// The date mode: every file of a run gets BaseTime plus a random whole number of 2^32-unit
// steps (429.4967296 s each, up to about 497 days) as its creation, access and write time.
#include "engine/file_times.h"

#include "engine/random_source.h"

void RandomizeFileTimes(RunState& run, const Char* name) {
    // The marks are cleared first so that a read-only file can be opened for writing; they
    // are not put back, also when a later step fails.
    if (!platform::ClearAttributes(name)) {
        ReportFailure(run, name, u"FAILED (change attributes)");
        return;
    }
    platform::OwnedFile file(platform::OpenForWriting(name));
    if (!file.IsOpen()) {
        ReportFailure(run, name, u"FAILED (open file)");
        return;
    }
    // Only the high half moves, so every file of the run shares BaseTime's low half.
    platform::FileTime time = run.BaseTime;
    time.high += NextRandom();
    if (!platform::SetFileTimes(file.get(), time)) {
        ReportFailure(run, name, u"FAILED (set file time)");  // before the close, which may change the last error
        return;
    }
    platform::Close(file.Release());
    ReportSuccess(run, name);
}
