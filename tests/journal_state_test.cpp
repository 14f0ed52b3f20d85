// The journal's steps in a run: what each one writes, where it leaves the journal, and that a
// step out of its place stops the program in a build with the tests (the program's own check).
#include <gtest/gtest.h>

#include <string>

#include "journal/journal.h"
#include "journal/last_run.h"
#include "test_support.h"

namespace {

// The run's journal in its folder, the current directory for as long as this lives.
struct JournalInFolder {
    JournalInFolder() {
        platform::GetCurrentDir(saved, platform::kPathCapacity);
        platform::SetCurrentDir(folder.path.c_str());
        journal.mark = "MARK1";
    }
    ~JournalInFolder() {
        CloseJournal(journal);
        platform::SetCurrentDir(saved);
    }
    std::string Text() const { return ReadFileBytes(folder / u".korvane-journal"); }
    TempFolder folder;
    Journal journal;
    Char saved[platform::kPathCapacity] = {};
};

JournalLine Record(const char16_t* from, const char16_t* to) {
    JournalLine line;
    line.kind = JournalLine::Kind::Rename;
    line.name = from;
    line.newName = to;
    return line;
}

// The lines of the text without their times: what kind each is, and its names.
std::string Kinds(const std::string& text) {
    std::string kinds;
    size_t at = text.find('\n') + 1;  // past the header
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        kinds += line.substr(0, line.find('\t')) + (line.rfind("rename", 0) == 0 ? " " + line.substr(7) : "") + ";";
        at = end + 1;
    }
    return kinds;
}

TEST(JournalState, ARunsStepsWriteItsLinesInTheirOrder) {
    JournalInFolder in;
    Journal& journal = in.journal;
    EXPECT_FALSE(JournalIsOpen(journal));
    ASSERT_EQ(OpenJournal(journal, true), JournalOpen::Missing);
    EXPECT_EQ(journal.state, JournalState::Missing);
    EXPECT_TRUE(JournalIsOpen(journal));
    EXPECT_FALSE(JournalExists(journal));
    // The first batch makes the journal, after the run's own first line.
    JournalAdd(journal, Record(u"a.mp3", u"b.mp3"));
    ASSERT_TRUE(JournalWriteBatch(journal));
    EXPECT_EQ(journal.state, JournalState::ChangesOpen);
    // The next batch says the one before is on the medium, and so does a line of the run.
    JournalAdd(journal, Record(u"c.mp3", u"d.mp3"));
    ASSERT_TRUE(JournalWriteBatch(journal));
    JournalLine reorder;
    reorder.kind = JournalLine::Kind::Reordered;
    ASSERT_TRUE(JournalNoteOfRun(journal, reorder));
    EXPECT_EQ(journal.state, JournalState::InRun);
    ASSERT_TRUE(CloseJournal(journal));
    EXPECT_EQ(journal.state, JournalState::Closed);
    EXPECT_FALSE(JournalIsOpen(journal));
    EXPECT_EQ(Kinds(in.Text()), "run;batch;rename a.mp3\tb.mp3;synced;batch;rename c.mp3\td.mp3;synced;reordered;end;");
}

TEST(JournalState, TheLastRunsRecoveryWritesNoRunOfItsOwn) {
    JournalInFolder in;
    WriteFileBytes(in.folder / u".korvane-journal",
                   std::string(kJournalHeader) + "run\t2026-01-01T00:00:00.000000000Z\trename\nbatch\tOLD\n");
    Journal& journal = in.journal;
    ASSERT_EQ(OpenJournal(journal, true), JournalOpen::Opened);
    EXPECT_TRUE(JournalExists(journal));
    JournalContinueLastRun(journal);
    JournalLine line;
    line.kind = JournalLine::Kind::Reordered;
    ASSERT_TRUE(JournalNoteOfRun(journal, line));
    EXPECT_EQ(journal.state, JournalState::Continuing);
    JournalEndContinuing(journal);
    // A run that then changes nothing ends without a line; the recovery's line stays the last run's.
    ASSERT_TRUE(CloseJournal(journal));
    EXPECT_EQ(Kinds(in.Text()), "run;batch;reordered;");
}

// A run killed between making the journal and writing its header leaves it empty: the next run
// writes the header before its own lines, so that an undo finds that run.
TEST(JournalState, AnEmptyJournalGetsItsHeaderBeforeTheNextRun) {
    JournalInFolder in;
    WriteFileBytes(in.folder / u".korvane-journal", "");
    Journal& journal = in.journal;
    ASSERT_EQ(OpenJournal(journal, true), JournalOpen::Opened);
    JournalAdd(journal, Record(u"a.mp3", u"b.mp3"));
    ASSERT_TRUE(JournalWriteBatch(journal));
    ASSERT_TRUE(CloseJournal(journal));
    const std::string text = in.Text();
    EXPECT_EQ(text.rfind(kJournalHeader, 0), 0u) << text;
    EXPECT_EQ(Kinds(text), "run;batch;rename a.mp3\tb.mp3;synced;end;");
    JournalFile file;
    file.file = file.reader = platform::OpenForReading((in.folder / u".korvane-journal").c_str(), &file.length);
    const LastRun last = ReadLastRun(file, LastRunReach::Whole);
    platform::Close(file.file);
    EXPECT_TRUE(last.found);
    EXPECT_EQ(last.records, 1u);
}

TEST(JournalState, AStepOutOfItsPlaceStopsTheProgram) {
    if (platform::kPathSeparator == u'\\') GTEST_SKIP() << "death tests under Wine start the whole binary again";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH_IF_SUPPORTED(
        {
            Journal journal;
            JournalContinueLastRun(journal);  // never opened
        },
        "check failed");
    EXPECT_DEATH_IF_SUPPORTED(
        {
            JournalInFolder in;
            ASSERT_EQ(OpenJournal(in.journal, true), JournalOpen::Missing);
            OpenJournal(in.journal, true);  // opened twice
        },
        "check failed");
    EXPECT_DEATH_IF_SUPPORTED(
        {
            JournalInFolder in;
            WriteFileBytes(in.folder / u".korvane-journal",
                           std::string(kJournalHeader) + "run\t2026-01-01T00:00:00.000000000Z\trename\n");
            ASSERT_EQ(OpenJournal(in.journal, true), JournalOpen::Opened);
            JournalContinueLastRun(in.journal);
            JournalAdd(in.journal, Record(u"a.mp3", u"b.mp3"));
            JournalWriteBatch(in.journal);  // a batch among the last run's lines
        },
        "check failed");
}

}  // namespace
