// The buffered file must answer every read and seek exactly as the system's file does.
#include "tags/buffered_file.h"

#include <gtest/gtest.h>

#include <string>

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

void ExpectSameAsSystem(size_t fileLength, const std::vector<Step>& steps) {
    TempFolder folder;
    Text path = folder / u"f.bin";
    WriteFileBytes(path, Pattern(fileLength));
    platform::FileHandle plain = platform::OpenForReading(path.c_str());
    uint64_t size = 0;
    platform::FileHandle handle = platform::OpenForReading(path.c_str(), &size);
    ASSERT_NE(plain, platform::kInvalidFile);
    EXPECT_EQ(size, fileLength);
    static BufferedFile buffered;
    TagFile file;
    ASSERT_TRUE(StartBufferedFile(handle, size, &buffered, &file));
    EXPECT_EQ(file.size, fileLength);
    int index = 0;
    for (const Step& step : steps) {
        if (step.seek) {
            EXPECT_EQ(FileSeek(file, step.offset, step.origin), platform::Seek(plain, step.offset, step.origin))
                << "step " << index;
        } else {
            std::string want(size_t(step.offset), '\0'), got(size_t(step.offset), '\0');
            int32_t expected = platform::Read(plain, &want[0], uint32_t(step.offset));
            int32_t actual = FileRead(file, &got[0], uint32_t(step.offset));
            EXPECT_EQ(actual, expected) << "step " << index;
            if (expected > 0) {
                EXPECT_EQ(got.substr(0, size_t(expected)), want.substr(0, size_t(expected))) << "step " << index;
            }
        }
        ++index;
    }
    platform::Close(plain);
    platform::Close(handle);
}

Step Seek(int64_t offset, SeekOrigin origin = SeekOrigin::Start) { return Step{true, offset, origin}; }
Step Read(int64_t count) { return Step{false, count, SeekOrigin::Start}; }

TEST(BufferedFile, AnswersAsTheSystemOnALargeFile) {
    ExpectSameAsSystem(10000, {
        Read(10), Seek(0), Read(8), Seek(0), Read(27), Read(4),          // probe reads at the start
        Seek(4090), Read(12),                                            // across the end of the head
        Seek(0, SeekOrigin::Current), Read(5000),                        // beyond it
        Seek(-128, SeekOrigin::End), Read(128), Read(16),                // the last bytes, then the end
        Seek(20000), Read(4), Seek(-1), Seek(-5, SeekOrigin::Current),   // past the end; before the start
        Seek(4096), Read(1), Seek(-3, SeekOrigin::Current), Read(6),
    });
}

TEST(BufferedFile, AnswersAsTheSystemOnFilesThatFitTheHead) {
    for (size_t length : {size_t(0), size_t(1), size_t(127), size_t(4095), size_t(4096)}) {
        SCOPED_TRACE(length);
        ExpectSameAsSystem(length, {
            Read(10), Seek(-128, SeekOrigin::End), Read(128), Seek(0), Read(5000), Read(1),
            Seek(length + 10), Read(3), Seek(-1, SeekOrigin::End), Read(2),
        });
    }
}

// The last bytes are read in one piece when first asked for: reads into them, across their
// start, past the end and back again answer as the system does, also when the tail and the
// head meet.
TEST(BufferedFile, AnswersAsTheSystemAroundTheTail) {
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

}  // namespace
