// The console program of either build shuffling albums (-r --albums): each folder's subfolders
// get distinct prefixes once the walk has left them (the deepest first), the songs keep their
// names and bytes, hidden folders, the program's own and links stay as they are; --undo -r puts
// every folder's name back, and -m clean takes the prefixes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console_program.h"
#include "test_support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using Contents = std::map<Text, std::string>;  // every file below a folder, by its path from there
const Text kSeparator(1, platform::kPathSeparator);

// A stick of albums whose songs hold their own paths:
//   Intro.mp3
//   Artist/1999/01 a.mp3                 (a name all prefix keeps it whole)
//   Artist/03 - Live/01 b.mp3, CD1/01 c.mp3
//   Beta/01 d.mp3
//   .hidden/01 h.mp3, .korvane-1234/01 k.mp3: never renamed
struct Stick {
    Stick() {
        path = root / u"stick" + kSeparator;
        MakeFolder(root / u"stick");
        for (const Char* folder : {u"Artist", u"Artist/1999", u"Artist/03 - Live", u"Artist/03 - Live/CD1", u"Beta",
                                   u".hidden", u".korvane-1234"})
            MakeFolder(Path(folder));
        for (const Char* file : {u"Intro.mp3", u"Artist/1999/01 a.mp3", u"Artist/03 - Live/01 b.mp3",
                                 u"Artist/03 - Live/CD1/01 c.mp3", u"Beta/01 d.mp3", u".hidden/01 h.mp3",
                                 u".korvane-1234/01 k.mp3"})
            WriteFileBytes(Path(file), Utf8(file));
    }
    Text Path(Text below) const {
        std::replace(below.begin(), below.end(), u'/', platform::kPathSeparator);
        return path + below;
    }
    std::string Argument() const { return Utf8(path.substr(0, path.size() - 1)); }
    TempFolder root;
    Text path;
};

void Collect(const Text& folder, const Text& below, Contents* contents) {
    for (const Text& name : ListFolder(folder)) {
        const Text path = folder + name;
        if (platform::IsFolder(path.c_str())) Collect(path + kSeparator, below + name + u"/", contents);
        else if (name != u".korvane-journal") (*contents)[below + name] = ReadFileBytes(path);
    }
}

size_t JournalsBelow(const Text& folder) {
    size_t journals = 0;
    for (const Text& name : ListFolder(folder)) {
        if (name == u".korvane-journal") ++journals;
        else if (platform::IsFolder((folder + name).c_str())) journals += JournalsBelow(folder + name + kSeparator);
    }
    return journals;
}

Contents ContentsOf(const Stick& stick) {
    Contents contents;
    Collect(stick.path, Text(), &contents);
    return contents;
}

std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t slash; (slash = path.find('/', at)) != std::string::npos; at = slash + 1) parts.push_back(path.substr(at, slash - at));
    parts.push_back(path.substr(at));
    return parts;
}

// What a folder is named after the album shuffle: "NNNN - base", base its name without an old
// prefix (or the whole name where it is all prefix).
std::string BaseOf(const std::string& name) {
    const std::string stripped = std::regex_replace(name, std::regex("^[0-9]*[ ._-]*"), "");
    return stripped.empty() ? name : stripped;
}

// Each song under its own name, each folder of its path "NNNN - base" of the folder it was in
// (hidden folders and the program's own as they were); the prefixes of one folder's subfolders
// distinct. renamed: the new name of every folder, by its old path.
void ExpectAlbumsShuffled(const Contents& before, const Contents& after, std::map<std::string, std::string>* folders = nullptr) {
    EXPECT_EQ(after.size(), before.size());
    std::map<std::string, std::string> renamed;
    std::map<std::string, std::set<std::string>> prefixes;  // by the old path of the folder above
    for (const auto& file : after) {
        const std::string now = Utf8(file.first), old = file.second;
        SCOPED_TRACE(now);
        ASSERT_TRUE(before.count(Utf16(old))) << "no song of the stick";
        const std::vector<std::string> nowParts = Parts(now), oldParts = Parts(old);
        ASSERT_EQ(nowParts.size(), oldParts.size());
        EXPECT_EQ(nowParts.back(), oldParts.back()) << "a song was renamed";
        std::string above;
        for (size_t k = 0; k + 1 < oldParts.size(); ++k) {
            const std::string& was = oldParts[k];
            const std::string& is = nowParts[k];
            if (was[0] == '.') {
                EXPECT_EQ(is, was);
            } else {
                std::smatch match;
                ASSERT_TRUE(std::regex_match(is, match, std::regex("([0-9]{4}) - (.*)"))) << is;
                EXPECT_EQ(match[2].str(), BaseOf(was));
                if (!renamed.count(above + was)) prefixes[above].insert(match[1].str());
                renamed[above + was] = is;
            }
            above += was + "/";
        }
    }
    size_t distinct = 0;
    for (const auto& under : prefixes) distinct += under.second.size();
    EXPECT_EQ(distinct, renamed.size()) << "two subfolders of a folder share a prefix";
    if (folders) *folders = renamed;
}

std::vector<std::string> Headings(const std::string& out) {
    std::vector<std::string> headings;
    std::regex heading("Folder: (.*)");
    std::smatch match;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = out.substr(at, end - at);
        if (std::regex_match(line, match, heading)) headings.push_back(match[1].str());
    }
    return headings;
}

TEST(ConsoleAlbums, EachFoldersSubfoldersGetDistinctPrefixesTheDeepestFirstAndTheSongsKeepTheirNames) {
    Stick stick;
    const Contents before = ContentsOf(stick);
    ConsoleResult run = RunConsole({"-r", "--albums", stick.Argument()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    std::map<std::string, std::string> renamed;
    ExpectAlbumsShuffled(before, ContentsOf(stick), &renamed);
    EXPECT_EQ(renamed.size(), 5u);  // Artist, 1999, 03 - Live, CD1, Beta
    // A folder is renamed after everything below it: its heading names it by its old name.
    const std::string top = stick.Argument();
    const char sep = char(platform::kPathSeparator);
    EXPECT_EQ(Headings(run.out), (std::vector<std::string>{top + sep + "Artist" + sep + "03 - Live", top + sep + "Artist", top}));
    EXPECT_NE(run.out.find("\nProcessed: 2 folders, errors: 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Processed: 5 subfolders in 3 folders, errors: 0\n"), std::string::npos) << run.out;
}

TEST(ConsoleAlbums, AnUndoPutsBackEveryFoldersNameAndACleanTakesThePrefixesAway) {
    Stick stick;
    const Contents before = ContentsOf(stick);
    ASSERT_EQ(RunConsole({"-q", "-r", "--albums", stick.Argument()}).exitCode, 0);
    ASSERT_EQ(RunConsole({"-q", "-r", "--albums", "-s", "dot", stick.Argument()}).exitCode, 0);
    ConsoleResult undo = RunConsole({"-q", "--undo", "-r", stick.Argument()});
    EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
    ExpectAlbumsShuffled(before, ContentsOf(stick));  // the first shuffle's names
    undo = RunConsole({"-q", "--undo", "-r", stick.Argument()});
    EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
    EXPECT_EQ(ContentsOf(stick), before);
    EXPECT_EQ(JournalsBelow(stick.path), 0u) << "the journals go with the last runs they kept";

    ASSERT_EQ(RunConsole({"-q", "-r", "--albums", stick.Argument()}).exitCode, 0);
    ConsoleResult clean = RunConsole({"-q", "-r", "--albums", "-m", "clean", stick.Argument()});
    EXPECT_EQ(clean.exitCode, 0) << clean.out << clean.err;
    // The old prefix of "03 - Live" went with the shuffle; "1999" keeps its whole name.
    Contents cleaned;
    for (const auto& song : before) {
        std::string path = Utf8(song.first);
        path = std::regex_replace(path, std::regex("03 - Live"), "Live");
        cleaned[Utf16(path)] = song.second;
    }
    EXPECT_EQ(ContentsOf(stick), cleaned);
}

TEST(ConsoleAlbums, AFolderOfManyAlbumsGetsAsManyDistinctPrefixes) {
    TempFolder root;
    const Text top = root / u"many" + kSeparator;
    MakeFolder(root / u"many");
    for (int k = 0; k < 120; ++k) {
        const Text album = top + Utf16("Album " + std::to_string(k));
        MakeFolder(album);
        WriteFileBytes(album + kSeparator + u"song.mp3", "song");
    }
    ASSERT_EQ(RunConsole({"-q", "-r", "--albums", Utf8(top)}).exitCode, 0);
    std::set<std::string> prefixes, bases;
    for (const Text& name : ListFolder(top)) {
        if (name == u".korvane-journal") continue;
        std::smatch match;
        const std::string shown = Utf8(name);
        ASSERT_TRUE(std::regex_match(shown, match, std::regex("([0-9]{4}) - (Album [0-9]+)"))) << shown;
        prefixes.insert(match[1].str());
        bases.insert(match[2].str());
    }
    EXPECT_EQ(prefixes.size(), 120u);
    EXPECT_EQ(bases.size(), 120u);
}

TEST(ConsoleAlbums, AStickWithoutSubfoldersIsSaidToHaveNone) {
    TempFolder root;
    MakeFolder(root / u"flat");
    WriteFileBytes(root / u"flat" + kSeparator + u"song.mp3", "song");
    ConsoleResult run = RunConsole({"-r", "--albums", Utf8(root / u"flat")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("no subfolders in "), std::string::npos) << run.err;
    EXPECT_EQ(ListFolder(root / u"flat" + kSeparator), std::vector<Text>{u"song.mp3"});
}

#ifndef _WIN32
// A link to a folder outside is no album of the stick: neither it nor the folder it points to
// is renamed, and nothing there changes.
TEST(ConsoleAlbums, ALinkToAFolderIsNoAlbum) {
    Stick stick;
    MakeFolder(stick.root / u"outside");
    MakeFolder(stick.root / u"outside" + kSeparator + u"Elsewhere");
    ASSERT_EQ(symlink(Utf8(stick.root / u"outside").c_str(), Utf8(stick.Path(u"Linked")).c_str()), 0);
    ConsoleResult run = RunConsole({"-q", "-r", "--albums", stick.Argument()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<Text> names = ListFolder(stick.path);
    EXPECT_NE(std::find(names.begin(), names.end(), u"Linked"), names.end());
    EXPECT_EQ(ListFolder(stick.root / u"outside"), std::vector<Text>{u"Elsewhere"});
}
#endif

}  // namespace
