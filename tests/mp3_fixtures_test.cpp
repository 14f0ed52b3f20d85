// Real MP3 files written by lame, id3lib, eyeD3, ffmpeg and mutagen
// (scripts/make-fixtures-mp3.sh), read through ReadTags; expected.tsv holds what each must give.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fixture_files.h"
#include "tags/tag_fields.h"

namespace {

TEST(Mp3Fixtures, GiveTheTitleAndArtistTheirTaggersWrote) {
    Text folder = FixturesDir() + u"mp3" + platform::kPathSeparator;
    std::istringstream table(ReadFileBytes(folder + u"expected.tsv"));
    std::string line;
    ASSERT_TRUE(std::getline(table, line)) << "expected.tsv is missing";
    int rows = 0;
    while (std::getline(table, line)) {
        std::istringstream row(line);
        std::string file, title, artist;
        std::getline(row, file, '\t');
        std::getline(row, title, '\t');
        std::getline(row, artist, '\t');
        ReadTags((folder + Utf16(file)).c_str());
        EXPECT_EQ(Utf8(TagFields.Title), title) << file;
        EXPECT_EQ(Utf8(TagFields.Artist), artist) << file;
        ++rows;
    }
    EXPECT_GE(rows, 10);
}

}  // namespace
