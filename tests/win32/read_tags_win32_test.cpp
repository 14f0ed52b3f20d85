// A file that another program holds open without read sharing gives two empty fields.
#include <windows.h>

#include <gtest/gtest.h>

#include "id3_fixture.h"
#include "tags/tag_fields.h"
#include "test_support.h"

namespace {

TEST(ReadTagsWin32, AFileLockedByAnotherProgramGivesEmptyFields) {
    using namespace id3fixture;
    TempFolder folder;
    Text name = folder / u"locked.mp3";
    // The file carries a tag in front and a trailer at the end, so empty fields cannot come from a
    // lack of tags.
    WriteFileBytes(name, Tag(3, Frame("TIT2", Content(0, "Song"))) + Audio() + Trailer("Old", "Band"));
    // Share mode 0 also shuts out later opens from the same process, so the test can play the
    // other program itself.
    HANDLE lock = CreateFileW(reinterpret_cast<LPCWSTR>(name.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    TagFieldSet fields;
    ReadTags(name.c_str(), &fields);
    CloseHandle(lock);
    EXPECT_EQ(fields.Title[0], 0);
    EXPECT_EQ(fields.Artist[0], 0);
    // With the lock gone the same file gives its title, taken from the front tag and not "Old"
    // from the trailer.
    ReadTags(name.c_str(), &fields);
    EXPECT_EQ(std::u16string(fields.Title), u"Song");
}

}  // namespace
