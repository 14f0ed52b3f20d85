// ReadApeTags: the footer test and the item parse.
#include <gtest/gtest.h>

#include "bytes.h"
#include "reader_case.h"

namespace {

// One item as stored: value length, flags, key, a zero byte, value. The length counts the value
// alone, so "Title" with "Song" says 4 and takes 4 + 4 + 5 + 1 + 4 = 18 bytes.
std::string ApeItem(const std::string& key, const std::string& value) {
    return Le32(uint32_t(value.size())) + Le32(0) + key + Byte(0) + value;
}
// Always 32 bytes with an eight-character preamble: 8 + 4 * 4 + 8. Size, count and preamble are
// free, so that a case can make them disagree with the items in front.
std::string ApeFooter(uint32_t tagSize, uint32_t count, const char* preamble = "APETAGEX") {
    return preamble + Le32(2000) + Le32(tagSize) + Le32(count) + Le32(0) + Zeros(8);
}
// The tag as the last bytes of the file: items and footer, with a header before them when asked.
std::string ApeTag(const std::string& items, uint32_t count, bool withHeader = false) {
    // The size covers the items and the footer but not a header: TitleAndArtist() is 18 + 19 = 37
    // bytes, which gives 69 with or without the header.
    uint32_t tagSize = uint32_t(items.size() + 32);
    std::string header = withHeader ? ApeFooter(tagSize, count) : "";
    return header + items + ApeFooter(tagSize, count);
}
std::string TitleAndArtist() { return ApeItem("Title", "Song") + ApeItem("Artist", "Band"); }
// The 200 zeros keep the marker at the start well apart from the tag at the end, where the footer
// is looked for.
std::string Mac(const std::string& tail) { return "MAC " + Le16(3990) + Zeros(200) + tail; }

class ApeCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ApeCases, ReadsTheTagBehindAValidFooter) {
    // The cases tell three outcomes apart. NotRecognised means that the file's first bytes fit no
    // known marker, FallThrough that the marker fits but the footer is not accepted, and End that
    // the footer was accepted, even if a field stays empty.
    ExpectReaderGives(GetParam(), ProbeApe, ReadApeTags);
}

// Damage in the footer rejects the whole tag, while damage in an item only ends the items and
// keeps what was read before. In ValuePastTheBlock the second item claims 500 bytes where 4 are
// left, so the title stays and the artist is empty. A count of 0xFFFFFFFF does no harm, since the
// items also end with the block. In Id3v1AfterTheTag the last 32 bytes are zeros from the 128-byte
// block behind the tag, so no footer is found there.
INSTANTIATE_TEST_SUITE_P(Footers, ApeCases, ::testing::Values(
        ReaderCase{"MonkeysAudio", Mac(ApeTag(TitleAndArtist(), 2)), Outcome::End, u"Song", u"Band"},
        ReaderCase{"WavPack", "wvpk" + Zeros(60) + ApeTag(TitleAndArtist(), 2), Outcome::End, u"Song", u"Band"},
        ReaderCase{"Musepack", "MPCK" + Zeros(60) + ApeTag(TitleAndArtist(), 2), Outcome::End, u"Song", u"Band"},
        ReaderCase{"KeysInAnyCase", Mac(ApeTag(ApeItem("TITLE", "Song") + ApeItem("artist", "Band"), 2)), Outcome::End, u"Song", u"Band"},
        ReaderCase{"SortKeysReplace", Mac(ApeTag(TitleAndArtist() + ApeItem("Artist Sort", "Band, The"), 3)), Outcome::End, u"Song", u"Band, The"},
        ReaderCase{"OtherItemsPassedOver", Mac(ApeTag(ApeItem("Album", "A") + ApeItem("Cover Art (Front)", "x.jpg" + Zeros(40)) + TitleAndArtist(), 4)),
                Outcome::End, u"Song", u"Band"},
        ReaderCase{"ShortKeyMatchesNothing", Mac(ApeTag(ApeItem("Ti", "x") + ApeItem("Title", "Song"), 2)), Outcome::End, u"Song", u""},
        ReaderCase{"EmptyValueKeepsTheField", Mac(ApeTag(ApeItem("Title", "Song") + ApeItem("Title", ""), 2)), Outcome::End, u"Song", u""},
        ReaderCase{"WithAHeader", Mac(ApeTag(TitleAndArtist(), 2, true)), Outcome::End, u"Song", u"Band"},
        ReaderCase{"OnlyTheCountedItems", Mac(ApeTag(TitleAndArtist(), 1)), Outcome::End, u"Song", u""},
        ReaderCase{"CountLargerThanTheItems", Mac(ApeTag(TitleAndArtist(), 0xFFFFFFFFu)), Outcome::End, u"Song", u"Band"},
        // An item with neither key nor value is the empty rest of the tag: the items end there.
        ReaderCase{"EmptyItemEndsTheItems", Mac(ApeTag(ApeItem("Title", "Song") + ApeItem("", "") + ApeItem("Artist", "Band"), 3)),
                Outcome::End, u"Song", u""},
        ReaderCase{"ItemWithAValueButNoKeyIsPassedOver", Mac(ApeTag(ApeItem("", "x") + TitleAndArtist(), 3)), Outcome::End, u"Song",
                u"Band"},
        ReaderCase{"KeyWithoutNul", Mac(ApeTag(ApeItem("Title", "Song") + Le32(4) + Le32(0) + "Artist", 2)), Outcome::End, u"Song", u""},
        ReaderCase{"ValuePastTheBlock", Mac(ApeTag(ApeItem("Title", "Song") + Le32(500) + Le32(0) + "Artist" + Byte(0) + "Band", 2)),
                Outcome::End, u"Song", u""},
        ReaderCase{"TagSizeOf32", "MPCK" + Zeros(60) + TitleAndArtist() + ApeFooter(32, 2), Outcome::FallThrough, u"", u""},
        ReaderCase{"ZeroItemCount", Mac(TitleAndArtist() + ApeFooter(32 + 29, 0)), Outcome::FallThrough, u"", u""},
        ReaderCase{"TagLargerThanTheFile", Mac(TitleAndArtist() + ApeFooter(100000, 2)), Outcome::FallThrough, u"", u""},
        ReaderCase{"WrongPreamble", Mac(TitleAndArtist() + ApeFooter(32 + 29, 2, "APETAGEx")), Outcome::FallThrough, u"", u""},
        ReaderCase{"Id3v1AfterTheTag", "wvpk" + Zeros(60) + ApeTag(TitleAndArtist(), 2) + "TAG" + Zeros(125),
                Outcome::FallThrough, u"", u""},
        ReaderCase{"ShorterThanAFooter", "MAC " + Zeros(20), Outcome::FallThrough, u"", u""},
        ReaderCase{"Mp3WithApeTag", "ID3" + Zeros(100) + ApeTag(TitleAndArtist(), 2), Outcome::NotRecognised, u"", u""},
        ReaderCase{"LowerCaseMarker", "mac " + Zeros(60) + ApeTag(TitleAndArtist(), 2), Outcome::NotRecognised, u"", u""}),
    CaseName);

}  // namespace
