// ReadAiffTags, ReadWaveTags, ParseChunkId3 and ParseInfoList.
#include <gtest/gtest.h>

#include <vector>

#include "bytes.h"
#include "reader_run.h"
#include "tags/riff.h"

namespace {

std::string Pad(const std::string& data) { return data.size() % 2 ? data + Byte(0) : data; }
std::string AiffChunk(const std::string& name, const std::string& data) { return name + Be32(uint32_t(data.size())) + Pad(data); }
std::string WaveChunk(const std::string& name, const std::string& data) { return name + Le32(uint32_t(data.size())) + Pad(data); }
std::string Aiff(const std::string& chunks, const char* form = "FORM", const char* type = "AIFF") {
    return form + Be32(uint32_t(4 + chunks.size())) + type + chunks;
}
std::string Wave(const std::string& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

std::string Frame(const std::string& id, const std::string& data) { return id + Be32(uint32_t(data.size())) + Zeros(2) + data; }
std::string Id3Tag(uint32_t version, const std::string& frames, size_t padding = 16) {
    return "ID3" + Byte(version) + Zeros(2) + Be32(0x7F7F) + frames + Zeros(padding);
}
std::string Titled(uint32_t version = 3) { return Id3Tag(version, Frame("TIT2", "\x03Song") + Frame("TPE1", Byte(0) + "Band")); }
std::string InfoEntry(const std::string& id, const std::string& text) { return id + Le32(uint32_t(text.size())) + text; }
std::string Info(const std::string& entries) { return "INFO" + entries; }
std::string TaggedInfo() { return Info(InfoEntry("INAM", Pad("List title")) + InfoEntry("IART", Pad("List artist"))); }
std::string Comm() { return Zeros(18); }

struct RiffCase {
    const char* name;
    std::string file;
    Outcome outcome;
    std::u16string title;
    std::u16string artist;
};

class AiffCases : public ::testing::TestWithParam<RiffCase> {};
class WaveCases : public ::testing::TestWithParam<RiffCase> {};

TEST_P(AiffCases, WalksTheChunks) {
    const RiffCase& c = GetParam();
    MemoryFile m(c.file);
    EXPECT_EQ(RunReader(m, ProbeAiff, ReadAiffTags), c.outcome);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Artist(), c.artist);
}

TEST_P(WaveCases, WalksTheChunks) {
    const RiffCase& c = GetParam();
    MemoryFile m(c.file);
    EXPECT_EQ(RunReader(m, ProbeWave, ReadWaveTags), c.outcome);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Artist(), c.artist);
}

auto CaseName = [](const ::testing::TestParamInfo<RiffCase>& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Chunks, AiffCases,
    ::testing::Values(
        RiffCase{"Id3AfterSoundData", Aiff(AiffChunk("COMM", Comm()) + AiffChunk("SSND", Zeros(4001)) + AiffChunk("ID3 ", Titled())),
                 Outcome::End, u"Song", u"Band"},
        RiffCase{"Id3Version4", Aiff(AiffChunk("COMM", Comm()) + AiffChunk("ID3 ", Titled(4))), Outcome::End, u"Song", u"Band"},
        RiffCase{"LowerCaseChunkName", Aiff(AiffChunk("id3 ", Titled())), Outcome::End, u"Song", u"Band"},
        RiffCase{"LowerCaseFormAndType", Aiff(AiffChunk("ID3 ", Titled()), "form", "aifc"), Outcome::End, u"Song", u"Band"},
        RiffCase{"AifcUpperCase", Aiff(AiffChunk("ID3 ", Titled()), "FORM", "AIFC"), Outcome::End, u"Song", u"Band"},
        RiffCase{"Id3v22IsPassedOver", Aiff(AiffChunk("ID3 ", Id3Tag(2, "TT2" + Be24(5) + Byte(0) + "Song"))), Outcome::End, u"", u""},
        // The walk goes on after the ID3v2.2 chunk, odd size and pad byte included, by big-endian sizes.
        RiffCase{"WalkGoesOnAfterId3v22",
                 Aiff(AiffChunk("ID3 ", Id3Tag(2, "TT2" + Be24(5) + Byte(0) + "Song", 3)) + AiffChunk("SSND", Zeros(300)) +
                      AiffChunk("ID3 ", Titled())),
                 Outcome::End, u"Song", u"Band"},
        RiffCase{"NoTagChunk", Aiff(AiffChunk("COMM", Comm()) + AiffChunk("SSND", Zeros(100))), Outcome::End, u"", u""},
        RiffCase{"ChunkLargerThanTheFile", Aiff(AiffChunk("COMM", Comm()) + "ID3 " + Be32(9000) + Titled()),
                 Outcome::End, u"", u""},
        RiffCase{"Id3ChunkCutShortInItsHeader", Aiff(AiffChunk("COMM", Comm()) + "ID3 \0\0"), Outcome::End, u"", u""},
        RiffCase{"RiffIsNotAiff", Wave(WaveChunk("id3 ", Titled())), Outcome::NotRecognised, u"", u""},
        RiffCase{"OtherFormType", Aiff(AiffChunk("ID3 ", Titled()), "FORM", "8SVX"), Outcome::NotRecognised, u"", u""}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Chunks, WaveCases,
    ::testing::Values(
        RiffCase{"InfoList", Wave(WaveChunk("fmt ", Zeros(16)) + WaveChunk("LIST", TaggedInfo()) + WaveChunk("data", Zeros(100))),
                 Outcome::End, u"List title", u"List artist"},
        RiffCase{"InfoListAfterData", Wave(WaveChunk("fmt ", Zeros(16)) + WaveChunk("data", Zeros(101)) + WaveChunk("LIST", TaggedInfo())),
                 Outcome::End, u"List title", u"List artist"},
        RiffCase{"Id3Chunk", Wave(WaveChunk("fmt ", Zeros(16)) + WaveChunk("data", Zeros(100)) + WaveChunk("id3 ", Titled())),
                 Outcome::End, u"Song", u"Band"},
        RiffCase{"Id3WinsOverAnEarlierList",
                 Wave(WaveChunk("LIST", TaggedInfo()) + WaveChunk("data", Zeros(100)) + WaveChunk("ID3 ", Titled())),
                 Outcome::End, u"Song", u"Band"},
        RiffCase{"UnusableId3KeepsTheListUnread",
                 Wave(WaveChunk("LIST", TaggedInfo()) + WaveChunk("id3 ", Id3Tag(2, "TT2" + Be24(5) + Byte(0) + "Song"))),
                 Outcome::End, u"", u""},
        RiffCase{"AdtlListBeforeInfoList",
                 Wave(WaveChunk("LIST", "adtl" + WaveChunk("labl", Le32(1) + "Cue")) + WaveChunk("LIST", TaggedInfo())),
                 Outcome::End, u"List title", u"List artist"},
        RiffCase{"LowerCaseListAndInfo", Wave(WaveChunk("list", "info" + InfoEntry("inam", "Lower"))), Outcome::End, u"Lower", u""},
        RiffCase{"OnlyTheFirstInfoList", Wave(WaveChunk("LIST", Info(InfoEntry("INAM", "One"))) + WaveChunk("LIST", Info(InfoEntry("INAM", "Two")))),
                 Outcome::End, u"One", u""},
        RiffCase{"NoTagChunk", Wave(WaveChunk("fmt ", Zeros(16)) + WaveChunk("data", Zeros(100))) + "TAG" + Zeros(125),
                 Outcome::End, u"", u""},
        RiffCase{"ListLargerThanTheFile", Wave(WaveChunk("fmt ", Zeros(16)) + "LIST" + Le32(5000) + TaggedInfo()), Outcome::End, u"", u""},
        RiffCase{"ListShorterThanItsType", Wave(WaveChunk("LIST", "IN") + WaveChunk("LIST", TaggedInfo())),
                 Outcome::End, u"List title", u"List artist"},
        RiffCase{"LowerCaseRiffWave", "riff" + Le32(4) + "wave" + WaveChunk("LIST", TaggedInfo()), Outcome::NotRecognised, u"", u""}),
    CaseName);

TEST(Wave, Id3ChunkSeenIsClearedForEachFile) {
    MemoryFile withId3(Wave(WaveChunk("id3 ", Id3Tag(2, ""))));
    RunReader(withId3, ProbeWave, ReadWaveTags);
    EXPECT_TRUE(Id3ChunkSeen);
    MemoryFile withList(Wave(WaveChunk("LIST", TaggedInfo())));
    EXPECT_EQ(RunReader(withList, ProbeWave, ReadWaveTags), Outcome::End);
    EXPECT_FALSE(Id3ChunkSeen);
    EXPECT_EQ(Title(), u"List title");
}

TEST(Aiff, SeeksOverTheSoundData) {
    MemoryFile m(Aiff(AiffChunk("SSND", Zeros(100000)) + AiffChunk("ID3 ", Titled())));
    ASSERT_EQ(RunReader(m, ProbeAiff, ReadAiffTags), Outcome::End);
    EXPECT_EQ(Title(), u"Song");
    EXPECT_LT(m.bytesRead, 1000u);
}

TEST(Aiff, FailingSeekEndsTheChain) {
    MemoryFile m(Aiff(AiffChunk("SSND", Zeros(100)) + AiffChunk("ID3 ", Titled())));
    m.seeksBeforeFailure = 3;  // the seek over SSND fails
    EXPECT_EQ(RunReader(m, ProbeAiff, ReadAiffTags), Outcome::End);
    EXPECT_EQ(Title(), u"");
}

// ---- ParseChunkId3 ----

struct FrameCase {
    const char* name;
    std::string frames;
    std::u16string title;
    std::u16string artist;
};

class ChunkId3Frames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ChunkId3Frames, ReadsTitleAndArtist) {
    const FrameCase& c = GetParam();
    for (uint32_t version : {3u, 4u}) {
        SCOPED_TRACE(version);
        std::memset(&TagFields, 0, sizeof TagFields);
        std::string tag = Id3Tag(version, c.frames, 0);
        std::vector<uint8_t> block(tag.begin(), tag.end());
        ParseChunkId3(ByteView{block.data(), uint32_t(block.size())});
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(Artist(), c.artist);
    }
}

std::string Utf16Frame(const std::string& id, const std::string& ascii) { return Frame(id, "\x01\xFF\xFE" + Utf16Le(ascii)); }

INSTANTIATE_TEST_SUITE_P(
    Frames, ChunkId3Frames,
    ::testing::Values(
        FrameCase{"Encoding0IsUtf8", Frame("TIT2", Byte(0) + "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"), u"Песня", u""},
        FrameCase{"Encoding3IsUtf8", Frame("TIT2", "\x03\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"), u"Песня", u""},
        FrameCase{"Encoding1DropsTheMark", Utf16Frame("TIT2", "Song") + Utf16Frame("TPE1", "Band"), u"Song", u"Band"},
        FrameCase{"Encoding2IsCopiedAsLittleEndian", Frame("TIT2", "\x02" + Utf16Le("Song")), u"Song", u""},
        FrameCase{"Encoding1WithoutAMark", Frame("TIT2", "\x01" + Utf16Le("Song")), u"Song", u""},
        FrameCase{"Utf16EndsAtItsNul", Frame("TIT2", "\x01\xFF\xFE" + Utf16Le("Song") + Zeros(2) + Utf16Le("More")), u"Song", u""},
        FrameCase{"OddLastByteIsACharacter", Frame("TIT2", "\x01\xFF\xFE" + Utf16Le("So") + "n"), u"Son", u""},
        FrameCase{"Utf16Of300CharactersIsCut", Utf16Frame("TIT2", std::string(300, 'u')), std::u16string(259, u'u'), u""},
        // 300 bytes: the size bytes 00 00 01 2C, which as a syncsafe number would be 172.
        FrameCase{"SizeIsAPlainNumber", Frame("TIT2", "\x03" + std::string(299, 'p')) + Frame("TPE1", "\x03" "Band"),
                  std::u16string(259, u'p'), u"Band"},
        FrameCase{"LaterFrameReplaces", Frame("TIT2", "\x03" "First") + Frame("TIT2", "\x03" "Second"), u"Second", u""},
        FrameCase{"EmptyUtf16TextEmptiesTheTarget", Frame("TIT2", "\x03" "First") + Frame("TIT2", "\x01\xFF\xFE"), u"", u""},
        FrameCase{"EmptyUtf8TextKeepsTheTarget", Frame("TIT2", "\x03" "First") + Frame("TIT2", "\x03"), u"First", u""},
        FrameCase{"FrameOfSizeZeroGivesNoValue", Frame("TIT2", "") + Frame("TPE1", "\x03" "Band"), u"", u"Band"},
        FrameCase{"OtherFramesPassedOver", Frame("TALB", "\x03" "Album") + Frame("TIT2", "\x03" "Song"), u"Song", u""},
        FrameCase{"LowerCaseIdEndsTheWalk", Frame("tit2", "\x03" "x") + Frame("TIT2", "\x03" "Song"), u"", u""},
        FrameCase{"PaddingEndsTheWalk", Frame("TIT2", "\x03" "Song") + Zeros(10) + Frame("TPE1", "\x03" "Band"), u"Song", u""},
        FrameCase{"FramePastTheChunkEnd", Frame("TPE1", "\x03" "Band") + "TIT2" + Be32(1000) + Zeros(2) + "\x03" "Song",
                  u"", u"Band"},
        FrameCase{"HeaderCutByTheChunkEnd", Frame("TPE1", "\x03" "Band") + "TIT2" + Be24(0), u"", u"Band"},
        FrameCase{"IdCutByTheChunkEnd", Frame("TPE1", "\x03" "Band") + "TI", u"", u"Band"},
        FrameCase{"HugeSizeOfAnotherFrame", Frame("TPE1", "\x03" "Band") + "PRIV" + Be32(0xFFFFFFF0u) + Zeros(2), u"", u"Band"}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// ---- ParseInfoList ----

struct InfoCase {
    const char* name;
    std::string list;
    std::u16string title;
    std::u16string artist;
};

class InfoLists : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoLists, ReadsInamAndIart) {
    const InfoCase& c = GetParam();
    std::memset(&TagFields, 0, sizeof TagFields);
    std::vector<uint8_t> block(c.list.begin(), c.list.end());
    ParseInfoList(ByteView{block.data(), uint32_t(block.size())});
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Artist(), c.artist);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, InfoLists,
    ::testing::Values(
        InfoCase{"OddSizeThenPadThenArtist", Info(InfoEntry("INAM", "Odd") + Zeros(1) + InfoEntry("IART", "Band")), u"Odd", u"Band"},
        InfoCase{"NulTerminatedTexts", Info(InfoEntry("IART", std::string("Band\0", 5)) + Zeros(1) + InfoEntry("INAM", std::string("Song\0\0", 6))),
                 u"Song", u"Band"},
        InfoCase{"OtherEntriesPassedOver", Info(InfoEntry("ICMT", "Comment!") + InfoEntry("INAM", "Song") + InfoEntry("ICRD", "2020")),
                 u"Song", u""},
        InfoCase{"ManyPadBytes", Info(Zeros(7) + InfoEntry("INAM", "Song")), u"Song", u""},
        InfoCase{"LaterEntryReplaces", Info(InfoEntry("INAM", "First") + Zeros(1) + InfoEntry("INAM", "Two")), u"Two", u""},
        InfoCase{"EntryPastTheEnd", Info(InfoEntry("IART", "Band") + "INAM" + Le32(100) + "Song"), u"", u"Band"},
        InfoCase{"HeaderCutByTheEnd", Info(InfoEntry("IART", "Band") + "INAM" + Le16(0)), u"", u"Band"},
        InfoCase{"HugeEntrySize", Info(InfoEntry("IART", "Band") + "ICMT" + Le32(0xFFFFFFFFu) + "x"), u"", u"Band"},
        InfoCase{"TypeOnly", "INFO", u"", u""}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

}  // namespace
