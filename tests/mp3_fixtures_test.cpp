// Real MP3 files written by lame, id3lib, eyeD3, ffmpeg and mutagen
// (scripts/make-fixtures-mp3.sh), read through ReadTags; expected.tsv holds what each must give.
#include <gtest/gtest.h>

#include <string>

#include "fixture_files.h"
#include "tags/tag_fields.h"

namespace {

TEST(Mp3Fixtures, GiveTheTitleAndArtistTheirTaggersWrote) {
    Text folder = FixturesDir() + u"mp3" + platform::kPathSeparator;
    std::vector<Mp3Expectation> rows = Mp3Expectations();
    for (const Mp3Expectation& row : rows) {
        TagFieldSet fields;
        ReadTags((folder + Utf16(row.file)).c_str(), &fields);
        EXPECT_EQ(Utf8(fields.Title), row.title) << row.file;
        EXPECT_EQ(Utf8(fields.Artist), row.artist) << row.file;
    }
    EXPECT_GE(rows.size(), 10u);
}

}  // namespace
