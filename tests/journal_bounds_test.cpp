// A journal is read in bounded memory whatever it holds: the preview of an undo of a long run
// holds no more than the undo itself, and a journal that holds no run is known for one from
// its first lines.
#include <gtest/gtest.h>

#include <string>

#include "allocation_count.h"
#include "engine/batch_run.h"
#include "journal/journal_file.h"
#include "journal/journal_text.h"
#include "test_support.h"

namespace {

// A run host that keeps nothing of the report, so that what the run itself holds is measured.
RunHost QuietHost(uint32_t* lines) {
    return RunHost{lines,
                   [](void* c, const Char*) { ++*static_cast<uint32_t*>(c); },
                   [](void*) {},
                   [](void*, int) {},
                   [](void*) {}};
}

// One run of `records` renames of files that are not there.
std::string LongRun(uint32_t records) {
    std::string text = std::string(kJournalHeader) + "run\t2026-01-01T00:00:00.000000000Z\trename\nbatch\t0123456789ABCDEF\n";
    for (uint32_t k = 0; k < records; ++k) {
        const std::string number = std::to_string(100000 + k);
        text += "rename\t" + number + " A song of a long run.mp3\t0417 - " + number + " A song of a long run.mp3\n";
    }
    return text + "synced\nend\n";
}

TEST(JournalBounds, ThePreviewOfAnUndoOfALongRunHoldsAsLittleAsTheUndo) {
    TempFolder folder;
    const uint32_t records = 40000;
    WriteFileBytes(folder / u".korvane-journal", LongRun(records));
    RunSettings settings;
    settings.task = RunSettings::Task::Undo;
    settings.preview = true;
    settings.journal = true;
    uint32_t lines = 0;
    const RunHost host = QuietHost(&lines);
    MarkAllocationPeak();
    const RunResult result = BatchRun(host, folder.path.c_str(), settings);
    const uint64_t peak = AllocationPeakSinceMark();
    EXPECT_EQ(result.end, RunEnd::Done);
    EXPECT_EQ(result.counts.successCount, records);
    EXPECT_GT(lines, records);  // "old -> new" for each, and the summary
    // The journal's records are some 3.5 MB; what the preview holds at once is a buffer or two.
    EXPECT_LT(peak, 1u << 20) << "bytes held at once";
}

TEST(JournalBounds, AJournalIsKnownToHoldARunFromItsFirstLines) {
    const std::string header = kJournalHeader;
    const std::string run = "run\t2026-01-01T00:00:00.000000000Z\trename\n";
    const std::string record = "rename\told.mp3\tnew.mp3\n";
    const struct {
        const char* what;
        std::string text;
        bool run;
    } cases[] = {
        {"a run after the header", header + run + record + "end\n", true},
        {"an empty line before it", header + "\n" + run, true},
        {"records and no run", header + record + record + run, false},
        {"no header", run + record, false},
        {"the header alone", header, false},
        {"nothing", "", false},
        {"empty lines alone", header + "\n\n\n\n\n\n" + run, false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFileBytes(folder / u"journal", c.text);
        JournalFile journal;
        journal.file = journal.reader = platform::OpenForReading((folder / u"journal").c_str(), &journal.length);
        ASSERT_NE(journal.file, platform::kInvalidFile);
        EXPECT_EQ(JournalBeginsWithRun(journal), c.run) << c.what;
        platform::Close(journal.file);
    }
}

}  // namespace
