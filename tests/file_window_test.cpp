// The window over a real file must answer every read and seek exactly as the system's file
// does, whether it was started with the file's head (as ReadTags starts it) or not.
#include "tags/file_window.h"

#include <gtest/gtest.h>

#include <string>

#include "crafted_tag_file.h"
#include "fixture_files.h"
#include "tags/handle_file.h"
#include "tags/tag_chain.h"
#include "test_support.h"

namespace {

using platform::SeekOrigin;

struct Step {
    bool seek;
    int64_t offset;  // seek: the offset; read: the count
    SeekOrigin origin;
};

std::string Pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = char(i * 7 % 251);
    return bytes;
}

// The window's answer to a seek, in the system's terms: the new position, or -1.
int64_t SeekWindow(FileWindow& window, int64_t offset, SeekOrigin origin) {
    int64_t base = origin == SeekOrigin::Start     ? 0
                   : origin == SeekOrigin::Current ? int64_t(window.position)
                                                   : int64_t(window.file.size);
    // A position before the start is a negative offset, as the system takes it.
    return SeekTo(window, uint64_t(base + offset)) ? int64_t(window.position) : -1;
}

void ExpectSameAsSystem(size_t fileLength, const std::vector<Step>& steps) {
    TempFolder folder;
    Text path = folder / u"f.bin";
    WriteFileBytes(path, Pattern(fileLength));
    for (bool started : {true, false}) {
        SCOPED_TRACE(started ? "started with the head" : "not started");
        platform::FileHandle plain = platform::OpenForReading(path.c_str());
        uint64_t size = 0;
        platform::OwnedFile handle(platform::OpenForReading(path.c_str(), &size));
        ASSERT_NE(plain, platform::kInvalidFile);
        EXPECT_EQ(size, fileLength);
        const platform::FileHandle opened = handle.get();
        TagFile file = HandleTagFile(&opened, size);
        FileWindow window(file);
        if (started) {
            ASSERT_TRUE(StartWindow(window));
        }
        EXPECT_EQ(file.size, fileLength);
        int index = 0;
        for (const Step& step : steps) {
            if (step.seek) {
                EXPECT_EQ(SeekWindow(window, step.offset, step.origin), platform::Seek(plain, step.offset, step.origin))
                    << "step " << index;
            } else {
                std::string want(size_t(step.offset), '\0'), got(size_t(step.offset), '\0');
                int32_t expected = platform::Read(plain, &want[0], uint32_t(step.offset));
                int32_t actual = ReadUpTo(window, &got[0], uint32_t(step.offset));
                EXPECT_EQ(actual, expected) << "step " << index;
                if (expected > 0) {
                    EXPECT_EQ(got.substr(0, size_t(expected)), want.substr(0, size_t(expected))) << "step " << index;
                }
            }
            ++index;
        }
        platform::Close(plain);
    }
}

Step Seek(int64_t offset, SeekOrigin origin = SeekOrigin::Start) { return Step{true, offset, origin}; }
Step Read(int64_t count) { return Step{false, count, SeekOrigin::Start}; }

TEST(FileWindow, AnswersAsTheSystemOnALargeFile) {
    ExpectSameAsSystem(10000, {
        Read(10), Seek(0), Read(8), Seek(0), Read(27), Read(4),          // probe reads at the start
        Seek(4090), Read(12),                                            // across the end of the head
        Seek(0, SeekOrigin::Current), Read(5000),                        // beyond it
        Seek(-128, SeekOrigin::End), Read(128), Read(16),                // the last bytes, then the end
        Seek(20000), Read(4), Seek(-1), Seek(-5, SeekOrigin::Current),   // past the end; before the start
        Seek(4096), Read(1), Seek(-3, SeekOrigin::Current), Read(6),
    });
}

TEST(FileWindow, AnswersAsTheSystemOnFilesThatFitTheHead) {
    for (size_t length : {size_t(0), size_t(1), size_t(127), size_t(4095), size_t(4096)}) {
        SCOPED_TRACE(length);
        ExpectSameAsSystem(length, {
            Read(10), Seek(-128, SeekOrigin::End), Read(128), Seek(0), Read(5000), Read(1),
            Seek(length + 10), Read(3), Seek(-1, SeekOrigin::End), Read(2),
        });
    }
}

// Reads into the last bytes, across the head's end, past the end of the file and back again
// answer as the system does, also where the file's last bytes and its head meet.
TEST(FileWindow, AnswersAsTheSystemAroundTheTail) {
    for (size_t length : {size_t(4097), size_t(4100), size_t(4224), size_t(4225), size_t(4300), size_t(10000)}) {
        SCOPED_TRACE(length);
        ExpectSameAsSystem(length, {
            Seek(-1, SeekOrigin::End), Read(4), Seek(-128, SeekOrigin::End), Read(64), Read(64), Read(1),
            Seek(-200, SeekOrigin::End), Read(150), Seek(-130, SeekOrigin::End), Read(2), Read(200),
            Seek(4095), Read(300), Seek(-32, SeekOrigin::End), Read(32), Seek(0), Read(4096), Read(4096),
            Seek(length), Read(1), Seek(length + 5), Read(1), Seek(-129, SeekOrigin::End), Read(129),
        });
    }
}

void LeaveOpen(TagFile&) {}

// Every probe and reader of the chain is served from the head that ReadTags reads first: a
// music file that fits it costs one read call, whatever the chain looks at (the file's end
// included), so the window must not give up its head for a read that finds nothing.
TEST(FileWindow, AChainOverAFileThatFitsItsHeadReadsOnce) {
    int files = 0;
    for (const Text& path : FilesUnder(FixturesDir())) {
        const std::string name = FixtureName(path);
        if (name.find("fuzz") != std::string::npos || name.find(".tsv") != std::string::npos) continue;
        SCOPED_TRACE(name);
        CraftedFile content;
        Append(content, ReadFileBytes(path));
        ASSERT_LE(content.size, kHeadSize);
        CraftedTagFile crafted(content);
        FileWindow window(crafted.file);
        ASSERT_TRUE(StartWindow(window));
        TagFieldSet fields;
        RunTagChain(window, kTagChain, kTagChainLength, LeaveOpen, fields);
        EXPECT_EQ(crafted.reads, 1u);
        ++files;
    }
    EXPECT_GE(files, 30);
}

}  // namespace
