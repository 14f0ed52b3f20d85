// ReadFlacTags, ReadOggTags and the shared ParseVorbisComments.
#include <gtest/gtest.h>

#include <vector>

#include "bytes.h"
#include "reader_run.h"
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
std::string FlacWith(const std::vector<std::string>& texts) {
    return Flac(StreamInfo() + FlacBlock(4, false, Comments(texts)) + FlacBlock(1, true, Zeros(16))) + Zeros(64);
}

std::string OggPage(uint32_t sequence, const std::string& body) {
    std::string lacing;
    size_t left = body.size();
    do {
        size_t n = left < 255 ? left : 255;
        lacing += Byte(uint32_t(n));
        left -= n;
        if (n < 255) break;
    } while (true);
    return "OggS" + Byte(0) + Byte(sequence == 0 ? 2 : 0) + Zeros(8) + Le32(0x1234) + Le32(sequence) + Zeros(4) +
           Byte(uint32_t(lacing.size())) + lacing + body;
}
std::string VorbisId() { return "\x01vorbis" + Zeros(23); }
std::string VorbisComments(const std::vector<std::string>& texts) { return "\x03vorbis" + Comments(texts) + "\x01"; }
std::string OggVorbis(const std::vector<std::string>& texts) {
    return OggPage(0, VorbisId()) + OggPage(1, VorbisComments(texts)) + OggPage(2, Zeros(40));
}
std::string OggOpus(const std::vector<std::string>& texts) {
    return OggPage(0, "OpusHead" + Zeros(11)) + OggPage(1, "OpusTags" + Comments(texts)) + OggPage(2, Zeros(40));
}

struct CommentCase {
    const char* name;
    std::vector<std::string> texts;
    std::u16string title;
    std::u16string artist;
};

class CommentCases : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentCases, FlacOggVorbisAndOggOpusAgree) {
    const CommentCase& c = GetParam();
    const std::string files[] = {FlacWith(c.texts), OggVorbis(c.texts), OggOpus(c.texts)};
    const ProbeFn probes[] = {ProbeFlac, ProbeOgg, ProbeOgg};
    const ReaderFn readers[] = {ReadFlacTags, ReadOggTags, ReadOggTags};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        MemoryFile m(files[i]);
        EXPECT_EQ(RunReader(m, probes[i], readers[i]), Outcome::End);
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(Artist(), c.artist);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Comments, CommentCases,
    ::testing::Values(
        CommentCase{"UpperCaseKeys", {"TITLE=Song", "ARTIST=Band"}, u"Song", u"Band"},
        CommentCase{"LowerCaseKeys", {"artist=Band", "title=Song"}, u"Song", u"Band"},
        CommentCase{"MixedCaseKeys", {"TiTlE=Song", "aRtIsT=Band"}, u"Song", u"Band"},
        CommentCase{"OtherKeysPassedOver", {"ALBUM=A", "TITLE=Song", "DATE=2020", "ARTIST=Band", "GENRE=G"}, u"Song", u"Band"},
        CommentCase{"EqualsInsideTheValue", {"TITLE=a=b"}, u"a=b", u""},
        CommentCase{"NothingAfterTheEquals", {"TITLE="}, u"", u""},
        CommentCase{"NoEquals", {"TITLE"}, u"", u""},
        CommentCase{"EmptyValueKeepsTheEarlierOne", {"TITLE=Song", "TITLE="}, u"Song", u""},
        CommentCase{"TitleSortReplacesTitle", {"TITLE=x", "TITLESORT=y"}, u"y", u""},
        CommentCase{"ArtistSortReplacesArtist", {"ARTIST=Band", "ARTISTSORT=Band, The"}, u"", u"Band, The"},
        CommentCase{"ShorterThanFourBytes", {"TIT", "ART=x", "TITLE=Song"}, u"Song", u""},
        CommentCase{"Utf8Value", {"TITLE=\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"}, u"Песня", u""},
        CommentCase{"NoComments", {}, u"", u""}),
    [](const ::testing::TestParamInfo<CommentCase>& info) { return std::string(info.param.name); });

// ---- the parse's bounds ----

struct BoundsCase {
    const char* name;
    std::string block;
    std::u16string title;
};

class CommentBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(CommentBounds, StaysInsideItsBlockAndKeepsWhatItStored) {
    const BoundsCase& c = GetParam();
    std::memset(&TagFields, 0, sizeof TagFields);
    // A copy of exactly the block's size, so that a read past it shows under the sanitizers.
    std::vector<uint8_t> block(c.block.begin(), c.block.end());
    ParseVorbisComments(ByteView{block.data(), uint32_t(block.size())}, 0);
    EXPECT_EQ(Title(), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, CommentBounds,
    ::testing::Values(
        BoundsCase{"VendorLengthPastTheEnd", Le32(0xFFFFFFF0u) + "vendor", u""},
        BoundsCase{"NoRoomForTheCount", Le32(2) + "ab", u""},
        BoundsCase{"CommentLengthPastTheEnd", Comments({"TITLE=Kept"}).substr(0, 4 + 11) + Le32(2) +
                                                  Le32(10) + "TITLE=Kept" + Le32(100) + "TITLE=Lost", u"Kept"},
        BoundsCase{"CountLargerThanTheComments", Le32(0) + Le32(0xFFFFFFFFu) + Le32(9) + "TITLE=One", u"One"},
        BoundsCase{"CommentCutByTheBlockEnd", Le32(0) + Le32(1) + Le32(10) + "TITLE=Cu", u""},
        BoundsCase{"Empty", "", u""}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

// ---- FLAC ----

struct FlacCase {
    const char* name;
    std::string file;
    Outcome outcome;
    std::u16string title;
};

class FlacCases : public ::testing::TestWithParam<FlacCase> {};

TEST_P(FlacCases, WalksTheMetadataBlocks) {
    const FlacCase& c = GetParam();
    MemoryFile m(c.file);
    EXPECT_EQ(RunReader(m, ProbeFlac, ReadFlacTags), c.outcome);
    EXPECT_EQ(Title(), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, FlacCases,
    ::testing::Values(
        FlacCase{"CommentBlockIsTheLast", Flac(StreamInfo() + FlacBlock(4, true, Comments({"TITLE=Song"}))), Outcome::End, u"Song"},
        FlacCase{"CommentBlockAfterOthers",
                 Flac(StreamInfo() + FlacBlock(3, false, Zeros(18)) + FlacBlock(2, false, "appl") +
                      FlacBlock(4, false, Comments({"TITLE=Song"})) + FlacBlock(1, true, Zeros(8))),
                 Outcome::End, u"Song"},
        FlacCase{"OnlyStreamInfoFlaggedLast", Flac(StreamInfo(true) + FlacBlock(4, true, Comments({"TITLE=Hidden"}))),
                 Outcome::End, u""},
        FlacCase{"BlocksEndWithoutComments",
                 Flac(StreamInfo() + FlacBlock(1, true, Zeros(8))) + FlacBlock(4, true, Comments({"TITLE=Audio"})),
                 Outcome::End, u""},
        FlacCase{"OnlyTheFirstCommentBlock",
                 Flac(StreamInfo() + FlacBlock(4, false, Comments({"TITLE=First"})) +
                      FlacBlock(4, true, Comments({"TITLE=Second"}))),
                 Outcome::End, u"First"},
        FlacCase{"CommentBlockLargerThanTheFile", Flac(StreamInfo()) + Byte(0x84) + Be24(5000) + Comments({"TITLE=Song"}),
                 Outcome::End, u""},
        FlacCase{"EndsInsideABlockHeader", Flac(StreamInfo()) + "\x01\x00", Outcome::End, u""},
        FlacCase{"EndsAfterTheFirstBlock", Flac(StreamInfo()), Outcome::End, u""},
        FlacCase{"ManyEmptyBlocksThenComments",
                 Flac(StreamInfo() + [] { std::string s; for (int i = 0; i < 1000; ++i) s += FlacBlock(1, false, ""); return s; }() +
                      FlacBlock(4, true, Comments({"TITLE=Song"}))),
                 Outcome::End, u"Song"},
        FlacCase{"ShortMarker", "fLaC\0\0", Outcome::NotRecognised, u""},
        FlacCase{"LowerCaseMarker", "flac" + StreamInfo(true), Outcome::NotRecognised, u""}),
    [](const ::testing::TestParamInfo<FlacCase>& info) { return std::string(info.param.name); });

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

struct OggCase {
    const char* name;
    std::string file;
    Outcome outcome;
    std::u16string title;
    std::u16string artist;
};

class OggCases : public ::testing::TestWithParam<OggCase> {};

TEST_P(OggCases, FindsPageOne) {
    const OggCase& c = GetParam();
    MemoryFile m(c.file);
    EXPECT_EQ(RunReader(m, ProbeOgg, ReadOggTags), c.outcome);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Artist(), c.artist);
}

std::string CommentHeaderLongerThanPageOne() {
    // The third comment goes on into page 2; the first two lie wholly in page 1.
    std::string packet = VorbisComments({"TITLE=Song", "ARTIST=Band", "TITLE=" + std::string(300, 'x')});
    return OggPage(0, VorbisId()) + OggPage(1, packet.substr(0, packet.size() - 100)) +
           OggPage(2, packet.substr(packet.size() - 100));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, OggCases,
    ::testing::Values(
        OggCase{"Vorbis", OggVorbis({"TITLE=Song", "ARTIST=Band"}), Outcome::End, u"Song", u"Band"},
        OggCase{"Opus", OggOpus({"TITLE=Song", "ARTIST=Band"}), Outcome::End, u"Song", u"Band"},
        OggCase{"OtherCodecOnPageOne", OggPage(0, "\x7F" "FLAC" + Zeros(20)) + OggPage(1, "\x84" + Comments({"TITLE=x"})),
                Outcome::End, u"", u""},
        OggCase{"PageWithoutSegments", OggPage(0, VorbisId()) + OggPage(7, "") + OggPage(1, VorbisComments({"TITLE=Song"})),
                Outcome::End, u"Song", u""},
        OggCase{"CommentHeaderLongerThanPageOne", CommentHeaderLongerThanPageOne(), Outcome::End, u"Song", u"Band"},
        OggCase{"BodyOfManySegments", OggPage(0, VorbisId()) + OggPage(1, VorbisComments({"TITLE=" + std::string(1000, 's')})),
                Outcome::End, std::u16string(259, u's'), u""},
        OggCase{"LaterPageNotOggS", OggPage(0, VorbisId()) + "OggX" + OggPage(1, VorbisComments({"TITLE=x"})).substr(4),
                Outcome::FallThrough, u"", u""},
        OggCase{"EndsAfterTheFirstPage", OggPage(0, VorbisId()), Outcome::End, u"", u""},
        OggCase{"LaterPageHeaderCutShort", OggPage(0, VorbisId()) + OggPage(1, VorbisComments({"TITLE=x"})).substr(0, 20),
                Outcome::End, u"", u""},
        OggCase{"SegmentTableCutShort", OggPage(0, VorbisId()).substr(0, 27), Outcome::End, u"", u""},
        OggCase{"PageOneBodyLargerThanTheFile", OggPage(0, VorbisId()) + OggPage(1, VorbisComments({"TITLE=x"})).substr(0, 40),
                Outcome::End, u"", u""},
        OggCase{"FirstPageHeaderCutShort", OggPage(0, VorbisId()).substr(0, 26), Outcome::NotRecognised, u"", u""}),
    [](const ::testing::TestParamInfo<OggCase>& info) { return std::string(info.param.name); });

TEST(Ogg, FailingSeekEndsTheChain) {
    MemoryFile m(OggVorbis({"TITLE=Song"}));
    m.seeksBeforeFailure = 3;  // the first page's body is passed over by the fourth seek
    EXPECT_EQ(RunReader(m, ProbeOgg, ReadOggTags), Outcome::End);
    EXPECT_EQ(Title(), u"");
}

}  // namespace
