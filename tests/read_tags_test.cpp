// ReadTags, the probe chain and the shared decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "id3_fixture.h"
#include "memory_file.h"
#include "tags/tag_chain.h"
#include "tags/tag_fields.h"
#include "test_support.h"

namespace {

using namespace id3fixture;
using Units = std::u16string;

// The pointer is good only while the string lives. In a call such as U8("New") the temporary
// string lasts to the end of the full expression, which covers the decoder it is passed to.
const uint8_t* U8(const Bytes& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

// Clears the whole field first, because the copy brings no terminator of its own. The text must
// therefore be shorter than kPathCapacity units, so that at least one zero stays behind it.
void FillField(Char* field, const Units& text) {
    std::memset(field, 0, platform::kPathCapacity * sizeof(Char));
    std::memcpy(field, text.data(), text.size() * sizeof(Char));
}

// ---- the decoders ----

TEST(TagDecoders, StoreTheTextUpToTheFirstNulCutTo259Characters) {
    // One decoder call: utf8 picks the decoder, before is what the field holds going in, and after
    // is what must be read from it up to its first NUL.
    struct Case {
        const char* name;
        bool utf8;
        Bytes bytes;
        Units before;
        Units after;
    };
    Bytes cyrillic300;
    // Two bytes make one U+0436, so 600 bytes hold 300 characters. A cut that counted bytes
    // instead of units would keep too few.
    for (int k = 0; k < 300; ++k) cyrillic300 += "\xD0\xB6";
    const std::vector<Case> cases = {
        {"UTF-8", true, "caf\xC3\xA9", u"", u"café"},
        {"UTF-8 above U+FFFF", true, "\xF0\x9F\x8E\xB5", u"", u"\U0001F3B5"},
        {"Windows-1251", false, "\xCF\xE5\xF1\xED\xFF", u"", u"Песня"},
        {"Windows-1251 byte 0x98", false, "a\x98" "b", u"", u"a\u0098b"},
        {"replaces a longer value entirely", true, "Short", u"A much longer value", u"Short"},
        {"ends at a NUL", true, Bytes("Song\0Junk", 9), u"", u"Song"},
        {"ends at a NUL, Windows-1251", false, Bytes("Song\0Junk", 9), u"", u"Song"},
        {"an empty value leaves the field", true, Bytes(3, '\0'), u"Kept", u"Kept"},
        {"an empty value leaves the field, Windows-1251", false, Bytes(1, '\0'), u"Kept", u"Kept"},
        {"300 characters keep 259", false, Bytes(300, 'q'), u"", Units(259, u'q')},
        {"300 two-byte characters keep 259", true, cyrillic300, u"", Units(259, u'ж')},
        {"a value far longer than a field", true, Bytes(5000, 'q'), u"", Units(259, u'q')},
        {"a value far longer than a field, Windows-1251", false, Bytes(5000, 'q'), u"", Units(259, u'q')},
        {"invalid UTF-8 becomes U+FFFD", true, "a\xC0\x80z", u"", u"a\uFFFD\uFFFDz"},
        // A character above U+FFFF that would be cut in half keeps its first unit: the cut
        // counts UTF-16 units.
        {"cut inside a surrogate pair", true, Bytes(258, 'q') + "\xF0\x9F\x8E\xB5", u"",
         Units(258, u'q') + Units(1, Char(0xD83C))},
    };
    for (const Case& c : cases) {
        // Filled anew for each case, so that no case can pass on what an earlier one left in the
        // field.
        Char field[platform::kPathCapacity];
        FillField(field, c.before);
        field[platform::kPathCapacity - 1] = u'#';  // must become the terminator or stay beyond it
        (c.utf8 ? DecodeUtf8Field : DecodeCp1251Field)(U8(c.bytes), uint32_t(c.bytes.size()), field);
        EXPECT_EQ(Units(field), c.after) << c.name;
    }
}

TEST(TagDecoders, CountZeroStoresNothing) {
    Char field[platform::kPathCapacity];
    FillField(field, u"Kept");
    // The bytes are there but the count is zero, so the kept text shows that the count decides and
    // not the content.
    DecodeUtf8Field(U8("New"), 0, field);
    EXPECT_EQ(Units(field), u"Kept");
    DecodeCp1251Field(U8("New"), 0, field);
    EXPECT_EQ(Units(field), u"Kept");
}

TEST(TagDecoders, ReadOnlyTheCountGiven) {
    Char field[platform::kPathCapacity] = {};
    // No NUL follows the fourth byte, so only the count can stop the decoder before "Junk".
    DecodeCp1251Field(U8("SongJunk"), 4, field);
    EXPECT_EQ(Units(field), u"Song");
    DecodeUtf8Field(U8("Band\xD0\xB6"), 5, field);  // the cut sequence becomes U+FFFD
    EXPECT_EQ(Units(field), u"Band\uFFFD");
}

// Only the file's bytes are folded in these cases, as the patterns are already in lower case. The
// fold is a plain OR and not a letter test, so it also changes bytes that are not letters: 0x00
// becomes 0x20, a blank, and 0x13 becomes 0x33, the digit 3. The byte of "!" is 0x21, has the bit
// already and stays different from a blank.
TEST(TagDecoders, FoldedFourCcMatchSetsBit0x20OfEachByte) {
    struct Case {
        Bytes bytes;
        const char* pattern;
        bool match;
    };
    const std::vector<Case> cases = {
        {"form", "form", true}, {"FORM", "form", true}, {"FoRm", "form", true},
        {"AIFC", "aifc", true}, {"aiff", "aifc", false}, {"forn", "form", false},
        {Bytes("ID3\0", 4), "id3 ", true},  // NUL matches a blank
        {"ID3\x13", "id33", true},          // 0x13 matches the digit 3
        {"id3 ", "id3 ", true}, {"ID3!", "id3 ", false}, {"fOrM", "form", true},
        {"gorm", "form", false}, {"FORM", "aiff", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FoldedFourCcMatch(U8(c.bytes), c.pattern), c.match) << c.bytes << " " << c.pattern;
}

// ---- the chain over a table of stand-in links ----

std::vector<std::string> Calls;
TagFieldSet ChainFields;
bool Recognise[4];
ChainStep Outcome[4];
uint8_t FirstBytes[10];

// N ties each instance to its slot in Recognise and Outcome. The probe is not handed the fields,
// so it looks at ChainFields directly and adds " title" to its entry when a Title is present. That
// makes visible whether the chain emptied the fields before this probe ran.
template <int N>
bool FakeProbe(FileWindow&, ProbeBuffer& head) {
    // Only the first probe copies the head, so a later read into the same buffer could not change
    // what FirstBytes shows.
    if (N == 0) std::memcpy(FirstBytes, head.bytes, 10);
    Calls.push_back("probe " + std::to_string(N) + (ChainFields.Title[0] ? " title" : ""));
    return Recognise[N];
}
// Stores a Title whatever it returns, so that a fall-through leaves something for a later link to
// keep or clear.
template <int N>
ChainStep FakeReader(FileWindow&, const ProbeBuffer&, TagFieldSet& fields) {
    Calls.push_back("read " + std::to_string(N));
    FillField(fields.Title, u"Stored");
    return Outcome[N];
}
void RecordClose(TagFile&) { Calls.push_back("close"); }

// Links 1 and 2 empty the fields and link 2 also wants the file closed, so one table covers each
// setting next to its opposite. A Title stored by reader 0 is gone by probe 1.
const ChainLink kFakeChain[] = {
    {FakeProbe<0>, FakeReader<0>, FieldsBefore::Kept, FileBefore::Open},
    {FakeProbe<1>, FakeReader<1>, FieldsBefore::Emptied, FileBefore::Open},
    {FakeProbe<2>, FakeReader<2>, FieldsBefore::Emptied, FileBefore::Closed},
    {FakeProbe<3>, FakeReader<3>, FieldsBefore::Kept, FileBefore::Open},
};

// Both lists need four entries, one for each link. The log comes back as a copy, so the next run
// can clear Calls.
std::vector<std::string> RunFakeChain(std::vector<bool> recognise, std::vector<ChainStep> outcome) {
    Calls.clear();
    for (int k = 0; k < 4; ++k) Recognise[k] = recognise[k], Outcome[k] = outcome[k];
    // Stands for the previous file's result. If the chain did not empty the fields at its start,
    // the first entry would read "probe 0 title" and no expected list would match.
    FillField(ChainFields.Title, u"From the last file");
    MemoryFile memory("0123456789abcdef");
    FileWindow window(memory.file);
    // The reader stood elsewhere: the chain begins at the start all the same.
    SeekTo(window, 7);
    RunTagChain(window, kFakeChain, 4, RecordClose, ChainFields);
    return Calls;
}

// Short names keep the outcome lists in the tables below readable: F goes on to the next link, E
// stops the chain.
const ChainStep F = ChainStep::FallThrough, E = ChainStep::End;

TEST(TagChain, WalksTheLinksInOrderAndClosesTheFileOnce) {
    struct Case {
        const char* name;
        std::vector<bool> recognise;
        std::vector<ChainStep> outcome;
        std::vector<std::string> calls;
    };
    // Where link 2 is not recognised, "close" comes last. Where it is, "close" stands before "read
    // 2" and does not appear again, so the file is closed once on either path. In the last case
    // link 3 would recognise the file, yet it is never probed: with the file closed there is
    // nothing left for it to read.
    const std::vector<Case> cases = {
        {"nothing recognised", {false, false, false, false}, {F, F, F, F},
         {"probe 0", "probe 1", "probe 2", "probe 3", "close"}},
        {"the first reader ends the chain", {true, true, true, true}, {E, E, E, E}, {"probe 0", "read 0", "close"}},
        {"a reader falls through, its fields kept up to a clearing link", {true, false, false, true}, {F, F, F, E},
         {"probe 0", "read 0", "probe 1", "probe 2", "probe 3", "read 3", "close"}},
        {"a fall-through is not cleared before a link that does not clear", {false, false, false, true}, {F, F, F, F},
         {"probe 0", "probe 1", "probe 2", "probe 3", "read 3", "close"}},
        {"the link that needs the file closed closes it before its reader", {false, false, true, true}, {F, F, E, E},
         {"probe 0", "probe 1", "probe 2", "close", "read 2"}},
        {"and the chain ends there even when that reader falls through", {false, false, true, true}, {F, F, F, E},
         {"probe 0", "probe 1", "probe 2", "close", "read 2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(RunFakeChain(c.recognise, c.outcome), c.calls) << c.name;
}

TEST(TagChain, KeepsWhatAReaderStoredUntilALinkThatClears) {
    // The fields of the last file are gone at the first probe; a fall-through's values stay
    // up to the next clearing link (links 1 and 2 above clear, so probe 3 saw nothing there).
    const ChainLink noClearing[] = {{FakeProbe<0>, FakeReader<0>, FieldsBefore::Kept, FileBefore::Open},
                                    {FakeProbe<3>, FakeReader<3>, FieldsBefore::Kept, FileBefore::Open}};
    Calls.clear();
    // Only slots 0 and 3 are set, as this table uses no other link. The globals may still hold
    // values from an earlier test, so each slot in use has to be given again.
    Recognise[0] = true, Outcome[0] = F, Recognise[3] = false;
    MemoryFile memory("0123456789");
    FileWindow window(memory.file);
    RunTagChain(window, noClearing, 2, RecordClose, ChainFields);
    // The missing " title" at probe 0 shows the fields emptied at the start; its presence at probe
    // 3 shows that the fall-through's value was kept.
    EXPECT_EQ(Calls, (std::vector<std::string>{"probe 0", "read 0", "probe 3 title", "close"}));
}

TEST(TagChain, TheFirstProbeGetsTheFirstTenBytes) {
    RunFakeChain({false, false, false, false}, {F, F, F, F});
    // RunFakeChain leaves the window at offset 7, so a head read from the current position would
    // begin with "789".
    EXPECT_EQ(Bytes(reinterpret_cast<char*>(FirstBytes), 10), "0123456789");
}

// Compares the table entry by entry, since the order decides which reader gets a file that several
// probes would accept. A new or moved link has to be entered here too.
TEST(TagChain, TheTableOrdersContainersBeforeTheId3Family) {
    const FieldsBefore kept = FieldsBefore::Kept, emptied = FieldsBefore::Emptied;
    const FileBefore open = FileBefore::Open, closed = FileBefore::Closed;
    const ChainLink expected[] = {
        {ProbeMp4, ReadMp4Tags, kept, open},       {ProbeFlac, ReadFlacTags, kept, open},
        {ProbeOgg, ReadOggTags, emptied, open},    {ProbeAiff, ReadAiffTags, emptied, open},
        {ProbeWave, ReadWaveTags, emptied, open},  {ProbeWma, ReadWmaTags, emptied, closed},
        {ProbeApe, ReadApeTags, emptied, open},    {ProbeId3v2, ReadId3v2Tags, kept, open},
        {ProbeId3v22, ReadId3v22Tags, kept, open}, {ProbeId3v1, ReadId3v1Tags, kept, open},
    };
    // Has to stop the test, as the loop would otherwise index expected beyond its ten entries when
    // the table grows.
    ASSERT_EQ(kTagChainLength, 10u);
    for (uint32_t k = 0; k < kTagChainLength; ++k) {
        EXPECT_EQ(kTagChain[k].probe, expected[k].probe) << k;
        EXPECT_EQ(kTagChain[k].read, expected[k].read) << k;
        EXPECT_EQ(kTagChain[k].fields, expected[k].fields) << k;
        EXPECT_EQ(kTagChain[k].file, expected[k].file) << k;
    }
}

// ---- the chain over real readers ----

// The fields of the last file read through TitleOf.
TagFieldSet LastRead;

// LastRead is deliberately not cleared between calls: whatever one file leaves in it is there when
// the next is read, so leftovers would show. It also lets a test look at the Artist after the
// Title is returned.
Units TitleOf(const Bytes& file) {
    MemoryFile memory(file);
    ReadTagsFromFile(memory.file, &LastRead);
    return LastRead.Title;
}

// The first file has a Title in its leading tag and both fields in its trailer. The leading tag's
// Title wins over "Old", while the Artist, which that tag lacks, comes from the trailer. The
// second file has no tags, so both must turn empty.
TEST(TagChain, NothingFromOneFileIsSeenByTheNext) {
    EXPECT_EQ(TitleOf(Tag(3, Frame("TIT2", Content(0, "First"))) + Trailer("Old", "Band")), u"First");
    EXPECT_EQ(Units(LastRead.Artist), u"Band");
    EXPECT_EQ(TitleOf(Audio()), u"");
    EXPECT_EQ(Units(LastRead.Artist), u"");
}

TEST(TagChain, EmptyAndTinyFilesGiveEmptyFields) {
    for (size_t n = 0; n < 12; ++n) {
        EXPECT_EQ(TitleOf(Bytes(n, 'I')), u"") << n;
        // The header announces 127 bytes of tag that are not there, and is itself cut short for n
        // below 10. The explicit length keeps its NUL bytes; from n = 10 on, substr gives the
        // whole 10 bytes.
        EXPECT_EQ(TitleOf(Bytes("ID3\x03\x00\x00\x00\x00\x00\x7F", 10).substr(0, n)), u"") << n;
    }
}

// Probes that other readers own: a file they claim never reaches the ID3 family. Skipped while
// this build carries no such reader.
bool Claims(ProbeFn probe, const Bytes& file) {
    // Asks one probe alone, with a fresh window and the same 10-byte head that the chain reads, so
    // the answer does not depend on links before it.
    MemoryFile memory(file);
    FileWindow window(memory.file);
    ProbeBuffer head{};
    ReadHead(window, head, 10);
    return probe(window, head);
}

TEST(TagChain, ContainerFilesDoNotReachTheId3Family) {
    Bytes trailer = Trailer("Trailer title", "Trailer artist");
    // The block header is 0x80, the mark of the last metadata block with type 0, then the length
    // 0x22, which is 34, the number of zero bytes after it. With no comment block there is no tag
    // to find, and the trailer must still not be used.
    Bytes flac = "fLaC" + Bytes("\x80\x00\x00\x22", 4) + Bytes(34, '\0') + Audio(64) + trailer;
    Bytes wave = "RIFF" + Le(36 + 64 + 128, 4) + "WAVEdata" + Le(64, 4) + Audio(64) + trailer;
    Bytes lowerWave = "riff" + Le(36 + 64 + 128, 4) + "wavedata" + Le(64, 4) + Audio(64) + trailer;
    // The form size counts the type (4), the SSND header (8), the audio (64) and the trailer
    // (128).
    Bytes aiff = "form" + Be(4 + 8 + 64 + 128, 4) + "aifc" + "SSND" + Be(64, 4) + Audio(64) + trailer;
    if (!Claims(ProbeFlac, flac) || !Claims(ProbeWave, wave) || !Claims(ProbeAiff, aiff))
        GTEST_SKIP() << "the FLAC, WAVE and AIFF readers are not in this build";
    EXPECT_EQ(TitleOf(aiff), u"");
    EXPECT_EQ(TitleOf(flac), u"");
    EXPECT_EQ(Units(LastRead.Artist), u"");
    EXPECT_EQ(TitleOf(wave), u"");
    // The WAVE probe minds the case of its letters, unlike the AIFF one, which claims "form". The
    // lower-case file therefore passes on to the ID3 family and its trailer is read.
    EXPECT_FALSE(Claims(ProbeWave, lowerWave));
    EXPECT_EQ(TitleOf(lowerWave), u"Trailer title");
}

TEST(TagChain, ContainersThatFallThroughLeaveTheTrailer) {
    Bytes trailer = Trailer("Trailer title", "Trailer artist");
    // The ftyp box is 20 bytes: size, type, major brand, version and one compatible brand, 4 each.
    // There is no moov box, where MP4 metadata lives, so the reader finds nothing and falls
    // through.
    Bytes mp4 = Be(20, 4) + "ftypM4A " + Be(0, 4) + "M4A " + Be(8 + 64, 4) + "mdat" + Audio(64) + trailer;
    Bytes wavpack = "wvpk" + Be(0, 4) + Audio(64) + trailer;
    if (!Claims(ProbeMp4, mp4) || !Claims(ProbeApe, wavpack)) GTEST_SKIP() << "the MP4 and APE readers are not in this build";
    EXPECT_EQ(TitleOf(mp4), u"Trailer title");
    EXPECT_EQ(Units(LastRead.Artist), u"Trailer artist");
    EXPECT_EQ(TitleOf(wavpack), u"Trailer title");
    EXPECT_EQ(Units(LastRead.Artist), u"Trailer artist");
}

// ---- ReadTags on real files ----

struct NamedFile {
    // Has to be declared before name: members are initialised in this order, and name is built
    // from the folder's path.
    TempFolder folder;
    Text name;
    NamedFile(const Text& fileName, const Bytes& bytes) : name(folder / fileName) { WriteFileBytes(name, bytes); }
};

TEST(ReadTags, ReadsTheFileByItsName) {
    // The trailer's Title is empty and its Artist is not, so each expected value can come from
    // only one of the two tags.
    NamedFile file(u"песня.mp3", Tag(3, Frame("TIT2", Content(0, "Song"))) + Audio() + Trailer("", "Band"));
    TagFieldSet fields;
    ReadTags(file.name.c_str(), &fields);
    EXPECT_EQ(Units(fields.Title), u"Song");
    EXPECT_EQ(Units(fields.Artist), u"Band");
}

// The WMA reader opens the file again by its full path: a bare name in the current folder,
// with letters outside ASCII, must give that path.
TEST(ReadTags, ResolvesABareNameInTheCurrentFolder) {
    Bytes wma = ReadFileBytes(FixturesDir() + u"wma" + platform::kPathSeparator + u"tagged.wma");
    ASSERT_FALSE(wma.empty());
    NamedFile file(u"песня.wma", wma);
    WriteFileBytes(file.folder / u"song.mp3", Audio() + Trailer("Song", "Band"));
    Char saved[platform::kPathCapacity];
    ASSERT_GT(platform::GetCurrentDir(saved, platform::kPathCapacity), 0u);
    // A bare name is looked up in the process's current folder, which is shared by all tests. The
    // old one is saved first, and a failure up to here leaves the test before anything has
    // changed.
    ASSERT_TRUE(platform::SetCurrentDir(file.folder.path.c_str()));
    TagFieldSet mp3, byPath;
    ReadTags(u"song.mp3", &mp3);
    // COM is needed for the WMA read only; the MP3 above is read without it.
    platform::ComInitialize();
    ReadTags(u"песня.wma", &byPath);
    platform::ComUninitialize();
    // Set back before the temporary folder goes out of scope, as Windows does not remove a folder
    // that is a process's current one.
    platform::SetCurrentDir(saved);
    EXPECT_EQ(Units(mp3.Title), u"Song");
    EXPECT_EQ(Units(byPath.Title), u"Fixture Title");
    EXPECT_EQ(Units(byPath.Artist), u"Fixture Artist");
}

TEST(ReadTags, ClosesTheFileAgain) {
    NamedFile file(u"song.mp3", Tag(4, Frame("TIT2", Content(3, "Song"), SizeForm::SyncSafe)) + Audio());
    TagFieldSet fields;
    ReadTags(file.name.c_str(), &fields);
    // Shows that the file really was opened and read; without this the rename below would prove
    // nothing.
    EXPECT_EQ(Units(fields.Title), u"Song");
    // Windows refuses to rename a file that is still open without delete sharing.
    EXPECT_TRUE(platform::RenameNoReplace(file.name.c_str(), (file.folder / u"moved.mp3").c_str()));
}

TEST(ReadTags, AFileThatCannotBeOpenedGivesEmptyFields) {
    TempFolder folder;
    TagFieldSet fields;
    // Old values go in, so empty fields afterwards show that ReadTags clears them even when there
    // is no file to read.
    FillField(fields.Title, u"From the last file");
    FillField(fields.Artist, u"From the last file");
    ReadTags((folder / u"missing.mp3").c_str(), &fields);
    EXPECT_EQ(fields.Title[0], 0);
    EXPECT_EQ(fields.Artist[0], 0);
    // A folder that bears a music file's name: the path exists but cannot be read as a file. The
    // fields are already empty from the call above, so this checks that nothing is stored.
    MakeFolder(folder / u"folder.mp3");
    ReadTags((folder / u"folder.mp3").c_str(), &fields);
    EXPECT_EQ(fields.Title[0], 0);
}

TEST(ReadTags, APathLongerThanTheBufferIsNeverOpenedCutShort) {
    TempFolder folder;
    // The file that the path cut to 259 characters would name, with tags of its own; a WMA
    // file, which is opened again by its path.
    size_t keep = platform::kPathCapacity - 1 - folder.path.size();
    // With a folder path of 60 units, keep is 260 - 1 - 60 = 199. The type is unsigned, so a
    // folder path over 259 units would wrap to a huge number, which the upper bound catches.
    ASSERT_GT(keep, 10u);
    ASSERT_LT(keep, 250u);
    Text cutName(keep, u'a');
    Bytes wma = ReadFileBytes(FixturesDir() + u"wma" + platform::kPathSeparator + u"tagged.wma");
    ASSERT_FALSE(wma.empty());
    WriteFileBytes(folder / cutName, wma);
    // Starts with the whole of cutName, so cutting this path at 259 characters gives exactly the
    // tagged file written above.
    const Text longName = folder / (cutName + u"aaaaaaaaaaaaaaaaaaaa.wma");
    WriteFileBytes(longName, wma);  // where the system takes so long a path
    TagFieldSet fields;
    // Without COM the WMA read could fail for that reason alone, and the empty fields would say
    // nothing about the path.
    platform::ComInitialize();
    ReadTags(longName.c_str(), &fields);
    platform::ComUninitialize();
    // Must hold whether or not the long file could be written: a title here would have come from a
    // file whose path does not fit the buffer, or from the one with the cut name.
    EXPECT_EQ(fields.Title[0], 0);
    EXPECT_EQ(fields.Artist[0], 0);
}

}  // namespace
