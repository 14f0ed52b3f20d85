// The POSIX edge's name conversions at the limits of their buffers: a name fits with its
// terminator or is refused whole, and every byte crosses back as it came.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/posix_names.h"
#include "test_support.h"

namespace {

struct FromBytesCase {
    const char* bytes;
    uint32_t capacity;
    bool fits;
    Text units;  // what the buffer holds when it fits
};

TEST(PosixNames, BytesFitWithTheirTerminatorOrNotAtAll) {
    const FromBytesCase cases[] = {
        {"", 0, false, u""},
        {"", 1, true, u""},
        {"a", 1, false, u""},
        {"a", 2, true, u"a"},
        {"abc", 3, false, u""},
        {"abc", 4, true, u"abc"},
        {"\xD0\x96x", 2, false, u""},           // two bytes, one unit, then one more
        {"\xD0\x96x", 3, true, u"\u0416x"},
        {"\xF0\x9F\x8E\xB5", 2, false, u""},    // one character in two units
        {"\xF0\x9F\x8E\xB5", 3, true, u"\U0001F3B5"},
        {"a\xFF", 3, true, u"a\xDCFF"},         // a byte that is no UTF-8, escaped
        {"\xC3", 2, true, u"\xDCC3"},           // a sequence cut short
        {"\xC3(", 3, true, u"\xDCC3("},
    };
    for (const FromBytesCase& c : cases) {
        Char buffer[8];
        for (Char& unit : buffer) unit = u'#';
        uint32_t length = 99;
        bool fits = platform::FromUtf8(c.bytes, buffer, c.capacity, &length);
        EXPECT_EQ(fits, c.fits) << c.bytes << " in " << c.capacity;
        // Nothing is written past the capacity, fitting or not.
        for (uint32_t k = c.capacity; k < 8; ++k) EXPECT_EQ(buffer[k], u'#') << c.bytes << " in " << c.capacity;
        if (!fits || !c.fits) continue;
        EXPECT_EQ(Text(buffer), c.units);
        EXPECT_EQ(length, c.units.size());
    }
}

TEST(PosixNames, EveryNameCrossesBackToItsOwnBytes) {
    const std::string names[] = {"plain.mp3", "\xD0\x96\xD1\x83\xD0\xBA.flac", "\xF0\x9F\x8E\xB5.ogg",
                                 "latin1 \xE9t\xE9.mp3", "\xC3", "a\xED\xA0\x80z", "\xFF\xFE.wav"};
    for (const std::string& name : names) {
        Char units[platform::kPathCapacity];
        ASSERT_TRUE(platform::FromUtf8(name.c_str(), units, platform::kPathCapacity)) << name;
        platform::SystemName back;
        ASSERT_TRUE(platform::ToSystemName(units, &back)) << name;
        EXPECT_EQ(std::string(back.bytes), name);
        EXPECT_EQ(platform::ToUtf8(units), name);
    }
}

TEST(PosixNames, ASystemNameHoldsItsBytesAndTheTerminatorOrIsRefused) {
    const uint32_t room = sizeof(platform::SystemName::bytes) - 1;
    for (uint32_t length : {room - 1, room, room + 1}) {
        Text text(length, u'a');
        platform::SystemName name;
        errno = 0;
        bool fits = platform::ToSystemName(text.c_str(), &name);
        EXPECT_EQ(fits, length <= room) << length;
        if (fits) EXPECT_EQ(std::string(name.bytes), std::string(length, 'a'));
        else EXPECT_EQ(errno, ENAMETOOLONG);
    }
    // A character of two bytes that would end past the room is not cut in two.
    Text text(room - 1, u'a');
    text += u'\u0416';
    platform::SystemName name;
    EXPECT_FALSE(platform::ToSystemName(text.c_str(), &name));
    EXPECT_EQ(std::string(name.bytes), std::string(room - 1, 'a'));
}

}  // namespace
