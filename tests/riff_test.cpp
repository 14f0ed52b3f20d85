// ReadAiffTags, ReadWaveTags, ParseChunkId3 and ParseInfoList.
#include <gtest/gtest.h>

#include <vector>

#include "bytes.h"
#include "reader_case.h"
#include "tags/riff.h"

namespace {

// The builders take the size from the unpadded data, so an odd chunk carries a pad byte that its
// size field doesn't count. Sound data of 4001 bytes is stored as size 4001 followed by 4002
// bytes.
std::string Pad(const std::string& data) { return data.size() % 2 ? data + Byte(0) : data; }
// The size is big-endian and leaves out the eight header bytes, so COMM with 18 bytes of data
// takes up 26 in the file.
std::string AiffChunk(const std::string& name, const std::string& data) { return name + Be32(uint32_t(data.size())) + Pad(data); }
// Same layout as AiffChunk but with a little-endian size; mixing the two builders up would turn a
// small size into a huge one.
std::string WaveChunk(const std::string& name, const std::string& data) { return name + Le32(uint32_t(data.size())) + Pad(data); }
// The outer size counts the four type letters and the chunks, not its own eight-byte header. The
// form and type are parameters so that cases can try other spellings and a foreign type.
std::string Aiff(const std::string& chunks, const char* form = "FORM", const char* type = "AIFF") {
    return form + Be32(uint32_t(4 + chunks.size())) + type + chunks;
}
// Bytes that a case appends to the result lie after the end that the RIFF size declares.
std::string Wave(const std::string& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

// The ten header bytes are the id, a plain big-endian size and two zero flag bytes. The size is
// written the same way for versions 3 and 4.
std::string Frame(const std::string& id, const std::string& data) { return id + Be32(uint32_t(data.size())) + Zeros(2) + data; }
// The tag's own size field is 0x7F7F whatever the frames are, so it doesn't match the real length.
// The cases therefore need the frames to be bounded by the end of the chunk, not by this field.
// With the default padding, Titled() comes to 10 + 15 + 15 + 16 = 56 bytes.
std::string Id3Tag(uint32_t version, const std::string& frames, size_t padding = 16) {
    return "ID3" + Byte(version) + Zeros(2) + Be32(0x7F7F) + frames + Zeros(padding);
}
// The title uses encoding byte 3 and the artist 0, so each use covers both. The zero comes from
// Byte(0) because a NUL at the start of a plain literal would end the string there.
std::string Titled(uint32_t version = 3) { return Id3Tag(version, Frame("TIT2", "\x03Song") + Frame("TPE1", Byte(0) + "Band")); }
// Unlike the chunk builders this adds no pad byte, so a case with an odd text decides itself what
// follows it.
std::string InfoEntry(const std::string& id, const std::string& text) { return id + Le32(uint32_t(text.size())) + text; }
// The result starts at the list type with no LIST header: WaveChunk wraps it for whole files,
// while the InfoLists cases use it as it is.
std::string Info(const std::string& entries) { return "INFO" + entries; }
// Padding is applied before the size is taken, so here the pad byte counts as text: "List artist"
// has 11 bytes and gets size 12. The reader has to end the text at that NUL.
std::string TaggedInfo() { return Info(InfoEntry("INAM", Pad("List title")) + InfoEntry("IART", Pad("List artist"))); }
// Only the length matters, since the chunk is there to be stepped over.
std::string Comm() { return Zeros(18); }

// AIFF and WAVE have separate fixtures because each parameterised suite is bound to its own probe
// and reader.
class AiffCases : public ::testing::TestWithParam<ReaderCase> {};
class WaveCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(AiffCases, WalksTheChunks) {
    ExpectReaderGives(GetParam(), ProbeAiff, ReadAiffTags);
}

TEST_P(WaveCases, WalksTheChunks) {
    ExpectReaderGives(GetParam(), ProbeWave, ReadWaveTags);
}

// Names match in either case, for the form and its type as well as the chunks. A chunk that claims
// more than the file holds, such as 9000 bytes over a 56-byte tag, yields nothing, not even the
// frames that are present. A file without a usable tag still ends with End and empty fields;
// NotRecognised is kept for a wrong form or type.
INSTANTIATE_TEST_SUITE_P(Chunks, AiffCases, ::testing::Values(
        ReaderCase{"Id3AfterSoundData", Aiff(AiffChunk("COMM", Comm()) + AiffChunk("SSND", Zeros(4001)) + AiffChunk("ID3 ", Titled())),
                 Outcome::End, u"Song", u"Band"},
        ReaderCase{"Id3Version4", Aiff(AiffChunk("COMM", Comm()) + AiffChunk("ID3 ", Titled(4))), Outcome::End, u"Song", u"Band"},
        ReaderCase{"LowerCaseChunkName", Aiff(AiffChunk("id3 ", Titled())), Outcome::End, u"Song", u"Band"},
        ReaderCase{"LowerCaseFormAndType", Aiff(AiffChunk("ID3 ", Titled()), "form", "aifc"), Outcome::End, u"Song", u"Band"},
        ReaderCase{"AifcUpperCase", Aiff(AiffChunk("ID3 ", Titled()), "FORM", "AIFC"), Outcome::End, u"Song", u"Band"},
        ReaderCase{"Id3v22IsPassedOver", Aiff(AiffChunk("ID3 ", Id3Tag(2, "TT2" + Be24(5) + Byte(0) + "Song"))), Outcome::End, u"", u""},
        // The walk goes on after the ID3v2.2 chunk, odd size and pad byte included, by big-endian sizes.
        ReaderCase{"WalkGoesOnAfterId3v22",
                 Aiff(AiffChunk("ID3 ", Id3Tag(2, "TT2" + Be24(5) + Byte(0) + "Song", 3)) + AiffChunk("SSND", Zeros(300)) +
                      AiffChunk("ID3 ", Titled())),
                 Outcome::End, u"Song", u"Band"},
        ReaderCase{"NoTagChunk", Aiff(AiffChunk("COMM", Comm()) + AiffChunk("SSND", Zeros(100))), Outcome::End, u"", u""},
        ReaderCase{"ChunkLargerThanTheFile", Aiff(AiffChunk("COMM", Comm()) + "ID3 " + Be32(9000) + Titled()),
                 Outcome::End, u"", u""},
        ReaderCase{"Id3ChunkCutShortInItsHeader", Aiff(AiffChunk("COMM", Comm()) + "ID3 \0\0"), Outcome::End, u"", u""},
        ReaderCase{"RiffIsNotAiff", Wave(WaveChunk("id3 ", Titled())), Outcome::NotRecognised, u"", u""},
        ReaderCase{"OtherFormType", Aiff(AiffChunk("ID3 ", Titled()), "FORM", "8SVX"), Outcome::NotRecognised, u"", u""}),
    CaseName);

// An ID3 chunk beats a LIST wherever it stands, even when its version gives no values. Among lists
// the first INFO one counts, and other types or a list too short for a type are passed over. With
// 101 bytes of data, a walk that forgot the pad byte would read the next header one byte early.
// Unlike FORM, a lower-case "riff" is refused, and a trailing "TAG" block gives no title.
INSTANTIATE_TEST_SUITE_P(Chunks, WaveCases, ::testing::Values(
        ReaderCase{"InfoList", Wave(WaveChunk("fmt ", Zeros(16)) + WaveChunk("LIST", TaggedInfo()) + WaveChunk("data", Zeros(100))),
                 Outcome::End, u"List title", u"List artist"},
        ReaderCase{"InfoListAfterData", Wave(WaveChunk("fmt ", Zeros(16)) + WaveChunk("data", Zeros(101)) + WaveChunk("LIST", TaggedInfo())),
                 Outcome::End, u"List title", u"List artist"},
        ReaderCase{"Id3Chunk", Wave(WaveChunk("fmt ", Zeros(16)) + WaveChunk("data", Zeros(100)) + WaveChunk("id3 ", Titled())),
                 Outcome::End, u"Song", u"Band"},
        ReaderCase{"Id3WinsOverAnEarlierList",
                 Wave(WaveChunk("LIST", TaggedInfo()) + WaveChunk("data", Zeros(100)) + WaveChunk("ID3 ", Titled())),
                 Outcome::End, u"Song", u"Band"},
        ReaderCase{"UnusableId3KeepsTheListUnread",
                 Wave(WaveChunk("LIST", TaggedInfo()) + WaveChunk("id3 ", Id3Tag(2, "TT2" + Be24(5) + Byte(0) + "Song"))),
                 Outcome::End, u"", u""},
        ReaderCase{"AdtlListBeforeInfoList",
                 Wave(WaveChunk("LIST", "adtl" + WaveChunk("labl", Le32(1) + "Cue")) + WaveChunk("LIST", TaggedInfo())),
                 Outcome::End, u"List title", u"List artist"},
        ReaderCase{"LowerCaseListAndInfo", Wave(WaveChunk("list", "info" + InfoEntry("inam", "Lower"))), Outcome::End, u"Lower", u""},
        ReaderCase{"OnlyTheFirstInfoList", Wave(WaveChunk("LIST", Info(InfoEntry("INAM", "One"))) + WaveChunk("LIST", Info(InfoEntry("INAM", "Two")))),
                 Outcome::End, u"One", u""},
        ReaderCase{"NoTagChunk", Wave(WaveChunk("fmt ", Zeros(16)) + WaveChunk("data", Zeros(100))) + "TAG" + Zeros(125),
                 Outcome::End, u"", u""},
        ReaderCase{"ListLargerThanTheFile", Wave(WaveChunk("fmt ", Zeros(16)) + "LIST" + Le32(5000) + TaggedInfo()), Outcome::End, u"", u""},
        ReaderCase{"ListShorterThanItsType", Wave(WaveChunk("LIST", "IN") + WaveChunk("LIST", TaggedInfo())),
                 Outcome::End, u"List title", u"List artist"},
        ReaderCase{"LowerCaseRiffWave", "riff" + Le32(4) + "wave" + WaveChunk("LIST", TaggedInfo()), Outcome::NotRecognised, u"", u""},
        // A header of eight zero bytes is no chunk and ends the walk (the zeros a file ends in);
        // a chunk whose name alone is zeros is passed over by its size.
        ReaderCase{"ZeroHeaderEndsTheWalk", Wave(WaveChunk("fmt ", Zeros(16)) + Zeros(8) + WaveChunk("LIST", TaggedInfo())),
                 Outcome::End, u"", u""},
        ReaderCase{"ZeroNamedChunkIsPassedOver",
                 Wave(WaveChunk("fmt ", Zeros(16)) + WaveChunk(Zeros(4), Zeros(6)) + WaveChunk("LIST", TaggedInfo())),
                 Outcome::End, u"List title", u"List artist"}),
    CaseName);

// Both files go through the reader in one process, the one with the ID3 chunk first. The order
// matters: a note that such a chunk was seen, if it outlived its file, would leave the second
// title empty.
TEST(Wave, TheId3ChunkOfOneFileDoesNotHideTheListOfTheNext) {
    // An "id3 " chunk, even one without a usable tag, hides the file's LIST chunks.
    MemoryFile withId3(Wave(WaveChunk("id3 ", Id3Tag(2, "")) + WaveChunk("LIST", TaggedInfo())));
    EXPECT_EQ(RunReader(withId3, ProbeWave, ReadWaveTags), Outcome::End);
    // The list does hold a title, so an empty one shows that the ID3 chunk hid it.
    EXPECT_EQ(Title(), u"");
    MemoryFile withList(Wave(WaveChunk("LIST", TaggedInfo())));
    EXPECT_EQ(RunReader(withList, ProbeWave, ReadWaveTags), Outcome::End);
    EXPECT_EQ(Title(), u"List title");
}

TEST(Aiff, SeeksOverTheSoundData) {
    MemoryFile m(Aiff(AiffChunk("SSND", Zeros(100000)) + AiffChunk("ID3 ", Titled())));
    ASSERT_EQ(RunReader(m, ProbeAiff, ReadAiffTags), Outcome::End);
    EXPECT_EQ(Title(), u"Song");
    // The walk needs about 84 bytes: 12 of form header, two chunk headers of 8 and the 56-byte
    // tag. The limit leaves room for larger reads but not for the 100000 bytes of sound.
    EXPECT_LT(m.bytesRead, 1000u);
}

// A failed seek is treated as the end of the chunks, so the result is End with empty fields and
// not an error.
TEST(Aiff, FailingSeekEndsTheChain) {
    MemoryFile m(Aiff(AiffChunk("SSND", Zeros(100)) + AiffChunk("ID3 ", Titled())));
    // This counts seeks, so a change in how many the probe and reader make moves the failure to
    // another place.
    m.seeksBeforeFailure = 3;  // the seek over SSND fails
    EXPECT_EQ(RunReader(m, ProbeAiff, ReadAiffTags), Outcome::End);
    EXPECT_EQ(Title(), u"");
}

// ---- ParseChunkId3 ----

class ChunkId3Frames : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ChunkId3Frames, ReadsTitleAndArtist) {
    const ReaderCase& c = GetParam();
    // Frame sizes are plain numbers in both versions, so the same bytes must give the same fields
    // under each.
    for (uint32_t version : {3u, 4u}) {
        SCOPED_TRACE(version);
        // Zero padding makes the last frame end exactly where the tag does. With the default 16
        // zeros, the cases cut off by the chunk end would run into padding instead.
        ExpectParseGives(c, ParseChunkId3, Id3Tag(version, c.bytes, 0));
    }
}

// The data is the encoding byte 1, the little-endian mark FF FE and two bytes per character, so
// "Song" gives a frame size of 11.
std::string Utf16Frame(const std::string& id, const std::string& ascii) { return Frame(id, "\x01\xFF\xFE" + Utf16Le(ascii)); }

// Literals such as "\x03" "Band" are split because B and a are hex digits and would join the
// escape. Text is cut at 259 units. An empty UTF-16 text clears the field, while an empty UTF-8
// one leaves the earlier value. In the huge-size case the PRIV data starts at offset 35, and 35 +
// 0xFFFFFFF0 wraps to 19 in 32 bits, which looks inside the tag; the size has to be held against
// the bytes left.
INSTANTIATE_TEST_SUITE_P(Frames, ChunkId3Frames, ::testing::Values(
        ReaderCase{"Encoding0IsUtf8", Frame("TIT2", Byte(0) + "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"), Outcome::End, u"Песня", u""},
        ReaderCase{"Encoding3IsUtf8", Frame("TIT2", "\x03\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"), Outcome::End, u"Песня", u""},
        ReaderCase{"Encoding1DropsTheMark", Utf16Frame("TIT2", "Song") + Utf16Frame("TPE1", "Band"), Outcome::End, u"Song", u"Band"},
        ReaderCase{"Encoding2IsCopiedAsLittleEndian", Frame("TIT2", "\x02" + Utf16Le("Song")), Outcome::End, u"Song", u""},
        ReaderCase{"Encoding1WithoutAMark", Frame("TIT2", "\x01" + Utf16Le("Song")), Outcome::End, u"Song", u""},
        ReaderCase{"Utf16EndsAtItsNul", Frame("TIT2", "\x01\xFF\xFE" + Utf16Le("Song") + Zeros(2) + Utf16Le("More")), Outcome::End, u"Song", u""},
        ReaderCase{"OddLastByteIsACharacter", Frame("TIT2", "\x01\xFF\xFE" + Utf16Le("So") + "n"), Outcome::End, u"Son", u""},
        ReaderCase{"Utf16Of300CharactersIsCut", Utf16Frame("TIT2", std::string(300, 'u')), Outcome::End, std::u16string(259, u'u'), u""},
        // 300 bytes: the size bytes 00 00 01 2C, which as a syncsafe number would be 172.
        ReaderCase{"SizeIsAPlainNumber", Frame("TIT2", "\x03" + std::string(299, 'p')) + Frame("TPE1", "\x03" "Band"), Outcome::End,
                  std::u16string(259, u'p'), u"Band"},
        ReaderCase{"LaterFrameReplaces", Frame("TIT2", "\x03" "First") + Frame("TIT2", "\x03" "Second"), Outcome::End, u"Second", u""},
        ReaderCase{"EmptyUtf16TextEmptiesTheTarget", Frame("TIT2", "\x03" "First") + Frame("TIT2", "\x01\xFF\xFE"), Outcome::End, u"", u""},
        ReaderCase{"EmptyUtf8TextKeepsTheTarget", Frame("TIT2", "\x03" "First") + Frame("TIT2", "\x03"), Outcome::End, u"First", u""},
        ReaderCase{"FrameOfSizeZeroGivesNoValue", Frame("TIT2", "") + Frame("TPE1", "\x03" "Band"), Outcome::End, u"", u"Band"},
        ReaderCase{"OtherFramesPassedOver", Frame("TALB", "\x03" "Album") + Frame("TIT2", "\x03" "Song"), Outcome::End, u"Song", u""},
        ReaderCase{"LowerCaseIdEndsTheWalk", Frame("tit2", "\x03" "x") + Frame("TIT2", "\x03" "Song"), Outcome::End, u"", u""},
        ReaderCase{"PaddingEndsTheWalk", Frame("TIT2", "\x03" "Song") + Zeros(10) + Frame("TPE1", "\x03" "Band"), Outcome::End, u"Song", u""},
        ReaderCase{"FramePastTheChunkEnd", Frame("TPE1", "\x03" "Band") + "TIT2" + Be32(1000) + Zeros(2) + "\x03" "Song", Outcome::End,
                  u"", u"Band"},
        ReaderCase{"HeaderCutByTheChunkEnd", Frame("TPE1", "\x03" "Band") + "TIT2" + Be24(0), Outcome::End, u"", u"Band"},
        ReaderCase{"IdCutByTheChunkEnd", Frame("TPE1", "\x03" "Band") + "TI", Outcome::End, u"", u"Band"},
        ReaderCase{"HugeSizeOfAnotherFrame", Frame("TPE1", "\x03" "Band") + "PRIV" + Be32(0xFFFFFFF0u) + Zeros(2), Outcome::End, u"", u"Band"}),
    CaseName);

// ---- ParseInfoList ----

class InfoLists : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(InfoLists, ReadsInamAndIart) {
    ExpectParseGives(GetParam(), ParseInfoList);
}

// Pad bytes are skipped wherever an entry could start, not just one after an odd size, so seven
// zeros before INAM do no harm. Texts with NULs are built with an explicit length so that the size
// field counts them. In the huge-size case the data starts at offset 24, and adding 0xFFFFFFFF in
// 32 bits gives 23, a step backwards. A broken entry ends the list but keeps what was read before
// it.
INSTANTIATE_TEST_SUITE_P(Entries, InfoLists, ::testing::Values(
        ReaderCase{"OddSizeThenPadThenArtist", Info(InfoEntry("INAM", "Odd") + Zeros(1) + InfoEntry("IART", "Band")), Outcome::End, u"Odd", u"Band"},
        ReaderCase{"NulTerminatedTexts", Info(InfoEntry("IART", std::string("Band\0", 5)) + Zeros(1) + InfoEntry("INAM", std::string("Song\0\0", 6))), Outcome::End,
                 u"Song", u"Band"},
        ReaderCase{"OtherEntriesPassedOver", Info(InfoEntry("ICMT", "Comment!") + InfoEntry("INAM", "Song") + InfoEntry("ICRD", "2020")), Outcome::End,
                 u"Song", u""},
        ReaderCase{"ManyPadBytes", Info(Zeros(7) + InfoEntry("INAM", "Song")), Outcome::End, u"Song", u""},
        ReaderCase{"LaterEntryReplaces", Info(InfoEntry("INAM", "First") + Zeros(1) + InfoEntry("INAM", "Two")), Outcome::End, u"Two", u""},
        ReaderCase{"EntryPastTheEnd", Info(InfoEntry("IART", "Band") + "INAM" + Le32(100) + "Song"), Outcome::End, u"", u"Band"},
        ReaderCase{"HeaderCutByTheEnd", Info(InfoEntry("IART", "Band") + "INAM" + Le16(0)), Outcome::End, u"", u"Band"},
        ReaderCase{"HugeEntrySize", Info(InfoEntry("IART", "Band") + "ICMT" + Le32(0xFFFFFFFFu) + "x"), Outcome::End, u"", u"Band"},
        ReaderCase{"TypeOnly", "INFO", Outcome::End, u"", u""},
        // Zeros up to a window (64 KB) are pad bytes; a run as long as a window is the empty rest
        // of the list, which ends there.
        ReaderCase{"PadRunShorterThanAWindow", Info(Zeros(65535) + InfoEntry("INAM", "Song")), Outcome::End, u"Song", u""},
        ReaderCase{"PadRunOfAWindowEndsTheList", Info(InfoEntry("IART", "Band") + Zeros(65536) + InfoEntry("INAM", "Song")),
                 Outcome::End, u"", u"Band"}),
    CaseName);

}  // namespace
