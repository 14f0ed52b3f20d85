// The order that spreads each artist's songs apart.
#include "engine/spread_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/random_source.h"

namespace {

// n songs of artist a, appended.
void Add(std::vector<uint32_t>& artists, uint32_t artist, int n) { artists.insert(artists.end(), size_t(n), artist); }

bool IsOrderOfEverySong(const std::vector<uint32_t>& order, size_t songs) {
    std::vector<uint32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k = 0; k < songs; ++k)
        if (sorted.size() != songs || sorted[k] != k) return false;
    return true;
}

TEST(SpreadOrder, NoTwoSongsOfOneArtistMeetWhereTheMixAllowsIt) {
    RandomState = 31;
    const struct {
        const char* mix;
        std::vector<std::pair<uint32_t, int>> artists;  // artist, songs
    } cases[] = {
        {"20 of one, 10 of two others", {{1, 20}, {2, 10}, {3, 10}}},
        {"half and one more of one artist", {{1, 6}, {2, 5}}},
        {"many artists of two songs", {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}},
        {"one song each", {{1, 1}, {2, 1}, {3, 1}}},
        {"one song", {{1, 1}}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> artists;
        for (const auto& [artist, songs] : c.artists) Add(artists, artist, songs);
        ASSERT_EQ(FewestSameArtistNeighbours(artists), 0u) << c.mix;
        for (int run = 0; run < 200; ++run) {
            const std::vector<uint32_t> order = SpreadOrder(artists);
            ASSERT_TRUE(IsOrderOfEverySong(order, artists.size())) << c.mix;
            ASSERT_EQ(SameArtistNeighbours(artists, order), 0u) << c.mix << ", run " << run;
        }
    }
}

// One artist with most of the songs: its songs part only where others stand between them, and
// the order has no more neighbours alike than that.
TEST(SpreadOrder, OneArtistWithMostSongsMeetsItselfNoMoreThanItMust) {
    RandomState = 77;
    const struct {
        int most, others;
        uint32_t fewest;
    } cases[] = {{10, 3, 6}, {5, 0, 4}, {4, 2, 1}, {30, 1, 28}};
    for (const auto& c : cases) {
        std::vector<uint32_t> artists;
        Add(artists, 1, c.most);
        for (int k = 0; k < c.others; ++k) Add(artists, 10 + uint32_t(k), 1);
        ASSERT_EQ(FewestSameArtistNeighbours(artists), c.fewest);
        for (int run = 0; run < 100; ++run) {
            const std::vector<uint32_t> order = SpreadOrder(artists);
            ASSERT_TRUE(IsOrderOfEverySong(order, artists.size()));
            ASSERT_EQ(SameArtistNeighbours(artists, order), c.fewest) << c.most << "/" << c.others;
        }
    }
}

// Every order that meets the rule is about equally likely: two songs each of artists A and B and
// one of C (songs 0 1 | 2 3 | 4) have 48 orders without neighbours alike; 4,800 draws are
// counted and Pearson's chi-square against 100 each stays within what chance gives in all but
// one of 1,000 tries (79.1 for 47 degrees of freedom). The seed is fixed: the same outcome every time.
TEST(SpreadOrder, EveryOrderThatMeetsTheRuleIsAboutEquallyLikely) {
    RandomState = 424242;
    const std::vector<uint32_t> artists = {1, 1, 2, 2, 3};
    std::vector<uint32_t> every = {0, 1, 2, 3, 4};
    size_t valid = 0;
    do valid += SameArtistNeighbours(artists, every) == 0 ? 1 : 0;
    while (std::next_permutation(every.begin(), every.end()));
    ASSERT_EQ(valid, 48u);
    std::map<std::vector<uint32_t>, int> seen;
    const int draws = 4800;
    for (int k = 0; k < draws; ++k) ++seen[SpreadOrder(artists)];
    ASSERT_EQ(seen.size(), valid);
    const double expected = double(draws) / double(valid);
    double chiSquare = 0;
    for (const auto& entry : seen) chiSquare += (entry.second - expected) * (entry.second - expected) / expected;
    EXPECT_LT(chiSquare, 79.1);
}

}  // namespace
