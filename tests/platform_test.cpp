#include "platform/platform.h"

#include <gtest/gtest.h>

#include "platform/file_time.h"

#include "test_support.h"

namespace {

TEST(Platform, RenameNeverReplacesAnExistingFile) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "a");
    WriteFileBytes(folder / u"b.mp3", "b");
    EXPECT_FALSE(platform::RenameNoReplace((folder / u"a.mp3").c_str(), (folder / u"b.mp3").c_str()));
    EXPECT_EQ(ReadFileBytes(folder / u"a.mp3"), "a");
    EXPECT_EQ(ReadFileBytes(folder / u"b.mp3"), "b");
    EXPECT_TRUE(platform::RenameNoReplace((folder / u"a.mp3").c_str(), (folder / u"c.mp3").c_str()));
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"b.mp3", u"c.mp3"}));
}

TEST(Platform, RenameToItsOwnNameOrACaseVariantSucceeds) {
    TempFolder folder;
    WriteFileBytes(folder / u"song.mp3", "s");
    EXPECT_TRUE(platform::RenameNoReplace((folder / u"song.mp3").c_str(), (folder / u"song.mp3").c_str()));
    EXPECT_TRUE(platform::RenameNoReplace((folder / u"song.mp3").c_str(), (folder / u"Song.MP3").c_str()));
    // Windows gives the file the new case; Wine reports success but keeps the case on disk.
    std::vector<Text> expected{RunningUnderWine() ? u"song.mp3" : u"Song.MP3"};
    EXPECT_EQ(ListFolder(folder.path), expected);
    EXPECT_EQ(ReadFileBytes(folder / expected[0]), "s");
}

TEST(Platform, ErrorTextEndsWithALineEnd) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "a");
    WriteFileBytes(folder / u"b.mp3", "b");
    ASSERT_FALSE(platform::RenameNoReplace((folder / u"a.mp3").c_str(), (folder / u"b.mp3").c_str()));
    Char text[platform::kPathCapacity];
    uint32_t length = platform::ErrorText(platform::LastError(), text, platform::kPathCapacity);
    ASSERT_GT(length, 2u);
    EXPECT_EQ(Text(text).substr(length - 2), u"\r\n");
    // Cut to a small buffer, the text still ends there with its line end and its terminator.
    Char small[8];
    for (Char& unit : small) unit = u'#';
    uint32_t cut = platform::ErrorText(platform::kErrorNameTooLong, small, 8);
    ASSERT_EQ(cut, 7u);
    EXPECT_EQ(Text(small, 5).find(u'#'), Text::npos);
    EXPECT_EQ(Text(small + 5, 2), u"\r\n");
    EXPECT_EQ(small[7], 0);
}

TEST(Platform, ReadAndSeekFollowTheLreadContract) {
    TempFolder folder;
    WriteFileBytes(folder / u"f.bin", "0123456789");
    platform::FileHandle file = platform::OpenForReading((folder / u"f.bin").c_str());
    ASSERT_NE(file, platform::kInvalidFile);
    char buffer[16] = {};
    EXPECT_EQ(platform::Read(file, buffer, 4), 4);
    EXPECT_EQ(platform::Seek(file, 0, platform::SeekOrigin::Current), 4);
    EXPECT_EQ(platform::Seek(file, -3, platform::SeekOrigin::End), 7);
    EXPECT_EQ(platform::Read(file, buffer, 16), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(platform::Read(file, buffer, 16), 0);
    EXPECT_EQ(platform::Seek(file, 100, platform::SeekOrigin::Start), 100);
    EXPECT_EQ(platform::Read(file, buffer, 16), 0);
    EXPECT_EQ(platform::Seek(file, -1, platform::SeekOrigin::Start), -1);
    platform::Close(file);
    EXPECT_EQ(platform::OpenForReading((folder / u"missing.bin").c_str()), platform::kInvalidFile);
}

TEST(Platform, AReadAtAnOffsetNeedsNoSeekAndTheOpenGivesTheSize) {
    TempFolder folder;
    WriteFileBytes(folder / u"f.bin", "0123456789");
    uint64_t size = 0;
    platform::FileHandle file = platform::OpenForReading((folder / u"f.bin").c_str(), &size);
    ASSERT_NE(file, platform::kInvalidFile);
    EXPECT_EQ(size, 10u);
    char buffer[16] = {};
    EXPECT_EQ(platform::ReadAt(file, 6, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "678");
    EXPECT_EQ(platform::ReadAt(file, 8, buffer, 16), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(platform::ReadAt(file, 0, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "01");
    EXPECT_EQ(platform::ReadAt(file, 10, buffer, 4), 0);
    EXPECT_EQ(platform::ReadAt(file, 1000, buffer, 4), 0);
    EXPECT_EQ(platform::ReadAt(file, uint64_t(1) << 63, buffer, 4), -1);
    // A plain read after it reads from where a seek puts it.
    EXPECT_EQ(platform::Seek(file, 3, platform::SeekOrigin::Start), 3);
    EXPECT_EQ(platform::Read(file, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "34");
    platform::Close(file);
    size = 77;
    EXPECT_EQ(platform::OpenForReading((folder / u"missing.bin").c_str(), &size), platform::kInvalidFile);
    EXPECT_EQ(size, 77u);
}

TEST(Platform, ListsEveryMemberWithItsDirectoryMark) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "a");
    MakeFolder(folder / u"Album.flac");
    platform::DirEntry entry;
    Text mask = folder.path + u"*.*";
    platform::DirSearch* search = platform::FindFirst(mask.c_str(), &entry);
    ASSERT_NE(search, nullptr);
    std::map<Text, bool> seen;
    do seen[entry.name] = entry.isDirectory;
    while (platform::FindNext(search, &entry));
    platform::FindClose(search);
    seen.erase(u".");
    seen.erase(u"..");
    EXPECT_EQ(seen, (std::map<Text, bool>{{u"a.mp3", false}, {u"Album.flac", true}}));
    EXPECT_EQ(platform::FindFirst((folder.path + u"missing" + Text(1, platform::kPathSeparator) + u"*.*").c_str(),
                                  &entry),
              nullptr);
}

TEST(Platform, FullPathIsAbsoluteAndFreeOfDotSteps) {
    TempFolder folder;
    MakeFolder(folder / u"sub");
    Char saved[platform::kPathCapacity], full[platform::kPathCapacity];
    platform::GetCurrentDir(saved, platform::kPathCapacity);
    ASSERT_TRUE(platform::SetCurrentDir((folder / u"sub").c_str()));
    Text sep(1, platform::kPathSeparator);
    uint32_t length = platform::FullPath((u".." + sep + u"sub" + sep + u"." + sep + u"x.mp3").c_str(), full,
                                         platform::kPathCapacity);
    platform::SetCurrentDir(saved);
    EXPECT_EQ(Utf8(Text(full, length)), Utf8(folder.path + u"sub" + sep + u"x.mp3"));
    // A buffer too small gets nothing and the size it would need.
    Char tiny[4];
    EXPECT_GT(platform::FullPath(u"x.mp3", tiny, 4), 4u);
}

// A bare name is joined to the directory; through "." it takes the way of every other path, and
// both ways give the same path and, for a buffer too small, the same size.
TEST(Platform, ABareNameGivesThePathThatADotStepBeforeItGives) {
    TempFolder folder;
    Char saved[platform::kPathCapacity];
    platform::GetCurrentDir(saved, platform::kPathCapacity);
    ASSERT_TRUE(platform::SetCurrentDir(folder.path.c_str()));
    Text sep(1, platform::kPathSeparator);
    for (const Text& name : {Text(u"x.mp3"), Text(u".hidden.mp3"), Text(u"...mp3"), Text(u"..x"), Text(u"a b.flac"),
                             Text(u"."), Text(u"..")}) {
        Char bare[platform::kPathCapacity], dotted[platform::kPathCapacity];
        uint32_t length = platform::FullPath(name.c_str(), bare, platform::kPathCapacity);
        uint32_t expected = platform::FullPath((u"." + sep + name).c_str(), dotted, platform::kPathCapacity);
        ASSERT_GT(expected, 0u) << Utf8(name);
        ASSERT_EQ(length, expected) << Utf8(name);
        EXPECT_EQ(Utf8(Text(bare, length)), Utf8(Text(dotted, expected)));
        Char small[8];
        EXPECT_EQ(platform::FullPath(name.c_str(), small, 8), platform::FullPath((u"." + sep + name).c_str(), small, 8))
            << Utf8(name);
    }
    platform::SetCurrentDir(saved);
}

// FILETIME values and the moments they stand for, both ways: the epochs, a moment before 1970
// (whose nanoseconds count forward from its second), and one of a run's report times.
TEST(FileTime, ConvertsBothWaysWithKnownAnswers) {
    struct Case {
        platform::FileTime time;
        platform::PreciseTime moment;
    };
    const Case cases[] = {
        {{0xD53E8000u, 0x019DB1DEu}, {0, 0}},                     // 1970-01-01 00:00:00
        {{0u, 0u}, {-11644473600LL, 0}},                          // 1601-01-01 00:00:00
        {{0xD53E7FFFu, 0x019DB1DEu}, {-1, 999999900}},            // 100 ns before 1970
        {{0xD53E8001u, 0x019DB1DEu}, {0, 100}},                   // 100 ns after it
        {{0x9DB84000u, 0x01DB8E99u}, {1741266836, 480000000}},    // 2025-03-06 13:13:56.48
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment.seconds);
        const platform::PreciseTime moment = platform::FromFileTime(c.time);
        EXPECT_EQ(moment.seconds, c.moment.seconds);
        EXPECT_EQ(moment.nanoseconds, c.moment.nanoseconds);
        const platform::FileTime time = platform::ToFileTime(c.moment);
        EXPECT_EQ(time.low, c.time.low);
        EXPECT_EQ(time.high, c.time.high);
    }
    // Nanoseconds below a whole 100-ns unit are cut, never rounded up.
    const platform::FileTime cut = platform::ToFileTime(platform::PreciseTime{0, 199});
    EXPECT_EQ(cut.low, 0xD53E8001u);
    EXPECT_EQ(cut.high, 0x019DB1DEu);
}

}  // namespace
