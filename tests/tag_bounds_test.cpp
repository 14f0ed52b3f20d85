// What the tag readers hold and read follows what the two fields need, not what a file claims:
// each hostile layout, made byte by byte as it is read, still gives its Title and Artist while
// the readers hold less than 4 MB at once and read no more than the layout allows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "allocation_count.h"
#include "crafted_tag_file.h"
#include "hostile_layouts.h"
#include "tags/asf.h"
#include "tags/tag_fields.h"

namespace {

constexpr uint64_t kMostHeld = 4 * 1024 * 1024;

// The ASF layer is what the WMA reader uses where there is no runtime; it reads by path, so
// the layout goes to the layer itself.
void ReadLayout(const HostileLayout& layout, TagFile& file, TagFieldSet& fields) {
    std::memset(&fields, 0, sizeof fields);
    if (std::string(layout.extension) == "wma") ReadAsfTags(file, fields);
    else ReadTagsFromFile(file, &fields);
}

class HostileLayouts : public ::testing::TestWithParam<HostileLayout> {};

TEST_P(HostileLayouts, GiveTheirTagsWithBoundedMemoryAndReads) {
    const HostileLayout& layout = GetParam();
    CraftedTagFile crafted(layout.file);
    TagFieldSet fields;
    MarkAllocationPeak();
    ReadLayout(layout, crafted.file, fields);
    const uint64_t held = AllocationPeakSinceMark();
    EXPECT_EQ(std::u16string(fields.Title), layout.title);
    EXPECT_EQ(std::u16string(fields.Artist), layout.artist);
    EXPECT_LT(held, kMostHeld) << "bytes held at once";
    EXPECT_LE(crafted.reads, layout.maxReads) << "read calls";
    EXPECT_LE(crafted.bytesRead, layout.maxBytesRead) << "bytes read";
}

std::string LayoutName(const ::testing::TestParamInfo<HostileLayout>& info) {
    std::string name = std::string(info.param.name) + "_" + info.param.extension;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Readers, HostileLayouts, ::testing::ValuesIn(hostile::Layouts()), LayoutName);

// The count the bounds rest on sees what is held, in every build.
uint8_t* volatile kept;

TEST(AllocationCount, SeesTheMostHeldAtOnce) {
    MarkAllocationPeak();
    {
        std::unique_ptr<uint8_t[]> block(new uint8_t[5 * 1024 * 1024]);
        kept = block.get();
        kept[0] = 1;
    }
    std::unique_ptr<uint8_t[]> small(new uint8_t[100]);
    kept = small.get();
    EXPECT_GE(AllocationPeakSinceMark(), 5u * 1024 * 1024);
    EXPECT_LT(AllocationPeakSinceMark(), 6u * 1024 * 1024);
}

}  // namespace
