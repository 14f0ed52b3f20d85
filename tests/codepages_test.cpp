// The same tables run against the portable converters (native build) and the system's own
// (Windows build under Wine), so both builds turn the same bytes into the same text.
#include "platform/codepages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Units = std::u16string;
using Bytes = std::string;

Units FromUtf8(const Bytes& bytes) {
    auto data = reinterpret_cast<const uint8_t*>(bytes.data());
    uint32_t needed = codepages::Utf8ToUtf16(data, uint32_t(bytes.size()), nullptr, 0);
    Units out(needed, u'\0');
    uint32_t written = codepages::Utf8ToUtf16(data, uint32_t(bytes.size()), &out[0], needed);
    EXPECT_EQ(written, needed) << "the count asked for must be the count written";
    return out.substr(0, written);
}

Units FromCp1251(const Bytes& bytes) {
    Units out(bytes.size() + 4, u'\0');
    uint32_t written = codepages::Cp1251ToUtf16(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                uint32_t(bytes.size()), &out[0], uint32_t(out.size()));
    return out.substr(0, written);
}

Bytes ToCp1251(const Units& text) {
    Bytes out(text.size() + 4, '\0');
    uint32_t written = codepages::Utf16ToCp1251(text.data(), uint32_t(text.size()),
                                                reinterpret_cast<uint8_t*>(&out[0]), uint32_t(out.size()));
    return out.substr(0, written);
}

std::string Hex(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

const Char R = 0xFFFD;

struct Utf8Case {
    Bytes bytes;
    Units text;
};

// Where Windows puts U+FFFD: once per byte that starts nothing; once for a lead and the
// continuation bytes before the first one that does not fit; once for a sequence the end of
// the input cuts short, with everything after its lead.
const std::vector<Utf8Case> kUtf8Cases = {
    {"A", u"A"},
    {Bytes("A\0B", 3), Units(u"A\0B", 3)},
    {"\xC2\x80", u"\u0080"},
    {"\xDF\xBF", u"\u07FF"},
    {"\xE0\xA0\x80", u"\u0800"},
    {"\xE2\x82\xAC", u"\u20AC"},
    {"\xED\x9F\xBF", u"\uD7FF"},
    {"\xEE\x80\x80", u"\uE000"},
    {"\xEF\xBF\xBE", u"\uFFFE"},
    {"\xEF\xBF\xBF", u"\uFFFF"},
    {"\xEF\xBB\xBF" "A", u"\uFEFFA"},  // a byte-order mark is kept
    {"\xF0\x90\x80\x80", u"\U00010000"},
    {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"\xD0\x9F\xD1\x80\xD0\xB8", u"\u041F\u0440\u0438"},
    // continuation bytes without a lead
    {"\x80", {R}},
    {"\xBF", {R}},
    {"\x80\x80\x80", {R, R, R}},
    // overlong two-byte leads start nothing
    {"\xC0\x80", {R, R}},
    {"\xC1\xBF", {R, R}},
    {"\xC0", {R}},
    // overlong three- and four-byte forms: lead and second byte together, then each byte
    {"\xE0\x80\x80", {R, R}},
    {"\xE0\x9F\xBF", {R, R}},
    {"\xE0\x80\x80\x80", {R, R, R}},
    {"\xE0\x80" "A", {R, u'A'}},
    {"\xF0\x80\x80\x80", {R, R, R}},
    {"\xF0\x8F\xBF\xBF", {R, R, R}},
    {"\xF0\x80\x80" "A", {R, R, u'A'}},
    // surrogates encoded in UTF-8, alone and as a pair
    {"\xED\xA0\x80", {R, R}},
    {"\xED\xBF\xBF", {R, R}},
    {"\xED\xA0\x80" "A", {R, R, u'A'}},
    {"\xED\xA0\x80\xED\xB0\x80", {R, R, R, R}},
    // above U+10FFFF
    {"\xF4\x90\x80\x80", {R, R, R}},
    // F5 to FF start nothing, nor do the old five- and six-byte leads
    {"\xF5\x80\x80\x80", {R, R, R, R}},
    {"\xF7\xBF\xBF\xBF", {R, R, R, R}},
    {"\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
    {"\xFC\x84\x80\x80\x80\x80", {R, R, R, R, R, R}},
    {"\xFC\x80", {R, R}},
    {"\xFE", {R}},
    {"\xFF", {R}},
    // a lead followed by a byte that does not continue it
    {"\xC2" "A", {R, u'A'}},
    {"\xC2\xC2\x80", {R, u'\u0080'}},
    {"\xE1\x80" "A", {R, u'A'}},
    {"\xE2\x82" "A", {R, u'A'}},
    {"\xF0\x90\x80" "A", {R, u'A'}},
    {"\xF0\x90\xC0\x80\x80", {R, R, R, R}},
    {Bytes("\xC2\0", 2), Units({R, 0})},
    // sequences cut short by the end of the input: one U+FFFD for the rest
    {"\xC2", {R}},
    {"\xE0", {R}},
    {"\xF0", {R}},
    {"\xE0\xA0", {R}},
    {"\xE0\x80", {R}},
    {"\xED\xA0", {R}},
    {"\xE2\x82", {R}},
    {"\xF0\x90", {R}},
    {"\xF4\x90", {R}},
    {"\xF0\x90\x80", {R}},
    {"\xF0\x80\x80", {R}},
    {"A\xE2\x82", {u'A', R}},
    {"A\xF0\x90\x80", {u'A', R}},
    {"\xE0" "A", {R}},
    {"\xE2" "A", {R}},
    {"\xF0" "AB", {R}},
    {"\xF0\x90" "A", {R}},
    {Bytes("\xE0\0", 2), Units({R})},
    {Bytes("\xF0\0" "A", 3), Units({R})},
    {"\xF0\x90\x80\x80\x80", {0xD800, 0xDC00, R}},
};

TEST(Codepages, Utf8DecodesAsWindowsDoes) {
    for (const Utf8Case& c : kUtf8Cases) EXPECT_EQ(FromUtf8(c.bytes), c.text) << Hex(c.bytes);
}

TEST(Codepages, Utf8CountsAndRefusesATooSmallBuffer) {
    const Bytes bytes = "\xF0\x90\x80\x80" "ab";  // three characters, four UTF-16 units
    auto data = reinterpret_cast<const uint8_t*>(bytes.data());
    Char out[8] = {};
    EXPECT_EQ(codepages::Utf8ToUtf16(data, 6, nullptr, 0), 4u);
    EXPECT_EQ(codepages::Utf8ToUtf16(data, 6, out, 3), 0u);
    EXPECT_EQ(codepages::Utf8ToUtf16(data, 6, out, 4), 4u);
    EXPECT_EQ(Units(out, 4), u"\U00010000ab");
    EXPECT_EQ(codepages::Utf8ToUtf16(data, 0, out, 8), 0u);
}

TEST(Codepages, Utf8NeverWritesBeyondTheCapacity) {
    const Bytes bytes = "abcdef";
    Char out[8];
    for (Char& unit : out) unit = u'#';
    codepages::Utf8ToUtf16(reinterpret_cast<const uint8_t*>(bytes.data()), 6, out, 4);
    EXPECT_EQ(Units(out + 4, 4), u"####");
}

TEST(Codepages, Cp1251DecodesEveryByteAsWindowsMapsIt) {
    struct Case {
        unsigned char byte;
        Char unit;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x0402}, {0x81, 0x0403},
        {0x82, 0x201A}, {0x88, 0x20AC}, {0x8A, 0x0409}, {0x98, 0x0098}, {0x99, 0x2122},
        {0xA0, 0x00A0}, {0xA1, 0x040E}, {0xA5, 0x0490}, {0xA8, 0x0401}, {0xAD, 0x00AD},
        {0xB4, 0x0491}, {0xB8, 0x0451}, {0xB9, 0x2116}, {0xBF, 0x0457}, {0xC0, 0x0410},
        {0xDF, 0x042F}, {0xE0, 0x0430}, {0xFF, 0x044F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromCp1251(Bytes(1, char(c.byte))), Units(1, c.unit)) << Hex(Bytes(1, char(c.byte)));
    EXPECT_EQ(FromCp1251("\xCF\xF0\xE8\xE2\xE5\xF2"), u"Привет");
}

TEST(Codepages, Cp1251RoundTripsEveryByte) {
    Bytes all;
    for (int b = 0; b < 256; ++b) all += char(b);
    Units text = FromCp1251(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text.find(Char(0xFFFD)), Units::npos) << "every byte has a character";
    EXPECT_EQ(ToCp1251(text), all);
}

TEST(Codepages, Cp1251GivesAQuestionMarkForWhatItCannotHold) {
    struct Case {
        Units text;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {u"Привет.mp3", "\xCF\xF0\xE8\xE2\xE5\xF2.mp3"},
        {u"\u20AC\u2116\u0098", "\x88\xB9\x98"},
        {u"\u3042", "?"},             // a Japanese letter
        {u"\u00E9", "?"},             // no look-alike "e"
        {u"Caf\u00C9", "Caf?"},       // no look-alike "E"
        // Latin letters that have look-alikes, none of which Windows-1251 holds itself
        {u"Caf\u00E9", "Caf?"},
        {u"na\u00EFve", "na?ve"},
        {u"\u00D1and\u00FA", "?and?"},
        {u"\u0141\u00F3d\u017A", "??d?"},
        {u"\uFF0F\uFF3C\uFF02", "???"},  // full-width solidus, reverse solidus, quote
        {u"\u2500", "?"},
        {u"\u0080", "?"},
        {u"\U0001F600", "??"},        // a surrogate pair: one "?" per unit
        {Units(1, Char(0xD800)), "?"},
        {Units({u'a', Char(0xDC00), u'b'}), "a?b"},
        {Units(u"a\0b", 3), Bytes("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(ToCp1251(c.text)), Hex(c.bytes));
}

TEST(Codepages, Cp1251CountsAndRefusesATooSmallBuffer) {
    const Units text = u"Привет";
    uint8_t out[8] = {};
    EXPECT_EQ(codepages::Utf16ToCp1251(text.data(), 6, nullptr, 0), 6u);
    EXPECT_EQ(codepages::Utf16ToCp1251(text.data(), 6, out, 5), 0u);
    EXPECT_EQ(codepages::Utf16ToCp1251(text.data(), 0, out, 8), 0u);
    const uint8_t bytes[] = {0xCF, 0xF0};
    Char units[2] = {};
    EXPECT_EQ(codepages::Cp1251ToUtf16(bytes, 2, nullptr, 0), 2u);
    EXPECT_EQ(codepages::Cp1251ToUtf16(bytes, 2, units, 1), 0u);
    EXPECT_EQ(codepages::Cp1251ToUtf16(bytes, 0, units, 2), 0u);
}

}  // namespace
