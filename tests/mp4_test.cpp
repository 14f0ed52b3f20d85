// ReadMp4Tags: the moov / udta / meta / ilst path, the item walk and its bounds.
#include <gtest/gtest.h>

#include "bytes.h"
#include "reader_case.h"

namespace {

const std::string kNam = "\xA9nam";
const std::string kArt = "\xA9" "ART";

std::string Box(const std::string& type, const std::string& body) { return Be32(uint32_t(8 + body.size())) + type + body; }
std::string Data(const std::string& value) { return Box("data", Be32(1) + Be32(0) + value); }
std::string Item(const std::string& type, const std::string& value) { return Box(type, Data(value)); }
std::string Ilst(const std::string& items) { return Box("ilst", items); }
std::string Meta(const std::string& children) {
    return Box("meta", Be32(0) + Box("hdlr", Zeros(8) + "mdirappl" + Zeros(9)) + children);
}
std::string Udta(const std::string& children) { return Box("udta", children); }
std::string Ftyp() { return Box("ftyp", "M4A " + Be32(0) + "M4A isom"); }
std::string Mvhd() { return Box("mvhd", Zeros(100)); }
// A file whose moov holds mvhd and then the given children, with `before` between ftyp and moov.
std::string Mp4(const std::string& moovChildren, const std::string& before = "", const std::string& after = "") {
    return Ftyp() + before + Box("moov", Mvhd() + moovChildren) + after;
}
std::string Tagged(const std::string& items) { return Mp4(Udta(Meta(Ilst(items)))); }

class Mp4Cases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Mp4Cases, GivesTheItemValues) {
    ExpectReaderGives(GetParam(), ProbeMp4, ReadMp4Tags);
}

std::string LongTitleThenArtistAtTheEnd() {
    // The Artist item takes the last bytes of the moov body.
    return Mp4(Udta(Meta(Ilst(Item(kNam, std::string(600, 'T')) + Item(kArt, "Last")))));
}

std::string ValuePastMoovEnd() {
    // The data box claims 100 bytes more than the moov body holds.
    std::string items = Item(kArt, "Kept") + Box(kNam, Be32(16 + 4 + 100) + "data" + Be32(1) + Be32(0) + "Lost");
    return Tagged(items);
}

INSTANTIATE_TEST_SUITE_P(Items, Mp4Cases, ::testing::Values(
        ReaderCase{"BothItems", Tagged(Item(kNam, "Song") + Item(kArt, "Band")), Outcome::End, u"Song", u"Band"},
        ReaderCase{"TitleOnly", Tagged(Item(kNam, "Song")), Outcome::End, u"Song", u""},
        ReaderCase{"ArtistFirst", Tagged(Item(kArt, "Band") + Item(kNam, "Song")), Outcome::End, u"Song", u"Band"},
        ReaderCase{"LaterTitleWins", Tagged(Item(kNam, "First title") + Item(kNam, "Second")), Outcome::End, u"Second", u""},
        ReaderCase{"Utf8Value", Tagged(Item(kNam, "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F")), Outcome::End, u"Песня", u""},
        ReaderCase{"OtherItemsPassedOver",
                Tagged(Item("\xA9" "alb", "Album") + Item(kNam, "Song") + Item("trkn", Zeros(8)) + Item(kArt, "Band")),
                Outcome::End, u"Song", u"Band"},
        ReaderCase{"MetaAfterUdtaInsideMoov", Mp4(Udta(Box("free", Zeros(4))) + Meta(Ilst(Item(kNam, "Song")))),
                Outcome::End, u"Song", u""},
        ReaderCase{"MoovAfterMdat", Mp4(Udta(Meta(Ilst(Item(kNam, "Song")))), Box("mdat", Zeros(100000))),
                Outcome::End, u"Song", u""},
        ReaderCase{"LongTitleThenArtistInLastBytes", LongTitleThenArtistAtTheEnd(), Outcome::End,
                std::u16string(259, u'T'), u"Last"},
        ReaderCase{"DataBoxOf16BytesGivesNoValue", Tagged(Box(kNam, Box("data", Zeros(8))) + Item(kArt, "Band")),
                Outcome::End, u"", u"Band"},
        ReaderCase{"FirstChildNotData", Tagged(Box(kNam, Box("mean", "com.apple") + Data("Hidden")) + Item(kArt, "Band")),
                Outcome::End, u"", u"Band"},
        ReaderCase{"EmptyItemListEndsTheChain", Mp4(Udta(Meta(Ilst(""))) + Box("free", Zeros(8))), Outcome::End, u"", u""},
        // A box is met only when its header ends before the moov body end: an empty ilst there is not.
        ReaderCase{"EmptyItemListInTheLastBytesIsNotMet", Tagged(""), Outcome::FallThrough, u"", u""},
        ReaderCase{"ValuePastMoovEndIsNotStored", ValuePastMoovEnd(), Outcome::End, u"", u"Kept"},
        ReaderCase{"ItemOfSizeZeroEndsTheWalk", Tagged(Item(kArt, "Band") + Be32(0) + kNam + Data("Song")),
                Outcome::End, u"", u"Band"},
        ReaderCase{"DataChildOfSizeZeroEndsTheWalk",
                Tagged(Box(kArt, Be32(0) + "data" + Zeros(8) + "Band") + Item(kNam, "Song")), Outcome::End, u"", u""},
        ReaderCase{"NoMoov", Ftyp() + Box("mdat", Zeros(64)), Outcome::FallThrough, u"", u""},
        ReaderCase{"NoIlst", Mp4(Udta(Meta(Box("free", Zeros(16))))), Outcome::FallThrough, u"", u""},
        ReaderCase{"NoMeta", Mp4(Udta(Box("free", Zeros(16)))), Outcome::FallThrough, u"", u""},
        ReaderCase{"NoUdta", Mp4(""), Outcome::FallThrough, u"", u""},
        ReaderCase{"TopLevelBoxOfSizeZero", Ftyp() + Be32(0) + "mdat" + Zeros(16) + Box("moov", Udta(Meta(Ilst(Item(kNam, "x"))))),
                Outcome::FallThrough, u"", u""},
        ReaderCase{"TopLevelBoxWith64BitSize", Ftyp() + Be32(1) + "mdat" + Be32(0) + Be32(24) + Zeros(8),
                Outcome::FallThrough, u"", u""},
        ReaderCase{"MoovLargerThanTheFile", Ftyp() + Be32(1000) + "moov" + Udta(Meta(Ilst(Item(kNam, "Song")))),
                Outcome::FallThrough, u"", u""},
        ReaderCase{"MoovTooSmallForItsHeader", Ftyp() + Be32(4) + "moov", Outcome::FallThrough, u"", u""},
        ReaderCase{"NotFtyp", Box("free", "") + Tagged(Item(kNam, "Song")), Outcome::NotRecognised, u"", u""},
        ReaderCase{"ShorterThanTheProbe", "\0\0\0\x08" "ftyp", Outcome::NotRecognised, u"", u""}),
    CaseName);

TEST(Mp4, SeeksOverTheMediaDataWithoutReadingIt) {
    MemoryFile m(Mp4(Udta(Meta(Ilst(Item(kNam, "Song")))), Box("mdat", Zeros(100000))));
    ASSERT_EQ(RunReader(m, ProbeMp4, ReadMp4Tags), Outcome::End);
    EXPECT_LT(m.bytesRead, 1000u);
}

TEST(Mp4, FailingSeekInTheTopLevelWalkFallsThrough) {
    MemoryFile m(Mp4(Udta(Meta(Ilst(Item(kNam, "Song"))))));
    m.seeksBeforeFailure = 2;  // the chain's and the reader's seek to 0 succeed, the seek past ftyp fails
    EXPECT_EQ(RunReader(m, ProbeMp4, ReadMp4Tags), Outcome::FallThrough);
    EXPECT_EQ(Title(), u"");
}

TEST(Mp4, ScanDoesNotReadAHeaderThatEndsAtTheMoovEnd) {
    // After ©nam, an 8-byte ©ART header ends exactly at the moov body end and is not read; a
    // data box there would lie outside the body anyway. The value before it is kept.
    std::string items = Item(kNam, "Song") + Be32(8) + kArt;
    MemoryFile m(Ftyp() + Box("moov", Udta(Meta(Ilst(items)))));
    EXPECT_EQ(RunReader(m, ProbeMp4, ReadMp4Tags), Outcome::End);
    EXPECT_EQ(Title(), u"Song");
}

}  // namespace
