// Real files made by real encoders and taggers (scripts/make-fixtures-formats.sh) give their
// Title and Artist through ReadTags, the whole probe chain included.
#include <gtest/gtest.h>

#include <cctype>

#include "fixture_files.h"
#include "tags/tag_fields.h"
#include "test_support.h"

namespace {

// An empty title or artist means that ReadTags must leave that field empty.
struct FixtureCase {
    const char* file;  // under tests/fixtures
    std::u16string title;
    std::u16string artist;
};

class FormatFixtures : public ::testing::TestWithParam<FixtureCase> {};

std::string FixtureBytes(std::string relative) {
    // Cases are written with forward slashes; this changes them where the platform's separator
    // differs and has no effect where it is a slash.
    for (char& c : relative) c = c == '/' ? char(platform::kPathSeparator) : c;
    return ReadFileBytes(FixturesDir() + Utf16(relative));
}

// Copies the fixture to a temporary folder and makes that the current directory, so that ReadTags
// is given a bare file name.
TEST_P(FormatFixtures, GiveTitleAndArtistThroughReadTags) {
    const FixtureCase& c = GetParam();
    std::string bytes = FixtureBytes(c.file);
    // Stop on an empty read, because a case that expects no tags could otherwise pass without any
    // data.
    ASSERT_FALSE(bytes.empty()) << c.file;
    TempFolder folder;
    // Drops the folder part: "mp4/atomicparsley.m4a" becomes "atomicparsley.m4a".
    std::string name = std::string(c.file).substr(std::string(c.file).find('/') + 1);
    WriteFileBytes(folder / Utf16(name), bytes);
    Char previous[platform::kPathCapacity];
    // A result of 0 means failure, and then there would be no directory to return to.
    ASSERT_GT(platform::GetCurrentDir(previous, platform::kPathCapacity), 0u);
    ASSERT_TRUE(platform::SetCurrentDir(folder.path.c_str()));
    platform::ComInitialize();
    TagFieldSet fields;
    ReadTags(Utf16(name).c_str(), &fields);
    platform::ComUninitialize();
    // The current directory belongs to the whole process, so it is restored before the next case
    // runs and before folder goes out of scope; Windows does not remove a directory that is still
    // current.
    platform::SetCurrentDir(previous);
    EXPECT_EQ(Utf8(fields.Title), Utf8(c.title));
    EXPECT_EQ(Utf8(fields.Artist), Utf8(c.artist));
}

const std::u16string kTitle = u"Fixture Title";
const std::u16string kArtist = u"Fixture Artist";

INSTANTIATE_TEST_SUITE_P(
    Files, FormatFixtures,
    ::testing::Values(
        FixtureCase{"mp4/moov_after_mdat.m4a", kTitle, kArtist},
        FixtureCase{"mp4/faststart_cyrillic.m4a", u"Песня", u"Группа"},
        FixtureCase{"mp4/atomicparsley.m4a", kTitle, kArtist},
        FixtureCase{"flac/tagged.flac", kTitle, kArtist},
        FixtureCase{"flac/lowercase_keys_cyrillic.flac", u"Песня", u"Группа, The"},
        // The chain ends at a FLAC file: its ID3v1 trailer is not read.
        FixtureCase{"flac/no_comments_id3v1.flac", u"", u""},
        FixtureCase{"ogg/vorbis.ogg", kTitle, kArtist},
        FixtureCase{"ogg/opus.opus", kTitle, kArtist},
        FixtureCase{"ogg/flac_in_ogg.oga", u"", u""},
        FixtureCase{"aiff/id3v23_ffmpeg.aiff", kTitle, kArtist},
        FixtureCase{"aiff/id3v24_mutagen.aiff", kTitle, kArtist},
        FixtureCase{"wav/info_list.wav", kTitle, kArtist},
        FixtureCase{"wav/id3_and_info.wav", kTitle, kArtist},
        FixtureCase{"wav/untagged_id3v1.wav", u"", u""},
        FixtureCase{"ape/monkeys_audio.ape", kTitle, kArtist},
        FixtureCase{"ape/wavpack.wv", kTitle, kArtist},
        FixtureCase{"ape/musepack.mpc", kTitle, kArtist},
        // The ID3v1 trailer hides the APEv2 footer, so the ID3 readers answer.
        FixtureCase{"ape/wavpack_id3v1.wv", u"Trailer Title", u"Trailer Artist"},
        FixtureCase{"wma/tagged.wma", kTitle, kArtist},
        FixtureCase{"wma/title_only_cyrillic.wma", u"Песня", u""}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "flac/tagged.flac"
        // becomes flac_tagged_flac. Names must stay unique after this replacement: two files that
        // differ only in punctuation would collide.
        std::string name;
        for (const char* p = info.param.file; *p; ++p) name += std::isalnum(uint8_t(*p)) ? *p : '_';
        return name;
    });

}  // namespace
