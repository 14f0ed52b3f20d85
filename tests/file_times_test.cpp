#include "engine/file_times.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/batch_run.h"
#include "ui/control_ids.h"
#include "engine/random_source.h"
#include "file_state.h"
#include "test_support.h"

namespace {

constexpr uint64_t kStep = uint64_t(1) << 32;  // 429.4967296 seconds

// A RandomState from which the next NextRandom returns r (0 to 99999): the next state is r
// itself (100000 for 0), stepped back by the inverse of 16807 modulo 2^31 - 1.
uint32_t StateForNextRandom(uint32_t r) {
    const uint64_t modulus = 2147483647u, inverse = 1407677000u;
    uint64_t next = r == 0 ? 100000 : r;
    return uint32_t(next * inverse % modulus);
}

// FILETIME units of a UTC calendar time (days counted from the civil calendar, 1601 onwards).
uint64_t Utc(int year, int month, int day, int hour, int minute, int second, uint32_t units) {
    year -= month <= 2;
    const int era = year / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysSince1970 = int64_t(era) * 146097 + doe - 719468;
    const int64_t daysSince1601 = daysSince1970 + 134774;
    return uint64_t(((daysSince1601 * 24 + hour) * 60 + minute) * 60 + second) * 10000000u + units;
}

uint64_t Units(const platform::FileTime& t) { return uint64_t(t.high) << 32 | t.low; }

// The access and write times (and on Windows the creation time) all equal expected.
void ExpectTimes(const Text& path, uint64_t expected) {
    file_state::Times times{};
    ASSERT_TRUE(file_state::ReadTimes(path, &times)) << Utf8(path);
    EXPECT_EQ(times.write, expected) << Utf8(path);
    EXPECT_EQ(times.access, expected) << Utf8(path);
    if (times.hasCreation) {
        EXPECT_EQ(times.creation, expected) << Utf8(path);
    }
}

// Calls RandomizeFileTimes directly, inside the folder, with a recording host.
class RandomizeFileTimesTest : public ::testing::Test {
protected:
    file_state::InsideFolder inside_;
    const TempFolder& folder_ = inside_.folder;
    RecordingHost& recorder_ = inside_.recorder;
    RunState& run_ = inside_.run;
    platform::FileTime& BaseTime = run_.BaseTime;
    std::string Log() const { return inside_.Log(); }
};

TEST_F(RandomizeFileTimesTest, WorkedExamplesFromTheFirstOfJuly2024) {
    struct Case {
        uint32_t r;
        uint64_t expected;
    };
    const Case cases[] = {
        {1, Utc(2024, 7, 1, 0, 7, 9, 4967296)},
        {50000, Utc(2025, 3, 6, 13, 13, 56, 4800000)},
        {99999, Utc(2025, 11, 10, 2, 20, 43, 4632704)},
        {0, Utc(2024, 7, 1, 0, 0, 0, 0)},
    };
    ASSERT_EQ(Utc(2024, 7, 1, 0, 0, 0, 0), 133642656000000000u);
    for (const Case& c : cases) {
        BaseTime = platform::FileTime{uint32_t(133642656000000000u), uint32_t(133642656000000000u >> 32)};
        WriteFileBytes(folder_ / u"song.mp3", "x");
        RandomState = StateForNextRandom(c.r);
        recorder_.log.clear();
        RandomizeFileTimes(run_, u"song.mp3");
        EXPECT_EQ(Log(), "song.mp3 - OK\r\n");
        ExpectTimes(folder_ / u"song.mp3", c.expected);
    }
    EXPECT_EQ(run_.counts.successCount, 4u);
    EXPECT_EQ(run_.counts.errorCount, 0u);
}

TEST_F(RandomizeFileTimesTest, TwoFilesThatDrawTheSameNumberGetTheSameTimes) {
    BaseTime = platform::FileTime{0x89ABCDEFu, 0x01DB0000u};
    for (const char16_t* name : {u"a.mp3", u"b.mp3"}) {
        WriteFileBytes(folder_ / name, "x");
        RandomState = StateForNextRandom(777);
        RandomizeFileTimes(run_, name);
    }
    const uint64_t expected = Units(BaseTime) + 777 * kStep;
    ExpectTimes(folder_ / u"a.mp3", expected);
    ExpectTimes(folder_ / u"b.mp3", expected);
}

TEST_F(RandomizeFileTimesTest, AMissingFileFailsAtItsMarksWithoutDrawingANumber) {
    RandomState = 12345;
    RandomizeFileTimes(run_, u"gone.mp3");
    const std::string log = Log();
    EXPECT_EQ(log.rfind("gone.mp3 - FAILED (change attributes)\r\n  ERROR: ", 0), 0u) << log;
    EXPECT_GT(log.size(), std::string("gone.mp3 - FAILED (change attributes)\r\n  ERROR: \r\n").size()) << log;
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    EXPECT_EQ(RandomState, 12345u);
    EXPECT_EQ(run_.counts.errorCount, 1u);
    EXPECT_EQ(run_.counts.successCount, 0u);
}

TEST_F(RandomizeFileTimesTest, WhatCannotBeOpenedForWritingFailsAtTheOpenWithoutDrawingANumber) {
    // A folder has marks that can be cleared but is never opened as a file.
    MakeFolder(folder_ / u"folder.mp3");
    RandomState = 12345;
    RandomizeFileTimes(run_, u"folder.mp3");
    const std::string log = Log();
    EXPECT_EQ(log.rfind("folder.mp3 - FAILED (open file)\r\n  ERROR: ", 0), 0u) << log;
    EXPECT_EQ(RandomState, 12345u);
    EXPECT_EQ(run_.counts.errorCount, 1u);
}

TEST_F(RandomizeFileTimesTest, AReadOnlyFileGetsItsTimesAndLosesItsMark) {
    BaseTime = platform::FileTime{0x00000001u, 0x01DB1234u};
    WriteFileBytes(folder_ / u"x.wav", "x");
    SetReadOnly(folder_ / u"x.wav", true);
    ASSERT_TRUE(IsReadOnly(folder_ / u"x.wav"));
    RandomState = StateForNextRandom(4242);
    RandomizeFileTimes(run_, u"x.wav");
    EXPECT_EQ(Log(), "x.wav - OK\r\n");
    EXPECT_FALSE(IsReadOnly(folder_ / u"x.wav"));
    ExpectTimes(folder_ / u"x.wav", Units(BaseTime) + 4242 * kStep);
}

// A whole run in the date mode: names unchanged, every file on the grid of 2^32-unit steps from
// the run's BaseTime, with the numbers drawn in the order of the report.
TEST(DateMode, EveryFileOfARunLiesOnTheGridFromBaseTime) {
    TempFolder folder;
    const std::vector<Text> names = {u"a.mp3", u"b.flac", u"c.ogg", u"d.wav", u"e.m4a"};
    for (const Text& name : names) WriteFileBytes(folder / name, "x");
    RecordingHost recorder;
    recorder.checked = {{IDC_MODE_DATES, true}};
    RandomState = 987654321;
    const uint32_t seed = RandomState;
    const platform::FileTime before = platform::CurrentUtcTime();
    RunOver(folder.path, recorder);
    const platform::FileTime after = platform::CurrentUtcTime();

    EXPECT_EQ(ListFolder(folder.path), names);
    ASSERT_EQ(recorder.log.size(), names.size() + 1);
    EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 5 files, errors: 0\r\n");

    // The run's BaseTime, taken between the two clock readings, is each file's time less the
    // steps of the number it drew; it is the same for every file.
    RandomState = seed;
    uint64_t baseTime = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const Text& entry = recorder.log[i];
        ASSERT_GT(entry.size(), 7u);
        ASSERT_EQ(entry.substr(entry.size() - 7), u" - OK\r\n") << Utf8(entry);
        const Text name = entry.substr(0, entry.size() - 7);
        const uint32_t r = NextRandom();
        file_state::Times times{};
        ASSERT_TRUE(file_state::ReadTimes(folder / name, &times));
        if (i == 0) baseTime = times.write - r * kStep;
        ExpectTimes(folder / name, baseTime + r * kStep);
    }
    EXPECT_GE(baseTime, Units(before));
    EXPECT_LE(baseTime, Units(after));
}

TEST(DateMode, AFailedFileIsCountedAndTheRunGoesOn) {
    TempFolder folder;
    WriteFileBytes(folder / u"a.mp3", "x");
    WriteFileBytes(folder / u"b.mp3", "x");
    intptr_t block = file_state::BlockFile(folder / u"b.mp3");
    ASSERT_NE(block, 0);
    RecordingHost recorder;
    recorder.checked = {{IDC_MODE_DATES, true}};
    RunOver(folder.path, recorder);
    file_state::UnblockFile(block);
    const std::string log = Utf8(recorder.LogText());
    EXPECT_NE(log.find("a.mp3 - OK\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("b.mp3 - FAILED ("), std::string::npos) << log;
    EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 1 files, errors: 1\r\n");
}

}  // namespace
