// The journal's text: every kind of line reads back as it was written, with every kind of name
// and time; lines the program does not write read as nothing; the readers of a journal file
// give its lines from either end, across their buffers, without a line a stop cut short.
#include "journal/journal_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/journal_file.h"
#include "journal/own_names.h"
#include "test_support.h"

namespace {

using Kind = JournalLine::Kind;

// Only the kind is set. The other fields keep JournalLine's defaults, and ExpectSame checks that a
// parse leaves them so where the kind has no use for them.
JournalLine Line(Kind kind) {
    JournalLine line;
    line.kind = kind;
    return line;
}

// Fields that a kind has no use for are compared as well, so a parse that put a size on an entry
// line would fail here. Times are the exception: they count only where the kind or a flag gives
// them a meaning, since a test line such as timesNoCreation carries left-over values that its
// flags switch off.
void ExpectSame(const JournalLine& a, const JournalLine& b, const std::string& what) {
    EXPECT_EQ(int(a.kind), int(b.kind)) << what;
    EXPECT_EQ(a.name, b.name) << what;
    EXPECT_EQ(a.newName, b.newName) << what;
    EXPECT_EQ(a.word, b.word) << what;
    EXPECT_EQ(a.mark, b.mark) << what;
    EXPECT_EQ(a.count, b.count) << what;
    EXPECT_EQ(a.folders, b.folders) << what;
    EXPECT_EQ(a.hasNewTime, b.hasNewTime) << what;
    EXPECT_EQ(a.hasSize, b.hasSize) << what;
    EXPECT_EQ(a.size, b.size) << what;
    EXPECT_EQ(a.moves, b.moves) << what;
    if (a.kind == Kind::Run || a.kind == Kind::Undo || a.hasNewTime) {
        EXPECT_EQ(a.time.seconds, b.time.seconds) << what;
        EXPECT_EQ(a.time.nanoseconds, b.time.nanoseconds) << what;
    }
    if (a.kind == Kind::Times) {
        EXPECT_EQ(a.old.access.seconds, b.old.access.seconds) << what;
        EXPECT_EQ(a.old.access.nanoseconds, b.old.access.nanoseconds) << what;
        EXPECT_EQ(a.old.write.seconds, b.old.write.seconds) << what;
        EXPECT_EQ(a.old.write.nanoseconds, b.old.write.nanoseconds) << what;
        EXPECT_EQ(a.old.hasCreation, b.old.hasCreation) << what;
        if (a.old.hasCreation) {
            EXPECT_EQ(a.old.creation.seconds, b.old.creation.seconds) << what;
        }
        EXPECT_EQ(a.old.attributes, b.old.attributes) << what;
    }
}

TEST(JournalText, EveryKindOfNameReadsBackAsItWas) {
    struct Case {
        const char* what;
        // A byte that is no UTF-8 stands in the UTF-16 name as a lone low surrogate, 0xDC00 plus
        // the byte: 0xFF is U+DCFF.
        Text name;
        const char* field;  // how it stands in the line
    };
    const Case cases[] = {
        {"plain ASCII", u"01 - Song.mp3", "01 - Song.mp3"},
        {"Cyrillic", u"Песня.mp3", "Песня.mp3"},
        {"a character above U+FFFF", u"\xD83C\xDFB5 note.mp3", "\xF0\x9F\x8E\xB5 note.mp3"},
        {"tab, line breaks, backslash", u"a\tb\nc\rd\\e.mp3", "a\\tb\\nc\\rd\\\\e.mp3"},
        {"other controls", u"\x01\x1F\x7F.mp3", "\\x01\\x1F\\x7F.mp3"},
        {"C1 controls", u"\x85\x9F.mp3", "\\u0085\\u009F.mp3"},
        {"bytes that are no UTF-8", u"\xDCFF\xDC80.mp3", "\\xFF\\x80.mp3"},
        {"a lone surrogate", u"\xD800.mp3", "\\uD800.mp3"},
    };
    for (const Case& c : cases) {
        JournalLine rename = Line(Kind::Rename);
        rename.name = c.name;
        // The same name behind a plain prefix, so that an escape is also met in the middle of a
        // name and in the line's last field.
        rename.newName = u"0417 - " + c.name;
        const std::string text = JournalLineText(rename);
        // The exact text is checked besides the round trip: a writer and a parser that agreed on a
        // wrong escape would still read back what they wrote, but could not read the journals
        // already on disk.
        EXPECT_EQ(text, std::string("rename\t") + c.field + "\t0417 - " + c.field) << c.what;
        ExpectSame(rename, ParseJournalLine(text), c.what);
    }
}

// Variants are made by changing a field of a line already pushed, which push_back has copied, and
// pushing it again. The loop at the end takes them all through the writer and the parser.
TEST(JournalText, EveryKindOfLineReadsBackAsItWas) {
    std::vector<JournalLine> lines;
    JournalLine run = Line(Kind::Run);
    run.time = {1798160000, 123000000};
    run.word = "rename";
    lines.push_back(run);
    JournalLine walkRun = run;  // one of a walk's runs
    walkRun.mark = "FEDCBA9876543210";
    lines.push_back(walkRun);
    JournalLine entry = Line(Kind::Entry);
    entry.name = u"cover.jpg";
    lines.push_back(entry);
    JournalLine folderEntry = entry;
    folderEntry.name = u"Album\t2";
    folderEntry.folders = true;
    lines.push_back(folderEntry);
    JournalLine batch = Line(Kind::Batch);
    batch.mark = "0123456789ABCDEF";
    lines.push_back(batch);
    // A rename with the file's length (older journals have none, and still read).
    JournalLine sized = Line(Kind::Rename);
    sized.name = u"Song.mp3";
    sized.newName = u"0417 - Song.mp3";
    sized.hasSize = true;
    // 2^64 - 1, the largest size the field holds. The next test has the number one above it
    // refused.
    sized.size = 18446744073709551615u;
    lines.push_back(sized);
    // An empty file's size is still a size: hasSize must come back true, which tells it from a
    // rename that gives none.
    sized.size = 0;
    lines.push_back(sized);
    // A subfolder's rename (the walk's album shuffle) has no size.
    JournalLine folderRename = Line(Kind::Rename);
    folderRename.name = u"1999";
    folderRename.newName = u"0417 - 1999";
    folderRename.folders = true;
    lines.push_back(folderRename);
    JournalLine times = Line(Kind::Times);
    times.name = u"song.mp3";
    // Nanoseconds count forward from the second, so -1 and 999999999 make the moment one
    // nanosecond before 1970 began.
    times.old.access = {-1, 999999999};  // before 1970, to the nanosecond
    // The start of the year 2100, past the 2147483647 seconds that a signed 32-bit count can hold.
    times.old.write = {4102444800, 1};
    times.old.hasCreation = true;
    // Zero is a real time, the start of 1970, so a parse must go by the flag and not take a zero
    // for a missing creation time.
    times.old.creation = {0, 0};
    times.old.attributes = 0x21;
    times.hasNewTime = true;
    times.time = {1798160001, 500};
    lines.push_back(times);
    JournalLine timesNoCreation = times;
    // Only the flags go; the copied times stay behind them, and ExpectSame passes over them.
    timesNoCreation.old.hasCreation = false;
    timesNoCreation.hasNewTime = false;
    lines.push_back(timesNoCreation);
    JournalLine failed = Line(Kind::Failed);
    failed.count = 1;
    lines.push_back(failed);
    failed.count = 4095;
    lines.push_back(failed);
    JournalLine reorder = Line(Kind::Reorder);
    reorder.name = u".korvane-3F9A";
    reorder.word = "original";
    reorder.mark = batch.mark;
    lines.push_back(reorder);
    JournalLine reorderFolders = reorder;
    reorderFolders.folders = true;
    lines.push_back(reorderFolders);
    JournalLine recording = reorderFolders;  // a reorder that records every name it takes out
    recording.moves = true;
    lines.push_back(recording);
    // With this one, the four pairings of folders and moves have each been written. When both
    // stand in a line, folders comes first; the next test has the other order refused.
    recording.folders = false;
    lines.push_back(recording);
    JournalLine subfolder = Line(Kind::Subfolder);
    subfolder.name = u".korvane-0001";
    lines.push_back(subfolder);
    JournalLine out = Line(Kind::Out);
    out.name = u"0417 - Song.mp3";
    lines.push_back(out);
    out.name = u"Bonus\tDisc";
    out.folders = true;
    lines.push_back(out);
    JournalLine aside = Line(Kind::Aside);
    aside.name = u"Bonus";
    // 13 characters and 117 dashes make a name of 130, far longer than the others here.
    aside.newName = u".korvane-3F9A" + Text(117, u'-');
    lines.push_back(aside);
    JournalLine undo = Line(Kind::Undo);
    undo.time = run.time;
    undo.count = 12;
    lines.push_back(undo);
    JournalLine undone = Line(Kind::Undone);
    undone.count = 300;
    lines.push_back(undone);
    for (Kind plain : {Kind::Synced, Kind::Reordered, Kind::End}) lines.push_back(Line(plain));
    for (const JournalLine& line : lines) {
        const std::string text = JournalLineText(line);
        ExpectSame(line, ParseJournalLine(text), text);
    }
    // The line an earlier version wrote for a failure: the record before it.
    EXPECT_EQ(ParseJournalLine("failed").count, 1u);
}

TEST(JournalText, WhatTheProgramDoesNotWriteReadsAsNothing) {
    // Many rows are one step away from a line that does read: a field too many or too few, words
    // in the wrong order, a capital in the kind, a number just out of range. The attributes
    // 123456789 have nine digits where eight are the form, and 18446744073709551616 is 2^64.
    const char* const lines[] = {
        "",
        "# Korvane's journal: a comment",
        "rename\tonly one name",
        "rename\ta.mp3\tb.mp3\textra",
        "rename\t\tb.mp3",                  // an empty name
        "rename\tbroken \\q escape.mp3\tb.mp3",
        "rename\tcut \\x4\tb.mp3",
        "times\ts.mp3\tnot a time\t2020-01-01T00:00:00.000000000Z\t-\t00000020\t-",
        "times\ts.mp3\t2020-01-01T00:00:00.000000000Z\t2020-01-01T00:00:00.000000000Z\t-\t123456789\t-",
        "times\ts.mp3\t2020-01-01T00:00:00.000000000Z\t2020-01-01T00:00:00.000000000Z\t-\tXYZ\t-",
        "failed\t0",
        "failed\t-3",
        "failed\t99999999999",
        "undone\tmany",
        "batch\tmark with blanks",
        "reorder\t.korvane-0001\tnames",
        "reorder\t.korvane-0001\tnames\t0123456789ABCDEF\tfiles",
        "reorder\t.korvane-0001\tnames\t0123456789ABCDEF\tfolders\tmore",
        "reorder\t.korvane-0001\tnames\t0123456789ABCDEF\tmoves\tfolders",
        "reorder\t.korvane-0001\tnames\t0123456789ABCDEF\tmoves\tmoves",
        "out",
        "out\ta.mp3\tfile",
        "aside\tBonus",
        "aside\tBonus\t.korvane-0001\tmore",
        "entry\tcover.jpg\tfile",
        "entry\tAlbum\tfolder\tmore",
        "run\t2026-01-01T00:00:00.000000000Z\trename\twalk mark",
        "run\t2026-01-01T00:00:00.000000000Z\trename\tFEDCBA9876543210\tmore",
        "Rename\ta.mp3\tb.mp3",
        "rename\ta.mp3\tb.mp3\t-1",
        "rename\ta.mp3\tb.mp3\t12 KB",
        "rename\ta.mp3\tb.mp3\t18446744073709551616",
        "rename\ta.mp3\tb.mp3\t12\tmore",
        "rename\ta\tb\tfolder\t12",
        "rename\ta\tb\tfolders",
        "synced\tmore",
    };
    for (const char* text : lines) EXPECT_EQ(int(ParseJournalLine(text).kind), int(Kind::Other)) << text;
}

// ---- the file's lines from either end ----

class JournalLines : public ::testing::Test {
protected:
    // OpenJournalFile is given no path, so the journal has to lie in the current directory; the
    // old one is kept for the destructor to go back to.
    JournalLines() {
        platform::GetCurrentDir(saved_, platform::kPathCapacity);
        platform::SetCurrentDir(folder_.path.c_str());
    }
    // The file is closed and the folder left before folder_ goes, as members are destroyed after
    // this body. The close also runs after a test that has closed the file itself.
    ~JournalLines() override {
        CloseJournalFile(file_);
        platform::SetCurrentDir(saved_);
    }
    void Open(const std::string& bytes) {
        WriteFileBytes(folder_ / kJournalName, bytes);
        ASSERT_EQ(int(OpenJournalFile(file_, true)), int(JournalOpen::Opened));
    }
    // Lines come last first and are put in at the front, so the result stands in file order and
    // compares directly with Forward's.
    std::vector<std::string> Backward() {
        std::vector<std::string> lines;
        JournalLinesBackward reader(file_, 0, file_.length);
        std::string line;
        // One past the length, so that the first offset passes the check whatever it is. From then
        // on each must be strictly smaller, which catches a line given twice at a buffer's edge.
        uint64_t at = 0, last = file_.length + 1;
        while (reader.Previous(&line, &at)) {
            EXPECT_LT(at, last) << "offsets go back";
            last = at;
            lines.insert(lines.begin(), line);
        }
        // Previous returning false ends the loop; ok() shows that it was not a failed read that
        // did so.
        EXPECT_TRUE(reader.ok());
        return lines;
    }
    std::vector<std::string> Forward() {
        std::vector<std::string> lines;
        JournalLinesForward reader(file_, 0, file_.length);
        std::string line;
        uint64_t at = 0;
        while (reader.Next(&line, &at)) lines.push_back(line);
        EXPECT_TRUE(reader.ok());
        return lines;
    }

    TempFolder folder_;
    Char saved_[platform::kPathCapacity] = {};
    JournalFile file_;
};

TEST_F(JournalLines, BothEndsGiveTheSameLinesAcrossTheBuffersAndDropALineCutShort) {
    std::string bytes;
    std::vector<std::string> expected;
    // Lines of many lengths, so that line ends fall on and around every 64 KB boundary.
    for (int k = 0; bytes.size() < 3 * 65536 + 100; ++k) {
        std::string line(size_t(k * 37 % 1500), char('a' + k % 26));
        expected.push_back(line);
        bytes += line + "\n";
    }
    // No line break follows, and the text is not added to expected: neither reader may give it.
    bytes += "a line a stop cut short";
    Open(bytes);
    EXPECT_EQ(Backward(), expected);
    EXPECT_EQ(Forward(), expected);
}

TEST_F(JournalLines, ALineLongerThanAnyTheProgramWritesComesBackEmpty) {
    // The part beyond the limit is itself longer than 64 KB, so a reader has to pass over more
    // than a buffer of it before it finds the line's end.
    const std::string huge(kLongestJournalLine + 70000, 'x');
    Open("first\n" + huge + "\nlast\n");
    // The long line leaves an empty one in its place instead of vanishing or ending the read, and
    // its neighbours come whole. ParseJournalLine makes Kind::Other of an empty line.
    EXPECT_EQ(Backward(), (std::vector<std::string>{"first", "", "last"}));
    EXPECT_EQ(Forward(), (std::vector<std::string>{"first", "", "last"}));
}

TEST_F(JournalLines, AppendsEndALineAFullDiskCutShortBeforeTheNext) {
    // The rename has no line break, as a write that ran out of room would leave it. Without the
    // break that the append puts in first, the two would run together as "bend".
    Open(std::string(kJournalHeader) + "rename\ta.mp3\tb");
    ASSERT_TRUE(AppendToJournal(file_, "end\n", true));
    ASSERT_TRUE(CloseJournalFile(file_));
    EXPECT_EQ(ReadFileBytes(folder_ / kJournalName), std::string(kJournalHeader) + "rename\ta.mp3\tb\nend\n");
}

}  // namespace
