// The replay driver of the fuzz target: every kept finding and every seed of the corpus goes
// through the chain as the fuzzer feeds it, in the GCC build, under the sanitizers and Wine.
#include <gtest/gtest.h>

#include "chain_run.h"
#include "fixture_files.h"

namespace {

TEST(FuzzReplay, EveryFindingAndSeedGivesACleanResult) {
    std::vector<Text> files = FilesUnder(FixturesDir());
    ASSERT_FALSE(files.empty()) << "no fixtures found under " << Utf8(FixturesDir());
    TempFolder scratch;
    for (const Text& path : files) {
        EXPECT_TRUE(CleanResult(RunChainOver(ReadFileBytes(path), scratch))) << FixtureName(path);
    }
}

}  // namespace
