// ReadTags over the hostile layouts written as sparse files: the real file, read through its
// window (an ASF file through its layer, by its path), holds under 4 MB whatever the file
// claims and still gives its Title and Artist.
#include <gtest/gtest.h>

#include <string>

#include "allocation_count.h"
#include "hostile_layouts.h"
#include "native/sparse_file.h"
#include "tags/tag_fields.h"
#include "test_support.h"

namespace {

constexpr uint64_t kMostHeld = 4 * 1024 * 1024;

TEST(TagBoundsPosix, SparseFilesGiveTheirTagsWithBoundedMemory) {
    TempFolder folder;
    int read = 0;
    for (const HostileLayout& layout : hostile::Layouts()) {
        // The walks over 50 MB of tiny structures are no sparse files, and stay out.
        if (std::string(layout.group) == "tiny") continue;
        SCOPED_TRACE(std::string(layout.name) + "." + layout.extension);
        const Text path = folder / Utf16(std::string(layout.name) + "." + layout.extension);
        ASSERT_TRUE(WriteSparseFile(Utf8(path), layout.file));
        TagFieldSet fields;
        MarkAllocationPeak();
        ReadTags(path.c_str(), &fields);
        EXPECT_LT(AllocationPeakSinceMark(), kMostHeld);
        EXPECT_EQ(std::u16string(fields.Title), layout.title);
        EXPECT_EQ(std::u16string(fields.Artist), layout.artist);
        ++read;
    }
    EXPECT_GE(read, 10);
}

}  // namespace
