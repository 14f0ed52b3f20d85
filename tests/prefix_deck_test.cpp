// The prefixes of the consoles' runs: distinct within a folder, in a uniformly random order.
#include "engine/prefix_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/batch_run.h"
#include "ui/control_ids.h"
#include "engine/random_source.h"
#include "test_support.h"

namespace {

TEST(PrefixDeck, GivesEveryPrefixOnceBeforeAnyComesAgain) {
    RandomState = 12345;
    PrefixDeck deck;
    for (int round = 0; round < 2; ++round) {
        std::vector<uint32_t> drawn;
        for (uint32_t k = 0; k < PrefixDeck::kPrefixes; ++k) drawn.push_back(deck.Draw());
        std::vector<uint32_t> sorted = drawn;
        std::sort(sorted.begin(), sorted.end());
        for (uint32_t k = 0; k < PrefixDeck::kPrefixes; ++k) ASSERT_EQ(sorted[k], k) << "round " << round;
        // A shuffle, not the prefixes in their order.
        EXPECT_NE(drawn, sorted);
    }
}

TEST(RandomBelow, StaysBelowItsBoundAndReachesEveryValue) {
    RandomState = 7;
    for (uint32_t n : {1u, 2u, 3u, 7u, 9999u, 10000u, 100000u}) {
        std::set<uint32_t> seen;
        for (int k = 0; k < 3000; ++k) {
            const uint32_t value = RandomBelow(n);
            ASSERT_LT(value, n);
            seen.insert(value);
        }
        if (n <= 7) {
            EXPECT_EQ(seen.size(), n);
        }
    }
}

// The settings of a console run: distinct prefixes, nothing else beyond the window's defaults.
RunResult ConsoleRun(const TempFolder& folder, RecordingHost& recorder) {
    recorder.checked = {{IDC_MODE_RENAME, true}, {IDC_SEP_MINUS, true}};
    RunSettings settings;
    settings.distinctPrefixes = true;
    RunHost host = recorder.host();
    return BatchRun(host, folder.path.c_str(), settings);
}

uint32_t Prefix(const Text& name) { return uint32_t(std::stoul(Utf8(name.substr(0, 4)))); }

// A folder of a few hundred files: one independent draw a file gives two files the same prefix
// in almost every run (and tied files keep their old order); the console's run never does.
TEST(DistinctPrefixes, NoTwoFilesOfAConsoleRunShareAPrefix) {
    RandomState = 4242;
    TempFolder folder;
    for (int k = 0; k < 400; ++k) WriteFileBytes(folder / (u"Song " + Utf16(std::to_string(k)) + u".mp3"), "x");
    for (int run = 0; run < 3; ++run) {
        RecordingHost recorder;
        ConsoleRun(folder, recorder);
        std::set<uint32_t> prefixes;
        for (const Text& name : ListFolder(folder.path)) prefixes.insert(Prefix(name));
        EXPECT_EQ(prefixes.size(), 400u) << "run " << run;
    }
}

// Every order of a small folder is equally likely: 1,800 runs over three files, the order their
// new names give counted, and Pearson's chi-square of the six counts against 300 each within
// what chance gives in all but one of 1,000 tries (20.52 for five degrees of freedom). The seed
// is fixed, so the outcome is the same every time.
TEST(DistinctPrefixes, EveryOrderOfASmallFolderIsEquallyLikely) {
    RandomState = 20270103;
    TempFolder folder;
    for (const char16_t* name : {u"a.mp3", u"b.mp3", u"c.mp3"}) WriteFileBytes(folder / name, "x");
    std::map<std::string, int> orders;
    const int runs = 1800;
    for (int run = 0; run < runs; ++run) {
        RecordingHost recorder;
        ConsoleRun(folder, recorder);
        std::vector<Text> names = ListFolder(folder.path);
        std::sort(names.begin(), names.end());
        std::string order;
        for (const Text& name : names) order += Utf8(name.substr(name.size() - 5, 1));
        ++orders[order];
    }
    ASSERT_EQ(orders.size(), 6u);
    const double expected = runs / 6.0;
    double chiSquare = 0;
    for (const auto& entry : orders) chiSquare += (entry.second - expected) * (entry.second - expected) / expected;
    EXPECT_LT(chiSquare, 20.52);
}

}  // namespace
