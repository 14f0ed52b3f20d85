// A run that spreads each artist's songs apart (--spread): the order its new names (or dates)
// play in has no two songs of one artist side by side where the mix allows it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/batch_run.h"
#include "engine/random_source.h"
#include "file_state.h"
#include "id3_fixture.h"
#include "test_support.h"
#include "ui/control_ids.h"

namespace {

// songs[artist] songs of each artist ("" for no Artist tag), each with an ID3v1 trailer.
void WriteSongs(const TempFolder& folder, const std::vector<std::pair<std::string, int>>& songs) {
    int number = 0;
    for (const auto& [artist, count] : songs)
        for (int k = 0; k < count; ++k, ++number)
            WriteFileBytes(folder / (u"Song " + Utf16(std::to_string(number)) + u".mp3"),
                           id3fixture::Audio() + id3fixture::Trailer("Title " + std::to_string(number), artist));
}

RunResult SpreadRun(const TempFolder& folder, RunOptions::Mode mode, bool tags = false) {
    RecordingHost recorder;
    RunSettings settings;
    settings.distinctPrefixes = true;  // as the consoles run
    settings.options.mode = mode;
    settings.options.tags = tags;
    settings.options.spread = true;
    RunHost host = recorder.host();
    return BatchRun(host, folder.path.c_str(), settings);
}

// The artists of the folder's songs in the order a player plays them: by name, or by date.
std::vector<std::string> PlayedArtists(const TempFolder& folder, bool byDate) {
    std::vector<std::pair<uint64_t, Text>> songs;
    for (const Text& name : ListFolder(folder.path)) {
        file_state::Times times{};
        if (byDate) file_state::ReadTimes(folder / name, &times);
        songs.push_back({byDate ? times.write : 0, name});
    }
    std::sort(songs.begin(), songs.end());
    std::vector<std::string> artists;
    for (const auto& song : songs) {
        const std::string bytes = ReadFileBytes(folder / song.second);
        std::string artist = bytes.substr(bytes.size() - 128 + 33, 30);
        artists.push_back(artist.substr(0, artist.find('\0')));
    }
    return artists;
}

int Neighbours(const std::vector<std::string>& artists) {
    int count = 0;
    for (size_t k = 1; k < artists.size(); ++k) count += artists[k] == artists[k - 1] && !artists[k].empty() ? 1 : 0;
    return count;
}

TEST(SpreadRun, TwentySongsOfOneArtistAndTenOfTwoOthersNeverMeet) {
    RandomState = 99;
    for (RunOptions::Mode mode : {RunOptions::Mode::Rename, RunOptions::Mode::Dates}) {
        TempFolder folder;
        WriteSongs(folder, {{"One", 20}, {"Two", 10}, {"Three", 10}});
        for (int run = 0; run < 15; ++run) {
            const RunResult result = SpreadRun(folder, mode);
            ASSERT_EQ(result.counts.successCount, 40u);
            const std::vector<std::string> played = PlayedArtists(folder, mode == RunOptions::Mode::Dates);
            ASSERT_EQ(played.size(), 40u);
            EXPECT_EQ(Neighbours(played), 0) << "run " << run;
        }
    }
}

// One artist with most of the songs (10 of 13): its songs meet no more often than they must (6),
// and songs without an Artist tag are no artist's neighbours. The tag-built names go the same way.
TEST(SpreadRun, OneArtistWithMostSongsMeetsItselfNoMoreThanItMust) {
    RandomState = 5;
    for (bool tags : {false, true}) {
        TempFolder folder;
        WriteSongs(folder, {{"Most", 10}, {"Other", 1}, {"", 2}});
        for (int run = 0; run < 10; ++run) {
            SpreadRun(folder, RunOptions::Mode::Rename, tags);
            EXPECT_EQ(Neighbours(PlayedArtists(folder, false)), 6) << "run " << run;
        }
    }
}

// The artist is the tag as the tags mode reads it: blanks at either end and letter case do not
// make another artist.
TEST(SpreadRun, TheArtistIgnoresBlanksAndLetterCase) {
    RandomState = 17;
    TempFolder folder;
    WriteSongs(folder, {{"The Band", 3}, {"  the band ", 3}, {"THE BAND", 3}, {"Solo", 9}});
    for (int run = 0; run < 10; ++run) {
        SpreadRun(folder, RunOptions::Mode::Rename);
        std::vector<std::string> played = PlayedArtists(folder, false);
        for (std::string& artist : played) artist = artist == "Solo" ? "Solo" : "band";
        EXPECT_EQ(Neighbours(played), 0) << "run " << run;
    }
}

}  // namespace
