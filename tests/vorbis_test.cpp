// ReadFlacTags, ReadOggTags and the shared ParseVorbisComments.
#include <gtest/gtest.h>

#include <vector>

#include "bytes.h"
#include "ogg_fixture.h"
#include "reader_case.h"
#include "tags/vorbis.h"

namespace {

std::string Comments(const std::vector<std::string>& texts, const std::string& vendor = "test vendor") {
    std::string out = Le32(uint32_t(vendor.size())) + vendor + Le32(uint32_t(texts.size()));
    for (const std::string& t : texts) out += Le32(uint32_t(t.size())) + t;
    return out;
}

std::string FlacBlock(uint32_t type, bool last, const std::string& body) {
    return Byte(type | (last ? 0x80 : 0)) + Be24(uint32_t(body.size())) + body;
}
std::string StreamInfo(bool last = false) { return FlacBlock(0, last, Zeros(34)); }
std::string Flac(const std::string& blocks) { return "fLaC" + blocks; }
// Files around a comment structure already built.
std::string FlacAround(const std::string& comments) {
    return Flac(StreamInfo() + FlacBlock(4, false, comments) + FlacBlock(1, true, Zeros(16))) + Zeros(64);
}
std::string FlacWith(const std::vector<std::string>& texts) { return FlacAround(Comments(texts)); }

std::string VorbisId() { return "\x01vorbis" + Zeros(23); }
std::string VorbisComments(const std::vector<std::string>& texts) { return "\x03vorbis" + Comments(texts) + "\x01"; }
std::string OggVorbisAround(const std::string& comments) {
    return OggPage(0, VorbisId()) + OggPage(1, "\x03vorbis" + comments + "\x01") + OggPage(2, Zeros(40));
}
std::string OggOpusAround(const std::string& comments) {
    return OggPage(0, "OpusHead" + Zeros(11)) + OggPage(1, "OpusTags" + comments) + OggPage(2, Zeros(40));
}
std::string OggVorbis(const std::vector<std::string>& texts) { return OggVorbisAround(Comments(texts)); }
std::string OggOpus(const std::vector<std::string>& texts) { return OggOpusAround(Comments(texts)); }

class CommentCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CommentCases, FlacOggVorbisAndOggOpusAgree) {
    const ReaderCase& c = GetParam();
    const std::string files[] = {FlacAround(c.bytes), OggVorbisAround(c.bytes), OggOpusAround(c.bytes)};
    const ProbeFn probes[] = {ProbeFlac, ProbeOgg, ProbeOgg};
    const ReaderFn readers[] = {ReadFlacTags, ReadOggTags, ReadOggTags};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectReaderGives(ReaderCase{c.name, files[i], Outcome::End, c.title, c.artist}, probes[i], readers[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Comments, CommentCases, ::testing::Values(
        ReaderCase{"UpperCaseKeys", Comments({"TITLE=Song", "ARTIST=Band"}), Outcome::End, u"Song", u"Band"},
        ReaderCase{"LowerCaseKeys", Comments({"artist=Band", "title=Song"}), Outcome::End, u"Song", u"Band"},
        ReaderCase{"MixedCaseKeys", Comments({"TiTlE=Song", "aRtIsT=Band"}), Outcome::End, u"Song", u"Band"},
        ReaderCase{"OtherKeysPassedOver", Comments({"ALBUM=A", "TITLE=Song", "DATE=2020", "ARTIST=Band", "GENRE=G"}), Outcome::End, u"Song", u"Band"},
        ReaderCase{"EqualsInsideTheValue", Comments({"TITLE=a=b"}), Outcome::End, u"a=b", u""},
        ReaderCase{"NothingAfterTheEquals", Comments({"TITLE="}), Outcome::End, u"", u""},
        ReaderCase{"NoEquals", Comments({"TITLE"}), Outcome::End, u"", u""},
        ReaderCase{"EmptyValueKeepsTheEarlierOne", Comments({"TITLE=Song", "TITLE="}), Outcome::End, u"Song", u""},
        ReaderCase{"TitleSortReplacesTitle", Comments({"TITLE=x", "TITLESORT=y"}), Outcome::End, u"y", u""},
        ReaderCase{"ArtistSortReplacesArtist", Comments({"ARTIST=Band", "ARTISTSORT=Band, The"}), Outcome::End, u"", u"Band, The"},
        ReaderCase{"ShorterThanFourBytes", Comments({"TIT", "ART=x", "TITLE=Song"}), Outcome::End, u"Song", u""},
        ReaderCase{"Utf8Value", Comments({"TITLE=\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"}), Outcome::End, u"Песня", u""},
        ReaderCase{"NoComments", Comments({}), Outcome::End, u"", u""}),
    CaseName);

// ---- the parse's bounds ----

void ParseWholeBlock(const FileRegion& block, TagFieldSet& fields) { ParseVorbisComments(block, 0, fields); }

class CommentBounds : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CommentBounds, StaysInsideItsBlockAndKeepsWhatItStored) {
    ExpectParseGives(GetParam(), ParseWholeBlock);
}

INSTANTIATE_TEST_SUITE_P(Bounds, CommentBounds, ::testing::Values(
        ReaderCase{"VendorLengthPastTheEnd", Le32(0xFFFFFFF0u) + "vendor", Outcome::End, u"", u""},
        ReaderCase{"NoRoomForTheCount", Le32(2) + "ab", Outcome::End, u"", u""},
        ReaderCase{"CommentLengthPastTheEnd", Comments({"TITLE=Kept"}).substr(0, 4 + 11) + Le32(2) +
                                                  Le32(10) + "TITLE=Kept" + Le32(100) + "TITLE=Lost", Outcome::End, u"Kept", u""},
        ReaderCase{"CountLargerThanTheComments", Le32(0) + Le32(0xFFFFFFFFu) + Le32(9) + "TITLE=One", Outcome::End, u"One", u""},
        ReaderCase{"CommentCutByTheBlockEnd", Le32(0) + Le32(1) + Le32(10) + "TITLE=Cu", Outcome::End, u"", u""},
        ReaderCase{"Empty", "", Outcome::End, u"", u""}),
    CaseName);

// ---- FLAC ----

class FlacCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(FlacCases, WalksTheMetadataBlocks) {
    ExpectReaderGives(GetParam(), ProbeFlac, ReadFlacTags);
}

INSTANTIATE_TEST_SUITE_P(Blocks, FlacCases, ::testing::Values(
        ReaderCase{"CommentBlockIsTheLast", Flac(StreamInfo() + FlacBlock(4, true, Comments({"TITLE=Song"}))), Outcome::End, u"Song", u""},
        ReaderCase{"CommentBlockAfterOthers",
                 Flac(StreamInfo() + FlacBlock(3, false, Zeros(18)) + FlacBlock(2, false, "appl") +
                      FlacBlock(4, false, Comments({"TITLE=Song"})) + FlacBlock(1, true, Zeros(8))),
                 Outcome::End, u"Song", u""},
        ReaderCase{"OnlyStreamInfoFlaggedLast", Flac(StreamInfo(true) + FlacBlock(4, true, Comments({"TITLE=Hidden"}))),
                 Outcome::End, u"", u""},
        ReaderCase{"BlocksEndWithoutComments",
                 Flac(StreamInfo() + FlacBlock(1, true, Zeros(8))) + FlacBlock(4, true, Comments({"TITLE=Audio"})),
                 Outcome::End, u"", u""},
        ReaderCase{"OnlyTheFirstCommentBlock",
                 Flac(StreamInfo() + FlacBlock(4, false, Comments({"TITLE=First"})) +
                      FlacBlock(4, true, Comments({"TITLE=Second"}))),
                 Outcome::End, u"First", u""},
        ReaderCase{"CommentBlockLargerThanTheFile", Flac(StreamInfo()) + Byte(0x84) + Be24(5000) + Comments({"TITLE=Song"}),
                 Outcome::End, u"", u""},
        ReaderCase{"EndsInsideABlockHeader", Flac(StreamInfo()) + "\x01\x00", Outcome::End, u"", u""},
        ReaderCase{"EndsAfterTheFirstBlock", Flac(StreamInfo()), Outcome::End, u"", u""},
        ReaderCase{"ManyEmptyBlocksThenComments",
                 Flac(StreamInfo() + [] { std::string s; for (int i = 0; i < 1000; ++i) s += FlacBlock(1, false, ""); return s; }() +
                      FlacBlock(4, true, Comments({"TITLE=Song"}))),
                 Outcome::End, u"Song", u""},
        // A block header of four zero bytes is none: the zeros a file ends in end the walk.
        ReaderCase{"ZeroBlockHeaderEndsTheWalk", Flac(StreamInfo() + Zeros(4) + FlacBlock(4, true, Comments({"TITLE=Song"}))),
                 Outcome::End, u"", u""},
        ReaderCase{"ShortMarker", "fLaC\0\0", Outcome::NotRecognised, u"", u""},
        ReaderCase{"LowerCaseMarker", "flac" + StreamInfo(true), Outcome::NotRecognised, u"", u""}),
    CaseName);

TEST(Flac, FailingSeekPastTheFirstBlockFallsThrough) {
    MemoryFile m(FlacWith({"TITLE=Song"}));
    m.seeksBeforeFailure = 2;  // the seek to 0 before the first read and the probe's seek succeed
    EXPECT_EQ(RunReader(m, ProbeFlac, ReadFlacTags), Outcome::FallThrough);
    EXPECT_EQ(Title(), u"");
}

TEST(Flac, FailingSeekInsideTheBlockWalkEndsTheChain) {
    MemoryFile m(Flac(StreamInfo() + FlacBlock(1, false, Zeros(8)) + FlacBlock(4, true, Comments({"TITLE=Song"}))));
    m.seeksBeforeFailure = 3;
    EXPECT_EQ(RunReader(m, ProbeFlac, ReadFlacTags), Outcome::End);
    EXPECT_EQ(Title(), u"");
}

TEST(Flac, ReadsNothingAfterTheLastMetadataBlock) {
    MemoryFile m(Flac(StreamInfo() + FlacBlock(1, true, Zeros(8))) + Zeros(100000));
    ASSERT_EQ(RunReader(m, ProbeFlac, ReadFlacTags), Outcome::End);
    EXPECT_LT(m.bytesRead, 100u);
}

// ---- Ogg ----

class OggCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(OggCases, FindsPageOne) {
    ExpectReaderGives(GetParam(), ProbeOgg, ReadOggTags);
}

std::string CommentHeaderLongerThanPageOne() {
    // The third comment goes on into page 2; the first two lie wholly in page 1.
    std::string packet = VorbisComments({"TITLE=Song", "ARTIST=Band", "TITLE=" + std::string(300, 'x')});
    return OggPage(0, VorbisId()) + OggPage(1, packet.substr(0, packet.size() - 100)) +
           OggPage(2, packet.substr(packet.size() - 100));
}

INSTANTIATE_TEST_SUITE_P(Pages, OggCases, ::testing::Values(
        ReaderCase{"Vorbis", OggVorbis({"TITLE=Song", "ARTIST=Band"}), Outcome::End, u"Song", u"Band"},
        ReaderCase{"Opus", OggOpus({"TITLE=Song", "ARTIST=Band"}), Outcome::End, u"Song", u"Band"},
        ReaderCase{"OtherCodecOnPageOne", OggPage(0, "\x7F" "FLAC" + Zeros(20)) + OggPage(1, "\x84" + Comments({"TITLE=x"})),
                Outcome::End, u"", u""},
        ReaderCase{"PageWithoutSegments", OggPage(0, VorbisId()) + OggPage(7, "") + OggPage(1, VorbisComments({"TITLE=Song"})),
                Outcome::End, u"Song", u""},
        ReaderCase{"CommentHeaderLongerThanPageOne", CommentHeaderLongerThanPageOne(), Outcome::End, u"Song", u"Band"},
        ReaderCase{"BodyOfManySegments", OggPage(0, VorbisId()) + OggPage(1, VorbisComments({"TITLE=" + std::string(1000, 's')})),
                Outcome::End, std::u16string(259, u's'), u""},
        ReaderCase{"LaterPageNotOggS", OggPage(0, VorbisId()) + "OggX" + OggPage(1, VorbisComments({"TITLE=x"})).substr(4),
                Outcome::FallThrough, u"", u""},
        ReaderCase{"EndsAfterTheFirstPage", OggPage(0, VorbisId()), Outcome::End, u"", u""},
        ReaderCase{"LaterPageHeaderCutShort", OggPage(0, VorbisId()) + OggPage(1, VorbisComments({"TITLE=x"})).substr(0, 20),
                Outcome::End, u"", u""},
        ReaderCase{"SegmentTableCutShort", OggPage(0, VorbisId()).substr(0, 27), Outcome::End, u"", u""},
        ReaderCase{"PageOneBodyLargerThanTheFile", OggPage(0, VorbisId()) + OggPage(1, VorbisComments({"TITLE=x"})).substr(0, 40),
                Outcome::End, u"", u""},
        ReaderCase{"FirstPageHeaderCutShort", OggPage(0, VorbisId()).substr(0, 26), Outcome::NotRecognised, u"", u""}),
    CaseName);

TEST(Ogg, FailingSeekEndsTheChain) {
    MemoryFile m(OggVorbis({"TITLE=Song"}));
    m.seeksBeforeFailure = 3;  // the first page's body is passed over by the fourth seek
    EXPECT_EQ(RunReader(m, ProbeOgg, ReadOggTags), Outcome::End);
    EXPECT_EQ(Title(), u"");
}

}  // namespace
