// The run layer as any front end uses it: options in, report out. A walk tells a WalkReport what
// it meets and ends with its totals; the policy makes a run's settings of what the user asked;
// the folder a piece of work is in is put back when it is done with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/entered_folder.h"
#include "run/run_policy.h"
#include "run/run_verdict.h"
#include "run/walk_runs.h"
#include "test_support.h"

namespace {

// Every call of the walk, as "begin NAME", "end NAME", "no music NAME", ..., NAME the folder's
// path below the temporary folder.
class RecordingReport : public WalkReport {
public:
    explicit RecordingReport(const Text& top) : top_(top) {}
    std::vector<std::string> calls;

    void RunBegins(const std::u16string& path, uint32_t files) override {
        calls.push_back("begin " + Below(path) + " " + std::to_string(files));
    }
    void RunEnded(const std::u16string& path, uint32_t, const RunResult& result) override {
        calls.push_back("end " + Below(path) + " " + std::to_string(result.counts.successCount));
    }
    void FolderFailed(const std::u16string& path, Step, uint32_t, bool) override { calls.push_back("failed " + Below(path)); }
    void LeftOut(const std::u16string& path, Subfolder::Kind) override { calls.push_back("left out " + Below(path)); }
    void StoppedBefore(const std::u16string& path) override { calls.push_back("stopped " + Below(path)); }
    void TreePlaylist(const std::u16string&, const std::u16string& path, PlaylistOutcome outcome, uint32_t) override {
        calls.push_back("tree playlist " + Below(path) + (outcome == PlaylistOutcome::Saved ? " saved" : " not saved"));
    }
    void NoMusicIn(const WalkRoot& root) override { calls.push_back("no music " + Below(root.path)); }
    void RunWaits(const std::u16string& folderPath) override { calls.push_back("waits " + Below(folderPath)); }
    void RunResumes(const std::u16string& folderPath, uint32_t) override { calls.push_back("resumes " + Below(folderPath)); }
    void TreeNotDurable(const std::u16string& folderPath, uint32_t) override { calls.push_back("not durable " + Below(folderPath)); }
    void NoSubfoldersIn(const WalkRoot& root) override { calls.push_back("no subfolders " + Below(root.path)); }

private:
    std::string Below(const std::u16string& path) const { return Utf8(path.substr(top_.size())); }
    Text top_;
};

WalkRoot RootAt(const Text& path) {
    WalkRoot root{path, {}};
    EXPECT_TRUE(platform::ReadFolderIdentity(path.c_str(), &root.identity));
    return root;
}

// A tree: "a" with two songs and "a/b" with one, "empty" with none.
struct Tree {
    TempFolder top;
    Tree() {
        MakeFolder(top / u"a");
        MakeFolder(top / u"a" + platform::kPathSeparator + u"b");
        MakeFolder(top / u"empty");
        WriteFileBytes(top / u"a" + platform::kPathSeparator + u"1.mp3", "x");
        WriteFileBytes(top / u"a" + platform::kPathSeparator + u"2.mp3", "x");
        WriteFileBytes(top / u"a" + platform::kPathSeparator + u"b" + platform::kPathSeparator + u"3.mp3", "x");
    }
    Text Folder(const Text& below) const { return top.path + below + platform::kPathSeparator; }
};

TEST(RunLayer, AWalkRunsInEachFolderAndTellsItsReportInTheWalksOrder) {
    Tree tree;
    RecordingHost host;
    RunRequest request;
    request.recursive = true;
    request.shareWalkSyncs = true;
    RecordingReport report(tree.top.path);
    const std::vector<WalkRoot> roots = {RootAt(tree.Folder(u"a")), RootAt(tree.Folder(u"empty"))};
    const RunHost runHost = host.host();
    const WalkOutcome outcome = WalkFolders(request, roots, runHost, report);
    const std::string sep(1, char(platform::kPathSeparator));
    // Where one sync covers the file system (POSIX) the two small runs wait with their records
    // written, share one sync of them at the end of the folder given, and end in the walk's
    // order; on Windows, where a sync is a folder's, each run ends before the next begins.
    const std::string a = "a" + sep, b = "a" + sep + "b" + sep;
    const std::vector<std::string> shared = {"begin " + a + " 2", "waits " + a, "begin " + b + " 1", "waits " + b,
                                             "resumes " + a, "end " + a + " 2", "resumes " + b, "end " + b + " 1",
                                             "no music empty" + sep};
    const std::vector<std::string> oneByOne = {"begin " + a + " 2", "end " + a + " 2", "begin " + b + " 1", "end " + b + " 1",
                                               "no music empty" + sep};
    EXPECT_EQ(report.calls, platform::kSyncCoversFileSystem ? shared : oneByOne);
    EXPECT_FALSE(outcome.nothingToUndo);
    EXPECT_EQ(outcome.files, 3u);
    EXPECT_EQ(outcome.folders, 2u);
    EXPECT_EQ(outcome.errors, 0u);
    EXPECT_FALSE(outcome.interrupted || outcome.endedBadly);
    // The runs were real ones, reported through the host the front end gave.
    EXPECT_EQ(host.endCount, 2);
    EXPECT_FALSE(FileExists(tree.Folder(u"a") + u"1.mp3"));

    // Their undo takes the walk back, last folder first.
    request.undo = true;
    RecordingReport undoReport(tree.top.path);
    const WalkOutcome undone = WalkFolders(request, roots, runHost, undoReport);
    EXPECT_EQ(undoReport.calls.front(), "begin a" + sep + "b" + sep + " 1");
    EXPECT_EQ(undone.files, 3u);
    EXPECT_TRUE(FileExists(tree.Folder(u"a") + u"1.mp3"));
}

// Unless asked to share them, each run of a walk syncs its own and ends before the next begins.
TEST(RunLayer, AWalksRunsEndOneByOneUnlessTheyShareTheirSyncs) {
    Tree tree;
    RecordingHost host;
    RunRequest request;
    request.recursive = true;
    RecordingReport report(tree.top.path);
    const RunHost runHost = host.host();
    const WalkOutcome outcome = WalkFolders(request, {RootAt(tree.Folder(u"a"))}, runHost, report);
    const std::string sep(1, char(platform::kPathSeparator));
    const std::string a = "a" + sep, b = "a" + sep + "b" + sep;
    EXPECT_EQ(report.calls, (std::vector<std::string>{"begin " + a + " 2", "end " + a + " 2", "begin " + b + " 1", "end " + b + " 1"}));
    EXPECT_EQ(outcome.files, 3u);
    EXPECT_EQ(outcome.errors, 0u);
}

TEST(RunLayer, AnUndoThatFindsNoRunDoesNothingAndSaysSo) {
    Tree tree;
    RecordingHost host;
    RunRequest request;
    request.undo = true;
    request.recursive = true;
    RecordingReport report(tree.top.path);
    const RunHost runHost = host.host();
    const WalkOutcome outcome = WalkFolders(request, {RootAt(tree.Folder(u"a"))}, runHost, report);
    EXPECT_TRUE(outcome.nothingToUndo);
    EXPECT_TRUE(report.calls.empty());
    EXPECT_EQ(host.endCount, 0);
    EXPECT_TRUE(FileExists(tree.Folder(u"a") + u"1.mp3"));
}

TEST(RunLayer, APreviewWalkChangesNothingAndATreePlaylistIsWrittenAtTheEndOfItsRoot) {
    Tree tree;
    RecordingHost host;
    RunRequest request;
    request.recursive = true;
    request.options.playlist = true;
    request.preview = true;
    const RunHost runHost = host.host();
    RecordingReport preview(tree.top.path);
    EXPECT_EQ(WalkFolders(request, {RootAt(tree.Folder(u"a"))}, runHost, preview).files, 3u);
    EXPECT_EQ(ListFolder(tree.Folder(u"a")), (std::vector<Text>{u"1.mp3", u"2.mp3", u"b"}));
    request.preview = false;
    RecordingReport report(tree.top.path);
    WalkFolders(request, {RootAt(tree.Folder(u"a"))}, runHost, report);
    const std::string sep(1, char(platform::kPathSeparator));
    EXPECT_EQ(report.calls.back(), "tree playlist a" + sep + " saved");
    EXPECT_TRUE(FileExists(tree.Folder(u"a") + u"a.m3u"));
}

TEST(RunPolicy, TheConsolesSettingsKeepThePromisesAndReadTagsOnlyToRename) {
    RunRequest request;
    request.options.mode = RunOptions::Mode::Dates;
    request.options.tags = request.options.artist = true;
    request.reorder = true;
    RunSettings settings = SettingsFor(request);
    EXPECT_TRUE(settings.journal && settings.holdFolder && settings.recoverStops);
    EXPECT_TRUE(settings.skipDotNames && settings.distinctPrefixes && settings.refuseReadOnly);
    EXPECT_FALSE(settings.options.tags || settings.options.artist);
    EXPECT_TRUE(settings.reorder);
    EXPECT_FALSE(settings.reorderFolders);  // only a recursive walk writes the subfolders' order
    EXPECT_EQ(settings.task, RunSettings::Task::Shuffle);

    request.options.mode = RunOptions::Mode::Rename;
    request.options.tags = false;
    request.recursive = request.undo = true;
    request.journal = false;
    settings = SettingsFor(request);
    EXPECT_FALSE(settings.options.artist);  // the artist only with the tags
    EXPECT_TRUE(settings.reorderFolders);
    EXPECT_FALSE(settings.journal);
    EXPECT_EQ(settings.task, RunSettings::Task::Undo);
}

TEST(RunPolicy, TheWindowKeepsThePromisesButGoesOnWithoutAJournalItCannotUse) {
    RunOptions options;
    options.tags = options.playlist = true;
    const RunSettings settings = WindowRunSettings(options);
    EXPECT_TRUE(settings.journal && settings.holdFolder && settings.recoverStops && settings.journalOptional);
    EXPECT_TRUE(settings.options.tags && settings.options.playlist);
    EXPECT_FALSE(settings.skipDotNames || settings.distinctPrefixes || settings.refuseReadOnly);
}

TEST(RunVerdict, SaysWhatARunsEndMeansBeyondItsCounts) {
    struct Case {
        RunEnd end;
        uint32_t errors;
        PlaylistOutcome playlist;
        bool folderFailed, endedBadly;
    };
    const Case cases[] = {
        {RunEnd::Done, 0, PlaylistOutcome::Saved, false, false},
        {RunEnd::Done, 2, PlaylistOutcome::NotAsked, false, true},
        {RunEnd::Done, 0, PlaylistOutcome::NotSaved, true, false},
        {RunEnd::Interrupted, 0, PlaylistOutcome::NotAsked, false, true},
        {RunEnd::JournalFailed, 0, PlaylistOutcome::NotAsked, true, true},
        {RunEnd::NotDurable, 0, PlaylistOutcome::NotAsked, true, false},
        {RunEnd::FolderBusy, 0, PlaylistOutcome::NotAsked, true, false},
        {RunEnd::ReorderLeft, 0, PlaylistOutcome::NotAsked, true, false},
        {RunEnd::NothingToUndo, 0, PlaylistOutcome::NotAsked, false, false},
        {RunEnd::OtherRun, 0, PlaylistOutcome::NotAsked, false, false},
    };
    for (const Case& c : cases) {
        RunResult result;
        result.end = c.end;
        result.counts.errorCount = c.errors;
        result.playlist = c.playlist;
        const RunVerdict verdict = JudgeRun(result);
        EXPECT_EQ(verdict.folderFailed, c.folderFailed) << int(c.end);
        EXPECT_EQ(verdict.endedBadly, c.endedBadly) << int(c.end);
    }
}

TEST(EnteredFolder, PutsTheCurrentDirectoryBackWhenItIsDoneWith) {
    TempFolder folder;
    Char before[platform::kPathCapacity], now[platform::kPathCapacity];
    ASSERT_GT(platform::GetCurrentDir(before, platform::kPathCapacity), 0u);
    platform::OwnedFolder open(platform::OpenFolder(folder.path.c_str()));
    ASSERT_TRUE(open.IsOpen());
    {
        platform::EnteredFolder unsaved;
        EXPECT_FALSE(unsaved.Enter(open.get()));  // nothing saved to come back to: not entered
        platform::EnteredFolder entered;
        ASSERT_TRUE(entered.Save());
        ASSERT_TRUE(entered.Enter(open.get()));
        WriteFileBytes(u"here.mp3", "x");  // a bare name lands in the folder entered
        EXPECT_TRUE(FileExists(folder / u"here.mp3"));
        entered.Leave();
        platform::GetCurrentDir(now, platform::kPathCapacity);
        EXPECT_EQ(Text(now), Text(before));
        ASSERT_TRUE(entered.Save());
        ASSERT_TRUE(entered.Enter(open.get()));
    }
    // Its end puts the directory back too.
    platform::GetCurrentDir(now, platform::kPathCapacity);
    EXPECT_EQ(Text(now), Text(before));
}

}  // namespace
