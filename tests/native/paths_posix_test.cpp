// Full paths in the root directory, where the directory already ends with the separator.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "test_support.h"

namespace {

TEST(PathsPosix, InTheRootANameFollowsASingleSlash) {
    Char saved[platform::kPathCapacity], full[platform::kPathCapacity];
    ASSERT_GT(platform::GetCurrentDir(saved, platform::kPathCapacity), 0u);
    ASSERT_TRUE(platform::SetCurrentDir(u"/"));
    uint32_t bare = platform::FullPath(u"x.mp3", full, platform::kPathCapacity);
    Text bareText(full, bare);
    uint32_t parent = platform::FullPath(u"..", full, platform::kPathCapacity);
    Text parentText(full, parent);
    uint32_t dot = platform::FullPath(u".", full, platform::kPathCapacity);
    Text dotText(full, dot);
    Char tiny[4];
    uint32_t needed = platform::FullPath(u"x.mp3", tiny, 4);
    platform::SetCurrentDir(saved);
    EXPECT_EQ(Utf8(bareText), "/x.mp3");
    EXPECT_EQ(Utf8(parentText), "/");
    EXPECT_EQ(Utf8(dotText), "/");
    EXPECT_EQ(needed, 7u);
}

}  // namespace
