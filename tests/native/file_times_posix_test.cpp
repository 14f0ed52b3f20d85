// The date mode leaves no descriptor open on any outcome.
#include <gtest/gtest.h>

#include "native/open_descriptors.h"

#include "engine/file_times.h"
#include "file_state.h"

namespace {

TEST(DateModeOnPosix, EveryOutcomeClosesWhatItOpened) {
    file_state::InsideFolder inside;
    WriteFileBytes(inside.folder / u"a.mp3", "x");
    MakeFolder(inside.folder / u"folder.mp3");
    const int before = OpenDescriptors();
    ASSERT_GT(before, 0);
    RandomizeFileTimes(inside.run, u"a.mp3");
    RandomizeFileTimes(inside.run, u"folder.mp3");
    RandomizeFileTimes(inside.run, u"gone.mp3");
    EXPECT_EQ(OpenDescriptors(), before);
    const std::string log = inside.Log();
    EXPECT_EQ(log.rfind("a.mp3 - OK\r\nfolder.mp3 - FAILED (open file)\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("gone.mp3 - FAILED (change attributes)\r\n"), std::string::npos) << log;
}

}  // namespace
