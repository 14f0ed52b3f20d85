// One contract over every reader: every fixture of every format, cut short at every length (a
// spread of lengths for larger ones), gives a clean result through the whole chain, never a
// crash, a hang or a read outside a block.
#include <gtest/gtest.h>

#include <vector>

#include "chain_run.h"
#include "fixture_files.h"

namespace {

// Every length up to 8 KB; beyond that the first and last 2 KB whole and a thousand between.
std::vector<size_t> CutLengths(size_t size) {
    std::vector<size_t> lengths;
    const size_t whole = 8192, edge = 2048, between = 1000;
    for (size_t n = 0; n <= size; ++n) {
        if (size > whole && n > edge && n < size - edge) {
            for (size_t k = 1; k < between; ++k) lengths.push_back(edge + (size - 2 * edge) * k / between);
            n = size - edge;
        }
        lengths.push_back(n);
    }
    return lengths;
}

// The WMA reader reads a file on disk, so its cuts are fewer.
std::vector<size_t> AsfCutLengths(size_t size) {
    std::vector<size_t> lengths;
    for (size_t k = 0; k <= 200; ++k) lengths.push_back(size * k / 200);
    return lengths;
}

TEST(TruncationContract, EveryFixtureCutAtEveryLengthGivesACleanResult) {
    std::vector<Text> files = FilesUnder(FixturesDir());
    ASSERT_FALSE(files.empty()) << "no fixtures found under " << Utf8(FixturesDir());
    TempFolder scratch;
    for (const Text& path : files) {
        const std::string bytes = ReadFileBytes(path);
        for (size_t n : IsAsfStart(bytes) ? AsfCutLengths(bytes.size()) : CutLengths(bytes.size())) {
            ASSERT_TRUE(CleanResult(RunChainOver(bytes.substr(0, n), scratch))) << FixtureName(path) << " cut at " << n;
        }
    }
}

TEST(TruncationContract, CutLengthsCoverSmallFilesWholly) {
    EXPECT_EQ(CutLengths(3), (std::vector<size_t>{0, 1, 2, 3}));
    std::vector<size_t> large = CutLengths(100000);
    EXPECT_EQ(large.front(), 0u);
    EXPECT_EQ(large.back(), 100000u);
    EXPECT_EQ(large.size(), 2 * 2049 + 999u);
    for (size_t k = 1; k < large.size(); ++k) EXPECT_LT(large[k - 1], large[k]);
}

}  // namespace
