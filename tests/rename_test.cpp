#include "engine/rename.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/batch_run.h"
#include "ui/control_ids.h"
#include "engine/random_source.h"
#include "tags/tag_fields.h"
#include "test_support.h"

namespace {

TEST(StripNumericPrefix, SkipsTheFirstDigitsAndTheSeparatorsAfterThem) {
    const struct { const char16_t* name; const char16_t* base; } cases[] = {
        {u"07. Morning Rain.mp3", u"Morning Rain.mp3"},
        {u"0417 - Morning Rain.mp3", u"Morning Rain.mp3"},
        {u"0009. Morning Rain.mp3", u"Morning Rain.mp3"},
        {u"5120 Morning Rain.mp3", u"Morning Rain.mp3"},
        {u"12_-_Intro.flac", u"Intro.flac"},
        {u"01 - 02 Night.ogg", u"02 Night.ogg"},
        {u"-live-.wav", u"live-.wav"},
        {u"Song.mp3", u"Song.mp3"},
        {u"track01.MP3", u"track01.MP3"},
        {u" .-_Song.mp3", u"Song.mp3"},
        {u"\u0661\u0662 Song.mp3", u"\u0661\u0662 Song.mp3"},  // only 0 to 9 are digits
        // Nothing but digits and separators before the extension: the stem stays whole.
        {u"01.mp3", u"01.mp3"},
        {u"12 - .ogg", u"12 - .ogg"},
        {u"-.mp3", u"-.mp3"},
        {u"0417 - 01.mp3", u"01.mp3"},
        {u"0417 - 12 - .ogg", u"12 - .ogg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(StripNumericPrefix(c.name)), Text(c.base)) << Utf8(c.name);
    }
}

// A run over a folder of one file, with the number that the random source draws next fixed.
struct RenameCase {
    const char16_t* oldName;
    std::map<int, bool> options;
    uint32_t number;
    bool tags;
    const char16_t* newName;
};

std::map<int, bool> Rename(std::map<int, bool> more = {}) {
    more[IDC_MODE_RENAME] = true;
    return more;
}

Text RunOneRename(const RenameCase& c, RecordingHost* recorder) {
    TempFolder folder;
    WriteFileBytes(folder / c.oldName, "x");
    recorder->checked = c.options;
    if (c.tags) recorder->checked[IDC_TAG_TITLE] = true;
    RandomState = StateForNextPrefix(c.number);
    RunOver(folder.path, *recorder);
    std::vector<Text> names = ListFolder(folder.path);
    return names.size() == 1 ? names[0] : u"<" + Utf16(std::to_string(names.size())) + u" files>";
}

TEST(RenameOneFile, WorkedExamplesFromOldNames) {
    const RenameCase cases[] = {
        {u"07. Morning Rain.mp3", Rename({{IDC_SEP_MINUS, true}}), 417, false, u"0417 - Morning Rain.mp3"},
        {u"0417 - Morning Rain.mp3", Rename({{IDC_SEP_DOT, true}}), 9, false, u"0009. Morning Rain.mp3"},
        {u"0009. Morning Rain.mp3", Rename({{IDC_SEP_SPACE, true}}), 5120, false, u"5120 Morning Rain.mp3"},
        {u"5120 Morning Rain.mp3", {{IDC_MODE_CLEAN, true}}, 0, false, u"Morning Rain.mp3"},
        {u"12_-_Intro.flac", {{IDC_MODE_CLEAN, true}}, 0, false, u"Intro.flac"},
        {u"01 - 02 Night.ogg", {{IDC_MODE_CLEAN, true}}, 0, false, u"02 Night.ogg"},
        {u"-live-.wav", {{IDC_MODE_CLEAN, true}}, 0, false, u"live-.wav"},
        {u"Song.mp3", Rename({{IDC_SEP_MINUS, true}}), 7, false, u"0007 - Song.mp3"},
        {u"Song.mp3", Rename({{IDC_SEP_MINUS, true}}), 0, false, u"0000 - Song.mp3"},
        // A file without tags renamed with "Get Title from tags" keeps its stripped old name.
        {u"03 Song.mp3", Rename({{IDC_SEP_MINUS, true}, {IDC_TAG_ARTIST, true}}), 1, true, u"0001 - Song.mp3"},
    };
    for (const RenameCase& c : cases) {
        RecordingHost recorder;
        EXPECT_EQ(Utf8(RunOneRename(c, &recorder)), Utf8(c.newName)) << Utf8(c.oldName);
        EXPECT_EQ(Utf8(recorder.LogText()), Utf8(Text(c.newName) + u" - OK\r\nProcessed: 1 files, errors: 0\r\n"));
    }
}

TEST(RenameOneFile, CleanModeDrawsNoNumberAndRenamesANameWithoutPrefixToItself) {
    TempFolder folder;
    WriteFileBytes(folder / u"Song.mp3", "x");
    RecordingHost recorder;
    // A Cyrillic name too: a clean run builds no new name to turn into Latin letters.
    WriteFileBytes(folder / u"07 Песня.mp3", "x");
    recorder.checked = {{IDC_MODE_CLEAN, true}, {IDC_TRANSLIT, true}};
    RandomState = 12345;
    RunOver(folder.path, recorder);
    EXPECT_EQ(RandomState, 12345u);
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"Song.mp3", u"Песня.mp3"}));
    EXPECT_EQ(recorder.log.back(), u"Processed: 2 files, errors: 0\r\n");
}

TEST(RenameOneFile, TwoFilesThatStripToOneNameLeaveTheSecondUntouched) {
    TempFolder folder;
    WriteFileBytes(folder / u"01 Song.mp3", "first");
    WriteFileBytes(folder / u"02 Song.mp3", "second");
    RecordingHost recorder;
    recorder.checked = {{IDC_MODE_CLEAN, true}};
    RunOver(folder.path, recorder);
    std::vector<Text> names = ListFolder(folder.path);
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(names[1], u"Song.mp3");
    // Whichever the folder listed first got the name; the other kept its own and its content.
    std::string kept = ReadFileBytes(folder / names[0]);
    std::string renamed = ReadFileBytes(folder / u"Song.mp3");
    EXPECT_EQ(kept, names[0] == u"01 Song.mp3" ? "first" : "second");
    EXPECT_NE(kept, renamed);
    ASSERT_EQ(recorder.log.size(), 3u);
    std::string failure = Utf8(recorder.log[1]);
    EXPECT_EQ(failure.rfind(Utf8(names[0]) + " - FAILED (rename file)\r\n  ERROR: ", 0), 0u) << failure;
    EXPECT_GT(failure.size(), Utf8(names[0]).size() + 33);
    EXPECT_EQ(failure.substr(failure.size() - 2), "\r\n");
    EXPECT_EQ(Utf8(recorder.log[2]), "Processed: 1 files, errors: 1\r\n");
}

TEST(RenameOneFile, ANewNameThatExistsFailsAndTouchesNeither) {
    TempFolder folder;
    WriteFileBytes(folder / u"Song.mp3", "mine");
    // The scan skips folders, so this one is only ever the target of the rename.
    MakeFolder(folder / u"0417 - Song.mp3");
    WriteFileBytes(folder / u"0417 - Song.mp3" + Text(1, platform::kPathSeparator) + u"inside.txt", "other");
    RecordingHost recorder;
    recorder.checked = Rename({{IDC_SEP_MINUS, true}});
    RandomState = StateForNextPrefix(417);
    RunOver(folder.path, recorder);
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"0417 - Song.mp3", u"Song.mp3"}));
    EXPECT_EQ(ReadFileBytes(folder / u"Song.mp3"), "mine");
    EXPECT_EQ(ReadFileBytes(folder / u"0417 - Song.mp3" + Text(1, platform::kPathSeparator) + u"inside.txt"), "other");
    ASSERT_EQ(recorder.log.size(), 2u);
    EXPECT_EQ(Utf8(recorder.log[0]).rfind("Song.mp3 - FAILED (rename file)\r\n  ERROR: ", 0), 0u);
    EXPECT_EQ(Utf8(recorder.log[1]), "Processed: 0 files, errors: 1\r\n");
}

// Renames one file of a folder directly, with the fields as ReadTags would have left them.
struct TagCase {
    const char16_t* artist;
    const char16_t* title;
    std::map<int, bool> options;
    const char16_t* oldName;
    const char16_t* newName;
};

Text RenameWithTags(const TagCase& c, RecordingHost* recorder) {
    TempFolder folder;
    WriteFileBytes(folder / c.oldName, "x");
    Char saved[platform::kPathCapacity];
    platform::GetCurrentDir(saved, platform::kPathCapacity);
    platform::SetCurrentDir(folder.path.c_str());
    recorder->checked = c.options;
    recorder->checked[IDC_TAG_TITLE] = true;
    RunHost host = recorder->host();
    RunState run;
    run.host = &host;
    run.settings.options = recorder->Options();
    TagFieldSet tags{};
    TextCopy(tags.Artist, platform::kPathCapacity, c.artist);
    TextCopy(tags.Title, platform::kPathCapacity, c.title);
    RandomState = StateForNextPrefix(33);
    RenameOneFile(run, c.oldName, &tags);
    platform::SetCurrentDir(saved);
    std::vector<Text> names = ListFolder(folder.path);
    return names.size() == 1 ? names[0] : Text(u"<several files>");
}

TEST(RenameOneFile, TagBuiltNames) {
    const TagCase cases[] = {
        {u"  The Band  ", u"Live: Part 1/2?", Rename({{IDC_TAG_ARTIST, true}, {IDC_SEP_MINUS, true}}),
         u"track01.MP3", u"0033 - The Band - Live_ Part 1_2_.MP3"},
        {u"  The Band  ", u"Live: Part 1/2?", Rename({{IDC_SEP_SPACE, true}}), u"track01.MP3",
         u"0033 Live_ Part 1_2_.MP3"},
        {u"The Band", u"Title", Rename({{IDC_SEP_DOT, true}}), u"a.mp3", u"0033. Title.mp3"},
        {u"Artist", u"", Rename({{IDC_TAG_ARTIST, true}, {IDC_SEP_MINUS, true}}), u"03 Song.mp3",
         u"0033 - Song.mp3"},
        {u"Artist", u"   ", Rename({{IDC_TAG_ARTIST, true}, {IDC_SEP_MINUS, true}}), u"03 Song.mp3",
         u"0033 - Song.mp3"},
        {u"", u"  Vol. 2  ", Rename({{IDC_TAG_ARTIST, true}, {IDC_SEP_MINUS, true}}), u"x.ogg",
         u"0033 - Vol. 2.ogg"},
        {u"A\\B", u"x*y|z\"<>", Rename({{IDC_TAG_ARTIST, true}, {IDC_SEP_MINUS, true}}), u"x.ogg",
         u"0033 - A_B - x_y_z___.ogg"},
        {u"", u"Two  blanks inside", Rename({{IDC_SEP_MINUS, true}}), u"x.ogg", u"0033 - Two  blanks inside.ogg"},
    };
    for (const TagCase& c : cases) {
        RecordingHost recorder;
        EXPECT_EQ(Utf8(RenameWithTags(c, &recorder)), Utf8(c.newName)) << Utf8(c.title);
    }
}

TEST(RenameOneFile, TagBuiltNamesAreCutToFitButKeepTheExtension) {
    Text title(300, u'T');
    Text artist(259, u'A');
    RecordingHost recorder;
    TagCase c{artist.c_str(), title.c_str(), Rename({{IDC_TAG_ARTIST, true}, {IDC_SEP_MINUS, true}}),
              u"song.flac", u""};
    Text name = RenameWithTags(c, &recorder);
    // 255 units: the longest name NTFS, FAT and most other file systems take.
    EXPECT_EQ(name.size(), 255u);
    EXPECT_EQ(name.substr(0, 7), u"0033 - ");
    EXPECT_EQ(name.substr(name.size() - 5), u".flac");

    // A cut never separates the two halves of a surrogate pair: with one letter first, the
    // 244 units left for the title would end inside a pair. Where names are bytes, the room
    // is 244 bytes, four to each of these characters.
    Text rockets = u"a";
    for (int i = 0; i < 200; ++i) rockets += u"\U0001F680";
    RecordingHost pairsRecorder;
    RunHost host = pairsRecorder.host();
    RunState run;
    run.host = &host;
    TagFieldSet tags{};
    TextCopy(tags.Title, platform::kPathCapacity, rockets.c_str());
    Char tagBaseName[platform::kPathCapacity];
    ASSERT_TRUE(BuildTagBaseName(run, u"song.mp3", tags, 7, tagBaseName));  // room for "NNNN - "
    Text base = tagBaseName;
    const size_t kept = platform::kNamesAreBytes ? 1 + 2 * 60 : 243;
    EXPECT_EQ(base.size(), kept + 4u);
    EXPECT_EQ(base.substr(0, kept), rockets.substr(0, kept));
    EXPECT_EQ(base.substr(kept), u".mp3");
}

// A tag-built name leaves the room its own separator needs, no more: with the space separator a
// Title of 246 letters makes the 255-unit name "0033 TTT...T.mp3", with the dot 245, with the
// minus 244. A Title one letter longer loses that letter.
TEST(RenameOneFile, ATagBuiltNameLeavesTheRoomOfItsOwnSeparator) {
    const struct {
        int radio;
        const char16_t* prefix;
        size_t fits;
    } cases[] = {{IDC_SEP_SPACE, u"0033 ", 246}, {IDC_SEP_DOT, u"0033. ", 245}, {IDC_SEP_MINUS, u"0033 - ", 244}};
    for (const auto& c : cases) {
        for (size_t extra : {size_t(0), size_t(1)}) {
            const Text title(c.fits + extra, u'T');
            // Only the radio asked for is checked: the space separator is what neither other gives.
            TagCase tagCase{u"", title.c_str(), Rename({{c.radio, true}}), u"song.mp3", u""};
            RecordingHost recorder;
            const Text name = RenameWithTags(tagCase, &recorder);
            EXPECT_EQ(Utf8(name), Utf8(c.prefix + Text(c.fits, u'T') + u".mp3")) << Utf8(c.prefix) << " +" << extra;
            EXPECT_EQ(name.size(), 255u);
        }
    }
}

// Room for Artist and Title with the minus separator: 255 less its prefix (7) and ".mp3" (4) is 244. The Title
// keeps what it needs up to half the room, more when the Artist is short; the Artist gives way
// first, and no joiner or blank dangles where a cut falls.
TEST(RenameOneFile, AnOverLongArtistGivesWayToTheTitle) {
    struct Case {
        const char* name;
        Text artist;
        Text title;
        Text base;  // the new name after "0033 - "
    };
    const Case cases[] = {
        {"LongArtistShortTitle", Text(300, u'A'), u"Song", Text(237, u'A') + u" - Song.mp3"},
        {"BothLong", Text(242, u'A'), Text(200, u'T'), Text(119, u'A') + u" - " + Text(122, u'T') + u".mp3"},
        {"ShortArtistLongTitle", u"Band", Text(300, u'T'), u"Band - " + Text(237, u'T') + u".mp3"},
        {"ArtistLongTitleShorterThanHalf", Text(242, u'A'), Text(100, u'T'),
         Text(141, u'A') + u" - " + Text(100, u'T') + u".mp3"},
        {"CutFallsOnBlanks", Text(117, u'A') + u"     " + Text(100, u'B'), Text(200, u'T'),
         Text(117, u'A') + u" - " + Text(122, u'T') + u".mp3"},
    };
    for (const Case& c : cases) {
        RecordingHost recorder;
        TagCase tagCase{c.artist.c_str(), c.title.c_str(), Rename({{IDC_TAG_ARTIST, true}, {IDC_SEP_MINUS, true}}),
                        u"song.mp3", u""};
        Text name = RenameWithTags(tagCase, &recorder);
        EXPECT_EQ(Utf8(name), Utf8(u"0033 - " + c.base)) << c.name;
        EXPECT_LE(name.size(), 255u) << c.name;
    }
}

TEST(RenameOneFile, AnOldNameTooLongForThePrefixFailsAndKeepsItsName) {
    // 255 units is the longest name most file systems take; the prefix would make it 262.
    Text longName = Text(251, u'n') + u".mp3";
    TempFolder folder;
    WriteFileBytes(folder / longName, "x");
    RecordingHost recorder;
    recorder.checked = Rename({{IDC_SEP_MINUS, true}});
    RunOver(folder.path, recorder);
    if (ListFolder(folder.path).empty()) GTEST_SKIP() << "this file system does not take 255-unit names";
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{longName});
    ASSERT_EQ(recorder.log.size(), 2u);
    EXPECT_EQ(Utf8(recorder.log[0]).rfind(Utf8(longName) + " - FAILED (rename file)\r\n  ERROR: ", 0), 0u);
    EXPECT_EQ(Utf8(recorder.log[1]), "Processed: 0 files, errors: 1\r\n");
}

// What the dialog makes of its controls: the first checked mode and separator win (as the
// radio buttons' order has it), the Title only in the rename mode, the Artist only with it.
TEST(DialogOptions, TheControlsGiveTheOptionsOfTheRun) {
    using Mode = RunOptions::Mode;
    using Separator = RunOptions::Separator;
    const struct {
        std::map<int, bool> checked;
        Mode mode;
        Separator separator;
        bool tags, artist;
    } cases[] = {
        {{}, Mode::Rename, Separator::Space, false, false},
        {Rename({{IDC_SEP_MINUS, true}, {IDC_SEP_DOT, true}}), Mode::Rename, Separator::Minus, false, false},
        {Rename({{IDC_SEP_DOT, true}, {IDC_SEP_SPACE, true}}), Mode::Rename, Separator::Dot, false, false},
        {Rename({{IDC_TAG_TITLE, true}, {IDC_TAG_ARTIST, true}}), Mode::Rename, Separator::Space, true, true},
        {Rename({{IDC_TAG_ARTIST, true}}), Mode::Rename, Separator::Space, false, false},
        {{{IDC_TAG_TITLE, true}, {IDC_TAG_ARTIST, true}}, Mode::Rename, Separator::Space, false, false},
        {{{IDC_MODE_CLEAN, true}, {IDC_TAG_TITLE, true}}, Mode::Clean, Separator::Space, false, false},
        {{{IDC_MODE_DATES, true}, {IDC_MODE_CLEAN, true}, {IDC_MODE_RENAME, true}}, Mode::Dates, Separator::Space, false,
         false},
    };
    for (const auto& c : cases) {
        RecordingHost recorder;
        recorder.checked = c.checked;
        const RunOptions options = recorder.Options();
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.separator, c.separator);
        EXPECT_EQ(options.tags, c.tags);
        EXPECT_EQ(options.artist, c.artist);
        EXPECT_FALSE(options.translit);
        EXPECT_FALSE(options.playlist);
    }
    RecordingHost both;
    both.checked = {{IDC_TRANSLIT, true}, {IDC_PLAYLIST, true}};
    EXPECT_TRUE(both.Options().translit);
    EXPECT_TRUE(both.Options().playlist);
}

// A clean that would leave a name Windows takes for a device (a blank before the dot, CONIN$,
// a superscript digit after COM or LPT) fails that file, which keeps its name.
TEST(RenameOneFile, ANewNameThatWindowsTakesForADeviceFailsAndKeepsTheName) {
    if (platform::kPathSeparator != u'\\') GTEST_SKIP() << "device names are Windows names";
    const Text names[] = {u"01 - CON.mp3",      u"02 - nul .ogg",    u"03 - Aux  .flac",    u"04 - COM1 .mp3",
                          u"05 - CONIN$.mp3",   u"06 - conout$.wav", u"07 - COM\u00B9.mp3", u"08 - LPT\u00B3.ogg",
                          u"09 - com\u00B2.mp3", u"10 - LPT0.mp3"};
    TempFolder folder;
    for (const Text& name : names) WriteFileBytes(folder / name, "x");
    RecordingHost recorder;
    RunChecked(folder, {IDC_MODE_CLEAN}, recorder);
    std::vector<Text> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListFolder(folder.path), expected);
    Char invalid[platform::kPathCapacity] = {};
    platform::ErrorText(platform::kErrorInvalidName, invalid, platform::kPathCapacity);
    const std::string log = Utf8(recorder.LogText());
    for (const Text& name : names)
        EXPECT_NE(log.find(Utf8(name) + " - FAILED (rename file)\r\n  ERROR: " + Utf8(invalid)), std::string::npos)
            << Utf8(name) << "\n" << log;
    EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 0 files, errors: 10\r\n");
}

}  // namespace
