// The one reader of the journal's last run: a journal's text, honest or
// crafted, and what the reader makes of it for the recovery (read back to what
// it needs) and for the undo (read whole), a read that fails told apart from a
// journal of no run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/journal.h"
#include "journal/last_run.h"
#include "test_support.h"

namespace {

// This line and kWalkRun differ in time, word and mark, so a case with both shows which of the two
// runs the reader took.
const std::string kRun = "run\t2026-01-01T00:00:00.000000000Z\trename\n";
const std::string kWalkRun = "run\t2026-02-01T00:00:00.000000000Z\tdates\tWALK7\n";
const std::string kBatch = "batch\tMARK1\n";
const std::string kUndo = "undo\t2026-03-01T00:00:00.000000000Z\t0\tUNDO1\n";

// Names go in as they are, without escapes, so a case that wants a tab or a control in a name
// writes the escaped line by hand.
std::string Rename(const std::string& from, const std::string& to) { return "rename\t" + from + "\t" + to + "\n"; }

// What a case expects; the names are the unsettled records' old names, the
// subfolders' and the moves' names.
using Texts = std::vector<std::string>;

// The defaults describe a run that was found, has its batch MARK1 open and holds no records; a
// case names only what differs from that. Two fields hide a rule: records counts over the whole
// run, while unsettled covers only what the last batch left open, so two batches of one record
// each, the first synced, give 2 and one name.
struct Expected {
    bool found = true;
    bool startKnown = true;
    bool ended = false;
    bool batched = true;
    std::string mark = "MARK1";
    uint32_t records = 0;
    std::vector<std::string> unsettled;
    bool reorderOpen = false;
    std::vector<std::string> subfolders;
    std::vector<std::string> moves;
    bool undoStarted = false;
    // The number on the undone line as it stands, not held to the count of records: a journal of
    // one record that says 999999 gives 999999.
    uint32_t undone = 0;
    bool keptEarlier = false;
    // The mark on the run's line. Empty also means that the run expected is kRun, otherwise
    // kWalkRun.
    std::string walk;

    // Each setter returns the object so that calls chain on a temporary, as in
    // Expected().ended_(true).records_(1). The chain ends in a reference to that temporary, which
    // is copied into the case before the temporary goes.
    Expected& found_(bool v) {
        found = v;
        return *this;
    }
    Expected& startKnown_(bool v) {
        startKnown = v;
        return *this;
    }
    Expected& ended_(bool v) {
        ended = v;
        return *this;
    }
    Expected& batched_(bool v) {
        batched = v;
        return *this;
    }
    Expected& mark_(std::string v) {
        mark = v;
        return *this;
    }
    Expected& records_(uint32_t v) {
        records = v;
        return *this;
    }
    Expected& unsettled_(std::vector<std::string> v) {
        unsettled = v;
        return *this;
    }
    Expected& reorderOpen_(bool v) {
        reorderOpen = v;
        return *this;
    }
    Expected& subfolders_(std::vector<std::string> v) {
        subfolders = v;
        return *this;
    }
    Expected& moves_(std::vector<std::string> v) {
        moves = v;
        return *this;
    }
    Expected& undoStarted_(bool v) {
        undoStarted = v;
        return *this;
    }
    Expected& undone_(uint32_t v) {
        undone = v;
        return *this;
    }
    Expected& keptEarlier_(bool v) {
        keptEarlier = v;
        return *this;
    }
    Expected& walk_(std::string v) {
        walk = v;
        return *this;
    }
};

// Each UTF-16 unit is cut down to one char, which is right only for ASCII; the names in these
// cases keep to that. A case with other names would need a real conversion.
std::vector<std::string> Names(const std::vector<JournalLine>& lines) {
    std::vector<std::string> names;
    for (const JournalLine& line : lines) names.push_back(std::string(line.name.begin(), line.name.end()));
    return names;
}
std::vector<std::string> Names(const std::vector<std::u16string>& list) {
    std::vector<std::string> names;
    for (const std::u16string& name : list) names.push_back(std::string(name.begin(), name.end()));
    return names;
}

// Opens the text directly and not through OpenJournalFile, so a text with no header reaches the
// reader just as the case wrote it. The two handles are one and the same, which is why the
// destructor closes only one of them.
struct OpenedText {
    explicit OpenedText(const std::string& text) {
        WriteFileBytes(folder / u"journal", text);
        file.file = file.reader = platform::OpenForReading((folder / u"journal").c_str(), &file.length);
    }
    ~OpenedText() { platform::Close(file.file); }
    TempFolder folder;
    JournalFile file;
};

// Holds what both reads must agree on; the counts, marks and offsets are compared in the test
// itself, for the whole read alone. A journal of no run must still say that its read did not fail,
// and after that its other fields are left unchecked, since they describe a run that is not there.
void Check(const LastRun& last, const Expected& e, const char* what, const char* reach) {
    SCOPED_TRACE(std::string(what) + ", read " + reach);
    EXPECT_FALSE(last.readFailed);
    EXPECT_EQ(last.found, e.found);
    if (!e.found) return;
    EXPECT_EQ(last.startKnown, e.startKnown);
    EXPECT_EQ(last.ended, e.ended);
    EXPECT_EQ(Names(last.unsettled), e.unsettled);
    EXPECT_EQ(last.reorderOpen, e.reorderOpen);
    EXPECT_EQ(Names(last.subfolders), e.subfolders);
    EXPECT_EQ(Names(last.moves), e.moves);
    EXPECT_EQ(last.undoStarted, e.undoStarted);
}

// Each text is read twice, whole and from the tail, against one expectation. The rules to see in
// the cases: synced settles the records before it; a line without its line break does not count;
// an undo begun leaves nothing unsettled, even in a batch never synced; a reorder stays open until
// reordered; and a run line whose time does not parse starts no run, so the records after it
// belong to none.
TEST(LastRun, AJournalsTextReadsIntoItsLastRun) {
    const std::string h = kJournalHeader;
    std::string tooMany = h + kRun + kBatch;
    // The loop runs up to and including kLargestBatch, so the batch gets one record more than it
    // may hold. The case expects them all counted but none handed on as unsettled.
    for (uint32_t k = 0; k <= kLargestBatch; ++k) tooMany += Rename("a" + std::to_string(k) + ".mp3", "b.mp3");
    const struct {
        const char* what;
        std::string text;
        Expected whole;
        // True in two cases: a stopped run with no batch line to halt the read, and a reorder to
        // "original", where the entry lines of the old order stand before the batch. Elsewhere the
        // read stops before it gets to the run line, or there is no run.
        bool tailStartKnown;  // the recovery's read comes back to the run's first
                              // line
    } cases[] = {
        {"a run that ended", h + kRun + kBatch + Rename("a.mp3", "b.mp3") + "synced\nend\n",
         Expected().ended_(true).records_(1), false},
        {"a run stopped in its batch", h + kRun + kBatch + Rename("a.mp3", "b.mp3") + Rename("c.mp3", "d.mp3"),
         Expected().records_(2).unsettled_(Texts{"a.mp3", "c.mp3"}), false},
        {"a line cut short by the stop", h + kRun + kBatch + Rename("a.mp3", "b.mp3") + "rename\tc.mp3\td",
         Expected().records_(1).unsettled_(Texts{"a.mp3"}), false},
        {"a run stopped after its batch's sync", h + kRun + kBatch + Rename("a.mp3", "b.mp3") + "synced\n",
         Expected().records_(1), false},
        {"the last of two batches unsettled",
         h + kRun + kBatch + Rename("a.mp3", "b.mp3") + "synced\nbatch\tMARK2\n" + Rename("c.mp3", "d.mp3"),
         Expected().mark_("MARK2").records_(2).unsettled_(Texts{"c.mp3"}), false},
        {"a run before batches, stopped", h + kRun + Rename("a.mp3", "b.mp3"),
         Expected().batched_(false).mark_("").records_(1).unsettled_(Texts{"a.mp3"}), true},
        {"the last of two runs, of a walk",
         h + kRun + Rename("x.mp3", "y.mp3") + "end\n" + kWalkRun + kBatch + "synced\nend\n",
         Expected().ended_(true).walk_("WALK7"), false},
        {"a reorder stopped midway",
         h + kRun + kBatch + Rename("a.mp3", "b.mp3") + "synced\nreorder\t.korvane-AB12\tnames\tMARK1\tmoves\n" +
             "subfolder\tkorvab12.tmp\nout\tb.mp3\naside\talbum\t.korvane-CD34\n",
         Expected()
             .records_(1)
             .reorderOpen_(true)
             .subfolders_(Texts{".korvane-AB12", "korvab12.tmp"})
             .moves_(Texts{"b.mp3", "album"}),
         false},
        {"a reorder done", h + kRun + kBatch + "synced\nreorder\t.korvane-AB12\tnames\tMARK1\nreordered\nend\n",
         Expected().ended_(true), false},
        {"a reorder into the order before the run",
         h + kRun + "entry\tb.mp3\n" + kBatch + "synced\nreorder\t.korvane-AB12\toriginal\tMARK1\n",
         Expected().reorderOpen_(true).subfolders_(Texts{".korvane-AB12"}), true},
        {"an undo begun", h + kRun + kBatch + Rename("a.mp3", "b.mp3") + "synced\nend\n" + kUndo + "undone\t1\n",
         Expected().ended_(true).records_(1).undoStarted_(true).undone_(1), false},
        {"an undo that kept a record",
         h + kRun + kBatch + Rename("a.mp3", "b.mp3") + Rename("c.mp3", "d.mp3") + "synced\nend\n" + kUndo +
             Rename("c.mp3", "d.mp3") + "undone\t2\n",
         Expected().ended_(true).records_(2).undoStarted_(true).undone_(2).keptEarlier_(true), false},
        {"an undo stopped in an unsynced batch", h + kRun + kBatch + Rename("a.mp3", "b.mp3") + kUndo,
         Expected().records_(1).undoStarted_(true), false},
        {"more records than a batch holds", tooMany, Expected().records_(kLargestBatch + 1), false},
        {"records and no run", h + Rename("a.mp3", "b.mp3") + kRun, Expected().found_(false), false},
        {"no header", kRun + kBatch + Rename("a.mp3", "b.mp3"), Expected().found_(false), false},
        {"the header alone", h, Expected().found_(false), false},
        {"a crafted run line", h + "run\tyesterday\trename\n" + Rename("a.mp3", "b.mp3"), Expected().found_(false),
         false},
        // Crafted lines: the reader hands on what they name, for the record check and the
        // rules of leftovers to judge; what no line of the program's reads as is passed over.
        {"escapes in a record", h + kRun + kBatch + "rename\t\\ta\\tb.mp3\tsong.mp3\\x00x\n",
         Expected().records_(1).unsettled_(Texts{"\ta\tb.mp3"}), false},
        {"a line longer than any the program writes",
         h + kRun + kBatch + Rename("a.mp3", "b.mp3") + std::string(kLongestJournalLine + 1, 'x') + "\n",
         Expected().records_(1).unsettled_(Texts{"a.mp3"}), false},
        {"an undo past every record", h + kRun + kBatch + Rename("a.mp3", "b.mp3") + "synced\nend\n" + kUndo +
             "undone\t999999\n",
         Expected().ended_(true).records_(1).undoStarted_(true).undone_(999999), false},
        {"a reorder line no reorder writes", h + kRun + kBatch + "synced\nreorder\t.korvane-AB12\tnames\n",
         Expected(), false},
        {"a stranger's names on a reorder's lines",
         h + kRun + kBatch + "synced\nreorder\t.korvane-AB12\tnames\tMARK1\tmoves\nsubfolder\t..\\x2foutside\n" +
             "out\tnotes.txt\n",
         Expected().reorderOpen_(true).subfolders_(Texts{".korvane-AB12", "../outside"}).moves_(Texts{"notes.txt"}),
         false},
    };
    for (const auto& c : cases) {
        // Built anew in each round, so each text has its own folder and handle, both gone before
        // the next case.
        OpenedText opened(c.text);
        ASSERT_NE(opened.file.file, platform::kInvalidFile);
        const LastRun whole = ReadLastRun(opened.file, LastRunReach::Whole);
        Check(whole, c.whole, c.what, "whole");
        // With no run found these fields mean nothing, so they are compared only past this check.
        if (c.whole.found) {
            EXPECT_EQ(whole.batched, c.whole.batched) << c.what;
            EXPECT_EQ(whole.mark, c.whole.mark) << c.what;
            EXPECT_EQ(whole.records, c.whole.records) << c.what;
            EXPECT_EQ(whole.undone, c.whole.undone) << c.what;
            EXPECT_EQ(whole.keptEarlier, c.whole.keptEarlier) << c.what;
            EXPECT_EQ(whole.run.mark, c.whole.walk) << c.what;
            // runText comes without its line break, which is added back to compare it with the
            // constants.
            EXPECT_EQ(whole.runText + "\n", c.whole.walk.empty() ? kRun : kWalkRun) << c.what;
            // Searched from the end, because the last run is the one wanted; start is the offset
            // of its line in the file.
            EXPECT_EQ(whole.start, c.text.rfind(whole.runText + "\n")) << c.what;
            // Where no undo has begun, undoStart is the length of the file. In the case of the
            // line cut short this takes in the cut line as well.
            EXPECT_EQ(whole.undoStart, c.whole.undoStarted && c.text.find(kUndo) != std::string::npos
                                           ? c.text.find(kUndo)
                                           : c.text.size())
                << c.what;
        }
        // The recovery's read says the same of the run's end, and no more than it
        // needs.
        Expected tail = c.whole;
        // Only startKnown may differ between the two reads; the rest of what Check compares has to
        // match the whole read's answer.
        tail.startKnown = c.tailStartKnown;
        const LastRun read = ReadLastRun(opened.file, LastRunReach::Tail);
        Check(read, tail, c.what, "for a recovery");
        // A start is compared only when the tail read got as far as the run line, and then it must
        // be the same offset that the whole read gave.
        if (read.startKnown) {
            EXPECT_EQ(read.start, whole.start) << c.what;
        }
    }
}

TEST(LastRun, AReadThatFailsIsNoJournalOfNoRun) {
    // A sound journal with a finished run, so that found can be false below only because the
    // reading failed.
    OpenedText opened(std::string(kJournalHeader) + kRun + kBatch + Rename("a.mp3", "b.mp3") + "synced\nend\n");
    ASSERT_NE(opened.file.file, platform::kInvalidFile);
    // A copy of the struct, so that spoiling its reader leaves the handle in opened valid for the
    // destructor to close.
    JournalFile broken = opened.file;
    broken.reader = platform::kInvalidFile;  // every read of it fails
    for (LastRunReach reach : {LastRunReach::Whole, LastRunReach::Tail}) {
        const LastRun last = ReadLastRun(broken, reach);
        EXPECT_TRUE(last.readFailed);
        EXPECT_FALSE(last.found);
        // The error must come along too, so a caller can tell why the read failed.
        EXPECT_NE(last.readError, 0u);
    }
    // Nor does the trim of the older runs drop anything it could not read.
    EXPECT_EQ(KeptRunsFrom(broken), 0u);
}

// KeptRunsFrom gives the offset from which runs are kept, and 0 when nothing is to be dropped.
TEST(LastRun, TheTrimKeepsTheLastRunsWithinTheirBounds) {
    std::string text = kJournalHeader;
    std::vector<uint64_t> starts;
    for (uint32_t k = 0; k < 2 * kKeptRuns + 1; ++k) {
        // Taken before the run is added, so it is the offset of the run's own line; the first one
        // equals the header's length.
        starts.push_back(text.size());
        text += kRun + kBatch + Rename("a.mp3", "b.mp3") + "synced\nend\n";
    }
    OpenedText opened(text);
    ASSERT_NE(opened.file.file, platform::kInvalidFile);
    // More than twice the runs it keeps: the last kKeptRuns stay.
    EXPECT_EQ(KeptRunsFrom(opened.file), starts[starts.size() - kKeptRuns]);
    // Two runs are within the bounds, so the answer is 0, the start of the file, and not the
    // offset of the first run behind the header.
    OpenedText few(std::string(kJournalHeader) + kRun + "end\n" + kRun + "end\n");
    EXPECT_EQ(KeptRunsFrom(few.file), 0u);
}

}  // namespace
