// The portable ASF layer and ReadWmaTags: "Author" and "Title" from the Content Description
// Object of the Header Object.
#include <gtest/gtest.h>

#include "bytes.h"
#include "reader_case.h"
#include "tags/asf.h"
#include "test_support.h"

namespace {

// The explicit length of 16 keeps the zero byte inside the GUID; without it the string would stop
// after 10 bytes.
const std::string kHeaderGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kContentGuid("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kFilePropertiesGuid("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kDataGuid("\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);

// The stored size includes the GUID and the size field themselves, 16 + 8 = 24 bytes, so the
// 80-byte body of FileProperties() gives 104.
std::string Object(const std::string& guid, const std::string& body) { return guid + Le64(24 + body.size()) + body; }
// An empty text gives no bytes at all, not a lone terminator, so its stored length is 0; "Song"
// gives 8 + 2 = 10.
std::string Wide(const std::string& ascii) { return ascii.empty() ? "" : Utf16Le(ascii) + Zeros(2); }
std::string Content(const std::string& title, const std::string& author, const std::string& copyright = "") {
    // The order is fixed by the format: all five lengths come first, then the texts in the same
    // order. For "Song" and "Band" the body is 10 + 10 + 10 = 30 bytes and the object 54.
    std::string strings[5] = {Wide(title), Wide(author), Wide(copyright), "", ""};
    std::string body;
    for (const std::string& s : strings) body += Le16(uint32_t(s.size()));
    for (const std::string& s : strings) body += s;
    return Object(kContentGuid, body);
}
std::string Asf(const std::string& objects, uint32_t count) {
    // The header's size is its own 30 bytes (16 + 8 + 4 + 2) plus the objects inside it. The data
    // object follows the header and is not counted. The object count is passed in separately, so
    // that a case can state fewer than there are.
    return kHeaderGuid + Le64(30 + objects.size()) + Le32(count) + "\x01\x02" + objects + Object(kDataGuid, Zeros(50));
}
std::string FileProperties() { return Object(kFilePropertiesGuid, Zeros(80)); }

class AsfCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(AsfCases, AnswersAuthorAndTitle) {
    const ReaderCase& c = GetParam();
    // The fields are shared between tests, so they are cleared first: a value left by an earlier
    // case would hide a read that stored nothing.
    std::memset(&ReaderFields, 0, sizeof ReaderFields);
    MemoryFile m(c.bytes);
    // The layer is called directly, without the probe, so the outcome in each case plays no part
    // here.
    ReadAsfTags(m.file, ReaderFields);
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Artist(), c.artist);
}

// States lengths that need not fit the texts behind them; the six zeros are the lengths of the
// three other texts.
std::string ContentWithLengths(uint32_t titleLength, uint32_t authorLength, const std::string& strings) {
    return Object(kContentGuid, Le16(titleLength) + Le16(authorLength) + Zeros(6) + strings);
}

// A text is cut by its stored length, not by a terminator: lengths 4 and 4 over "Song" give "So"
// and "ng". An odd length of 5 gives "Son", the missing high byte counting as zero. The author
// starts where the title ends, so a title length of 300 loses both, while an author length of 200
// loses only the author. An object of size 0 ends the walk, since it could not move it forward.
INSTANTIATE_TEST_SUITE_P(Headers, AsfCases, ::testing::Values(
        ReaderCase{"BothAttributes", Asf(FileProperties() + Content("Song", "Band"), 2), Outcome::End, u"Song", u"Band"},
        ReaderCase{"TitleWithoutAuthor", Asf(Content("Song", ""), 1), Outcome::End, u"Song", u""},
        ReaderCase{"AuthorWithoutTitle", Asf(Content("", "Band"), 1), Outcome::End, u"", u"Band"},
        ReaderCase{"NoContentDescription", Asf(FileProperties(), 1), Outcome::End, u"", u""},
        ReaderCase{"StringsWithoutNul", Asf(ContentWithLengths(4, 4, Utf16Le("Song")), 1), Outcome::End, u"So", u"ng"},
        ReaderCase{"LongTitleIsCut", Asf(Content(std::string(300, 't'), "Band"), 1), Outcome::End, std::u16string(259, u't'), u"Band"},
        ReaderCase{"OddLength", Asf(ContentWithLengths(5, 0, Utf16Le("Song")), 1), Outcome::End, u"Son", u""},
        ReaderCase{"AuthorPastTheObject", Asf(ContentWithLengths(10, 200, Wide("Song") + Wide("Band")), 1), Outcome::End, u"Song", u""},
        ReaderCase{"TitlePastTheObject", Asf(ContentWithLengths(300, 10, Wide("Song") + Wide("Band")), 1), Outcome::End, u"", u""},
        ReaderCase{"ObjectCountStopsTheWalk", Asf(FileProperties() + Content("Song", "Band"), 1), Outcome::End, u"", u""},
        ReaderCase{"FirstContentDescriptionOnly", Asf(Content("One", "") + Content("Two", "Band"), 2), Outcome::End, u"One", u""},
        ReaderCase{"ObjectOfSizeZero", Asf(kFilePropertiesGuid + Le64(0) + Content("Song", "Band"), 2), Outcome::End, u"", u""},
        ReaderCase{"ObjectPastTheHeader", Asf(kFilePropertiesGuid + Le64(100000) + Content("Song", "Band"), 2), Outcome::End, u"", u""},
        ReaderCase{"ContentTooShortForItsLengths", Asf(Object(kContentGuid, Le16(4)), 1), Outcome::End, u"", u""},
        ReaderCase{"HeaderLargerThanTheFile", kHeaderGuid + Le64(100000) + Le32(1) + "\x01\x02" + Content("Song", "Band"), Outcome::End, u"", u""},
        ReaderCase{"HeaderSmallerThanItself", kHeaderGuid + Le64(10) + Le32(1) + "\x01\x02" + Content("Song", "Band"), Outcome::End, u"", u""},
        // Only the first four bytes of the GUID match: not a Header Object.
        ReaderCase{"OtherGuid", kHeaderGuid.substr(0, 4) + std::string(12, 'x') + Asf(Content("Song", "Band"), 1).substr(16), Outcome::End, u"", u""},
        ReaderCase{"CutInsideTheHeader", Asf(Content("Song", "Band"), 1).substr(0, 20), Outcome::End, u"", u""}),
    CaseName);

TEST(Asf, AttributesAreAskedByName) {
    MemoryFile m(Asf(Content("Song", "Band", "Copyright"), 1));
    FileWindow window(m.file);
    AsfHeaderInfo info;
    ASSERT_TRUE(AsfOpen(window, &info));
    ByteView value;
    ASSERT_TRUE(AsfGetAttributeByName(info, u"Title", &value));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data), value.size), Wide("Song"));
    ASSERT_TRUE(AsfGetAttributeByName(info, u"Author", &value));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data), value.size), Wide("Band"));
    EXPECT_FALSE(AsfGetAttributeByName(info, u"Copyright", &value));
    EXPECT_FALSE(AsfGetAttributeByName(info, u"title", &value));
}

// Four matching bytes are enough to end the chain even though no ASF object follows, and three
// bytes are too few to be recognised.
TEST(Wma, ProbeComparesTheFirstFourBytesOnly) {
    MemoryFile asf(kHeaderGuid.substr(0, 4) + "anything");
    EXPECT_EQ(RunReader(asf, ProbeWma, ReadWmaTags), Outcome::End);
    MemoryFile shortFile(kHeaderGuid.substr(0, 3));
    EXPECT_EQ(RunReader(shortFile, ProbeWma, ReadWmaTags), Outcome::NotRecognised);
}

// ReadWmaTags reads by the file's path, through the runtime where there is one and the ASF layer
// where there is none; both give the same values for a well-formed file.
void ReadWmaFile(const Text& path) {
    // ASSERT_LT needs a function returning void, and a failure leaves this helper only, not the
    // test that called it.
    ASSERT_LT(path.size(), platform::kPathCapacity);
    std::memset(&ReaderFields, 0, sizeof ReaderFields);
    // No open file is handed over, only the path, so whatever reaches the fields was read by path.
    TagFile closed{nullptr, nullptr, 0, path.c_str()};
    FileWindow window(closed);
    platform::ComInitialize();
    // End is expected for a readable, a broken and a missing file alike, since all three tests
    // come through here; only the fields tell them apart.
    EXPECT_EQ(ReadWmaTags(window, ProbeBuffer{}, ReaderFields), ChainStep::End);
    platform::ComUninitialize();
}

TEST(WmaByPath, ReadsBothAttributes) {
    TempFolder folder;
    // The file properties come first, so the content description is found only by stepping over an
    // object of 104 bytes.
    WriteFileBytes(folder / u"a.wma", Asf(FileProperties() + Content("Song", "Band"), 2));
    ReadWmaFile(folder / u"a.wma");
    EXPECT_EQ(Title(), u"Song");
    EXPECT_EQ(Artist(), u"Band");
}

TEST(WmaByPath, FileThatCannotBeReadGivesEmptyFields) {
    TempFolder folder;
    // The first four bytes would satisfy the probe, so the failure has to come from reading the
    // file itself.
    WriteFileBytes(folder / u"a.wma", kHeaderGuid.substr(0, 4) + "not an ASF file");
    ReadWmaFile(folder / u"a.wma");
    EXPECT_EQ(Title(), u"");
    EXPECT_EQ(Artist(), u"");
}

TEST(WmaByPath, MissingFileGivesEmptyFields) {
    TempFolder folder;
    ReadWmaFile(folder / u"missing.wma");
    EXPECT_EQ(Title(), u"");
    EXPECT_EQ(Artist(), u"");
}

}  // namespace
