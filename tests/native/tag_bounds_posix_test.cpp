// ReadTags over the hostile layouts written as sparse files: the real file, read through the
// buffered file (an ASF file through its layer, by its path), holds under 4 MB whatever the file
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

// Bytes that are not holes: the walks over 50 MB of tiny structures have many, and stay out.
uint64_t PieceBytes(const CraftedFile& file) {
    uint64_t bytes = 0;
    for (const CraftedPiece& piece : file.pieces) bytes += piece.bytes.size() * piece.times;
    return bytes;
}

TEST(TagBoundsPosix, SparseFilesGiveTheirTagsWithBoundedMemory) {
    TempFolder folder;
    int read = 0;
    for (const HostileLayout& layout : hostile::Layouts()) {
        if (PieceBytes(layout.file) > 1024 * 1024) continue;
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
