// The journal a stranger's folder arrives with keeps a bounded history whatever it holds: the
// older runs go through a copy of the journal, which a file of someone else's under its name
// does not stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostile_place.h"

namespace {

using namespace hostile;

size_t Runs(const std::string& journal) {
    size_t runs = 0;
    for (size_t at = journal.find("\nrun\t"); at != std::string::npos; at = journal.find("\nrun\t", at + 1)) ++runs;
    return runs;
}

// The journal keeps a bounded history: once it holds more than twice the runs it keeps, a new
// run leaves the last 16 and itself, and an undo goes back through those.
TEST(HostileJournal, TheJournalKeepsTheLastRunsOnceItHoldsTooMany) {
    Place place;
    std::vector<std::string> lines;
    for (int run = 0; run < 40; ++run) {
        lines.push_back("run\t2026-01-01T00:00:" + std::string(run < 10 ? "0" : "") + std::to_string(run) + ".000000000Z\trename");
        lines.push_back(kBatch);
        lines.push_back(Rename(u"old " + Utf16(std::to_string(run)) + u".mp3", u"new " + Utf16(std::to_string(run)) + u".mp3"));
        lines.push_back("synced");
        lines.push_back("end");
    }
    place.Journal(lines);
    ConsoleResult run = RunConsole({"-q", "--mode", "dates", place.Argument()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string journal = ReadFileBytes(place.folder + u".korvane-journal");
    EXPECT_EQ(Runs(journal), 17u) << journal.substr(0, 400);
    EXPECT_EQ(journal.find("old 23.mp3"), std::string::npos);  // the 24th of 40 went
    EXPECT_NE(journal.find("old 24.mp3"), std::string::npos);  // the 25th stayed
    EXPECT_EQ(journal.rfind("# Korvane's journal", 0), 0u);
}

// The older runs go through a copy of the journal; a file of someone else's under the name of
// the journal's copy (the user's notes, a folder) stays as it is, and the run goes on, keeps
// the journal bounded and can be undone.
TEST(HostileJournal, ASomeoneElsesFileUnderTheCopysNameStopsNoRun) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        Place place;
        std::vector<std::string> lines;
        for (int run = 0; run < 40; ++run) {
            lines.push_back("run\t2026-01-01T00:00:" + std::string(run < 10 ? "0" : "") + std::to_string(run) +
                            ".000000000Z\trename");
            lines.push_back(kBatch);
            lines.push_back(Rename(u"old " + Utf16(std::to_string(run)) + u".mp3", u"new " + Utf16(std::to_string(run)) + u".mp3"));
            lines.push_back("synced");
            lines.push_back("end");
        }
        place.Journal(lines);
        const Text copy = place.folder + u".korvane-journal.new";
        if (folder) MakeFolder(copy);
        else WriteFileBytes(copy, "my own notes\n");
        const TreeView before = LookAt(place.folder);
        ConsoleResult run = RunConsole({"-q", "--mode", "dates", place.Argument()});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("could not be recorded"), std::string::npos) << run.err;
        EXPECT_EQ(Runs(ReadFileBytes(place.folder + u".korvane-journal")), 17u);
        EXPECT_TRUE(folder ? platform::IsFolder(copy.c_str()) : ReadFileBytes(copy) == "my own notes\n");
        ConsoleResult undo = RunConsole({"-q", "--undo", place.Argument()});
        EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
        TreeView after = LookAt(place.folder);
        EXPECT_EQ(after.size(), before.size());
        for (const auto& entry : before) EXPECT_TRUE(after.count(entry.first)) << Utf8(entry.first);
        // No numbered copy of the journal is left behind.
        for (const auto& entry : after) {
            EXPECT_FALSE(entry.first.rfind(u".korvane-", 0) == 0 && entry.first.size() == 17 &&
                         entry.first.compare(13, 4, u".new") == 0)
                << Utf8(entry.first);
        }
    }
}

}  // namespace
