// Full paths in the root directory, where the directory already ends with the separator, and
// the full paths that are opened by the bare name inside the current directory.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/posix_names.h"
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

// A path is opened relative to the current directory only when it names an entry right inside
// it; a sibling folder whose name starts the same, a subfolder, "." and ".." stay as they are.
TEST(PathsPosix, OnlyAFileRightInsideTheCurrentDirectoryIsOpenedByItsBareName) {
    Char saved[platform::kPathCapacity];
    ASSERT_GT(platform::GetCurrentDir(saved, platform::kPathCapacity), 0u);
    TempFolder folder;
    MakeFolder(folder / u"car");
    ASSERT_TRUE(platform::SetCurrentDir((folder / u"car").c_str()));
    // The directory as the system names it (the temporary folder's path may hold a link).
    Char current[platform::kPathCapacity];
    const Text car(current, platform::GetCurrentDir(current, platform::kPathCapacity));
    struct Case {
        Text path, expected;
    } cases[] = {
        {car + u"/a.mp3", u"a.mp3"},       {car + u"x/a.mp3", car + u"x/a.mp3"},
        {car + u"/sub/a.mp3", car + u"/sub/a.mp3"}, {car + u"/", car + u"/"},
        {car + u"/..", car + u"/.."},      {car + u"/.", car + u"/."},
        {u"a.mp3", u"a.mp3"},              {car + u"/../a.mp3", car + u"/../a.mp3"},
    };
    std::vector<Text> seen;
    for (const Case& c : cases) seen.push_back(platform::InsideCurrentDirectory(c.path.c_str()));
    ASSERT_TRUE(platform::SetCurrentDir(u"/"));
    const Text inRoot = platform::InsideCurrentDirectory(u"/a.mp3");
    platform::SetCurrentDir(saved);
    for (size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(Utf8(seen[k]), Utf8(cases[k].expected)) << Utf8(cases[k].path);
    EXPECT_EQ(Utf8(inRoot), "a.mp3");
}

}  // namespace
