#include "journal/last_run.h"

#include "journal/journal_file.h"
#include "journal/journal_text.h"

LastRunStamp ReadLastRunStamp(platform::FolderHandle folder) {
    LastRunStamp stamp;
    platform::EnteredFolder here;
    if (!here.Save() || !here.Enter(folder)) return stamp;
    JournalFile file;
    if (OpenJournalFile(file, false) == JournalOpen::Opened && JournalBeginsWithRun(file)) {
        JournalLinesBackward lines(file, 0, file.length);
        std::string text;
        uint64_t at = 0;
        while (lines.Previous(&text, &at)) {
            if (text.compare(0, 4, "run\t") != 0) continue;
            const JournalLine run = ParseJournalLine(text);
            if (run.kind != JournalLine::Kind::Run) continue;
            stamp.found = true;
            stamp.time = run.time;
            stamp.walkMark = run.mark;
            break;
        }
    }
    CloseJournalFile(file);
    here.Leave();
    return stamp;
}

bool Later(const platform::PreciseTime& a, const platform::PreciseTime& b) {
    return a.seconds != b.seconds ? a.seconds > b.seconds : a.nanoseconds > b.nanoseconds;
}
