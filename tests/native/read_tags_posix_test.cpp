// ReadTags leaves no descriptor open, whichever reader ends the chain.
#include <gtest/gtest.h>

#include "native/open_descriptors.h"

#include "id3_fixture.h"
#include "tags/tag_fields.h"
#include "test_support.h"

namespace {

TEST(ReadTagsPosix, LeavesNoDescriptorOpen) {
    using namespace id3fixture;
    TempFolder folder;
    const Bytes files[] = {
        Tag(3, Frame("TIT2", Content(0, "Song"))) + Audio() + Trailer("", "Band"),
        Audio(),
        Bytes(),
        "fLaC" + Audio(),
        Bytes("\x30\x26\xB2\x75", 4) + Audio(),
    };
    int before = OpenDescriptors();
    ASSERT_GT(before, 0);
    int index = 0;
    for (const Bytes& bytes : files) {
        Text name = folder / (u"file" + Utf16(std::to_string(index++)) + u".mp3");
        WriteFileBytes(name, bytes);
        TagFieldSet fields;
        ReadTags(name.c_str(), &fields);
        EXPECT_EQ(OpenDescriptors(), before) << index;
    }
}

}  // namespace
