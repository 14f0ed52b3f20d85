// The ID3 family through the whole chain: ID3v2.2/2.3/2.4 at the start or a DSF position, the
// ID3v1 trailer, the size rules, the text rule, and damaged tags. Files are built in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3_fixture.h"
#include "memory_file.h"
#include "tags/tag_fields.h"

namespace {

using namespace id3fixture;
using Units = std::u16string;

// One file image and the exact tags expected from it; an empty text means that the field must stay
// empty.
struct Case {
    const char* name;
    Bytes file;
    Units title;
    Units artist;
};

// Runs each file image through ReadTagsFromFile with a field set of its own, so no case sees the
// tags of the one before. The checks are EXPECTs that print the case name, so one failure does not
// hide the rest of the table.
void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        MemoryFile memory(c.file);
        TagFieldSet fields;
        ReadTagsFromFile(memory.file, &fields);
        EXPECT_EQ(Units(fields.Title), c.title) << c.name;
        EXPECT_EQ(Units(fields.Artist), c.artist) << c.name;
    }
}

// The content is an encoding byte 0 and the text, so "Song" has frame size 5 and takes 15 bytes
// with the ten-byte frame header. Tests below count on these lengths.
Bytes Title23(const Bytes& text) { return Frame("TIT2", Content(0, text)); }
Bytes Artist23(const Bytes& text) { return Frame("TPE1", Content(0, text)); }
// Differs from Title23 only once the content reaches 128 bytes: size 5 is 00 00 00 05 in both
// forms, but 256 is 00 00 02 00 here and 00 00 01 00 there.
Bytes Title24(const Bytes& text) { return Frame("TIT2", Content(0, text), SizeForm::SyncSafe); }
Bytes Artist24(const Bytes& text) { return Frame("TPE1", Content(0, text), SizeForm::SyncSafe); }
// The 300 bytes of filler are longer than an ID3v1 trailer, so the last 128 bytes of the file
// never overlap the tag.
Bytes Mp3(const Bytes& tag) { return tag + Audio(); }

// The lower-case filler matters: a plain 256 misread as seven-bit 128 lands among the x's, which
// cannot pass for a frame identifier.
const Bytes kLong(255, 'x');  // a text whose frame size (256) needs more than seven bits
const Units kLongUnits(255, u'x');

TEST(Id3v2, ReadsTitleAndArtistOfEachVersion) {
    ExpectCases({
        {"2.3", Mp3(Tag(3, Title23("Song") + Artist23("Band"), 64)), u"Song", u"Band"},
        {"2.4", Mp3(Tag(4, Artist24("Band") + Title24("Song"), 64)), u"Song", u"Band"},
        {"2.2", Mp3(Tag(2, Frame("TT2", Content(0, "Song")) + Frame("TP1", Content(0, "Band")), 16)), u"Song", u"Band"},
        {"other frames are skipped",
         Mp3(Tag(3, Frame("TALB", Content(0, "Album")) + Frame("APIC", Bytes(500, '\xFF')) + Title23("Song"), 10)),
         u"Song", u""},
        {"frames of size 0 are stepped over", Mp3(Tag(3, Frame("TXXX", "") + Title23("Song"))), u"Song", u""},
        {"frame flags are not examined",
         Mp3(Tag(3, Bytes("TIT2") + Be(5, 4) + "\x80\xC0" + Content(0, "Song"))), u"Song", u""},
        {"a 2.2 reader does not read 2.3 frames", Mp3(Tag(2, Title23("Song"))), u"", u""},
        {"version 5 is not read", Mp3(Tag(5, Title23("Song"))), u"", u""},
        {"version 1 is not read", Mp3(Tag(1, Title23("Song"))), u"", u""},
        {"a tag elsewhere than the start is not read", Audio(10) + Tag(3, Title23("Song")), u"", u""},
    });
}

// A frame size can be read as seven-bit or plain, and the bytes that follow decide. The seven-bit
// reading holds when another identifier starts right after the frame or the frame reaches the
// tag's end, even with two bytes to spare; otherwise the plain one is taken. In the case with 100
// bytes of padding, the size bytes 00 00 02 00 mean 512 when read plainly, but only 356 bytes
// follow the frame header, so the title is lost.
TEST(Id3v2, SizeRulesReadLongFramesOfBothVersions) {
    // The explicit length keeps the zero bytes; without it the string would end at the first one.
    Bytes exampleHead = Bytes("TIT2") + Bytes("\x00\x00\x01\x00", 4) + Bytes(2, '\0');  // 128 or 256
    // With the encoding byte this makes 128 bytes, so the next frame starts 10 + 128 = 138 bytes
    // after the start of this one. The 200 zeros added in its case let the 256-byte reading fit
    // inside the tag as well, which leaves the identifier to decide.
    Bytes content128 = Content(0, Bytes(127, 'y'));
    Bytes content256 = Content(0, Bytes(255, 'z'));
    ExpectCases({
        {"2.3 plain size over 127, a frame follows", Mp3(Tag(3, Title23(kLong) + Artist23("Band"), 32)), kLongUnits, u"Band"},
        {"2.4 seven-bit size over 127, a frame follows", Mp3(Tag(4, Title24(kLong) + Artist24("Band"), 32)), kLongUnits, u"Band"},
        {"2.3 plain size, the frame is the last before padding", Mp3(Tag(3, Artist23("Band") + Title23(kLong), 32)), kLongUnits, u"Band"},
        {"2.4 last frame ends exactly at the tag's end", Mp3(Tag(4, Artist24("Band") + Title24(kLong))), kLongUnits, u"Band"},
        {"2.4 last frame ends two bytes before the tag's end", Mp3(Tag(4, Artist24("Band") + Title24(kLong), 2)), kLongUnits, u"Band"},
        // Padding after a long ID3v2.4 frame is no identifier, so the plain size is taken and
        // the frame, running past the tag's end, is not decoded.
        {"2.4 long last frame before padding", Mp3(Tag(4, Artist24("Band") + Title24(kLong), 100)), u"", u"Band"},
        {"00 00 01 00 is 128 when an identifier lies 138 bytes on",
         Mp3(Tag(3, exampleHead + content128 + Artist23("Band") + Bytes(200, '\0'))), Units(127, u'y'), u"Band"},
        {"00 00 01 00 is 256 otherwise", Mp3(Tag(3, exampleHead + content256 + Artist23("Band"))), Units(255, u'z'), u"Band"},
        {"2.2 plain three-byte size over 127",
         Mp3(Tag(2, Frame("TT2", Content(0, kLong)) + Frame("TP1", Content(0, "Band")), 8)), kLongUnits, u"Band"},
        {"2.2 seven-bit three-byte size over 127",
         Mp3(Tag(2, Frame("TT2", Content(0, kLong), SizeForm::SyncSafe) + Frame("TP1", Content(0, "Band")))), kLongUnits, u"Band"},
        {"2.2 last frame ends at the tag's end",
         Mp3(Tag(2, Frame("TP1", Content(0, "Band")) + Frame("TT2", Content(0, kLong), SizeForm::SyncSafe))), kLongUnits, u"Band"},
    });
}

TEST(Id3v2, TagSizeShiftsInWholeBytes) {
    // Size bytes 00 00 00 FF give 255, not the 127 of a masked syncsafe reading; the frame
    // lies inside 255 bytes but not inside 127.
    Bytes frames = Title23(Bytes(150, 's'));
    // The frame takes 10 + 1 + 150 = 161 bytes, so 94 zeros fill the body up to 255.
    Bytes body = frames + Bytes(255 - frames.size(), '\0');
    // The header is written out by hand because TagHeader masks each size byte to seven bits and
    // could not produce FF.
    Bytes tag = Bytes("ID3\x03\x00\x00", 6) + Bytes("\x00\x00\x00\xFF", 4) + body;
    ExpectCases({{"unmasked", Mp3(tag), Units(150, u's'), u""}});
}

// Encoding 1 is UTF-16 and encoding 3 is UTF-8 from version 2.3 on; the other codes tried, and 3
// in a 2.2 tag, are read as Windows-1251. That is why D0 9F gives two letters in the 2.2 case
// instead of one. An odd last byte counts as a unit with high byte zero, so a lone "n" still
// completes "Son".
TEST(Id3v2, TextRulePicksTheEncoding) {
    // The second string needs its own byte order mark after the NUL unit: with the mark it is
    // joined by a comma and a blank, without it the text is dropped.
    Bytes two = Content(1, "\xFF\xFE" + Utf16Le(u"One") + Bytes(2, '\0') + "\xFF\xFE" + Utf16Le(u"Two"));
    // Unlike the two-string value this one ends with a NUL unit, which must not add another
    // separator.
    Bytes three = Content(1, "\xFF\xFE" + Utf16Le(u"A") + Bytes(2, '\0') + "\xFF\xFE" + Utf16Le(u"B") +
                              Bytes(2, '\0') + "\xFF\xFE" + Utf16Le(u"C") + Bytes(2, '\0'));
    ExpectCases({
        {"encoding 1, one string", Mp3(Tag(3, Frame("TIT2", Content(1, "\xFF\xFE" + Utf16Le(u"Привет"))))), u"Привет", u""},
        {"encoding 1, two strings joined", Mp3(Tag(3, Frame("TIT2", two))), u"One, Two", u""},
        {"encoding 1, three strings joined", Mp3(Tag(3, Frame("TIT2", three))), u"A, B, C", u""},
        {"encoding 1, a big-endian mark is skipped and the text read little-endian",
         Mp3(Tag(3, Frame("TIT2", Content(1, "\xFE\xFF" + Utf16Le(u"Song"))))), u"Song", u""},
        {"encoding 1, text beyond a NUL unit without a mark is dropped",
         Mp3(Tag(3, Frame("TIT2", Content(1, "\xFF\xFE" + Utf16Le(u"Song") + Bytes(2, '\0') + Utf16Le(u"Rest"))))), u"Song", u""},
        {"encoding 1, an odd last byte is a unit of its own",
         Mp3(Tag(3, Frame("TIT2", Content(1, "\xFF\xFE" + Utf16Le(u"So") + "n")))), u"Son", u""},
        {"encoding 1 in 2.2", Mp3(Tag(2, Frame("TT2", Content(1, "\xFF\xFE" + Utf16Le(u"Песня"))))), u"Песня", u""},
        {"encoding 3 in 2.3 is UTF-8", Mp3(Tag(3, Frame("TIT2", Content(3, "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F")))), u"Песня", u""},
        {"encoding 3 in 2.4 is UTF-8", Mp3(Tag(4, Frame("TIT2", Content(3, "caf\xC3\xA9"), SizeForm::SyncSafe))), u"café", u""},
        {"encoding 3 in 2.2 is Windows-1251", Mp3(Tag(2, Frame("TT2", Content(3, "\xD0\x9F")))), u"Рџ", u""},
        {"encoding 0 is Windows-1251", Mp3(Tag(3, Frame("TIT2", Content(0, "\xCF\xE5\xF1\xED\xFF")))), u"Песня", u""},
        {"encoding 2 is Windows-1251", Mp3(Tag(3, Frame("TIT2", Content(2, "\xCF\xE5")))), u"Пе", u""},
        {"encoding 7 is Windows-1251", Mp3(Tag(3, Frame("TIT2", Content(7, "\xCF\xE5")))), u"Пе", u""},
        {"invalid UTF-8 becomes U+FFFD", Mp3(Tag(3, Frame("TIT2", Content(3, "a\xFF" "b")))), u"a\uFFFDb", u""},
    });
}

// A later frame wins whatever its length, but only if it yields text. A frame with just an
// encoding byte, or just an encoding byte and a mark (size 3), leaves the earlier title in place,
// and the walk goes on to the artist behind it.
TEST(Id3v2, LaterFramesReplaceEarlierOnesWithinTheirRules) {
    // A title keeps at most 259 UTF-16 units. The limit counts decoded units and not bytes: 300
    // two-byte UTF-8 letters are 600 bytes and still give 259 letters.
    Units longTitle(259, u'w');
    ExpectCases({
        {"a shorter later title replaces a longer one", Mp3(Tag(3, Title23("A much longer title") + Title23("Short"))), u"Short", u""},
        {"a title of 300 characters keeps 259", Mp3(Tag(3, Title23(Bytes(300, 'w')) + Artist23("Band"))), longTitle, u"Band"},
        {"a UTF-16 title of 300 characters keeps 259",
         Mp3(Tag(3, Frame("TIT2", Content(1, "\xFF\xFE" + Utf16Le(Units(300, u'w')))))), longTitle, u""},
        {"a UTF-8 title of 300 two-byte characters keeps 259",
         Mp3(Tag(3, Frame("TIT2", Content(3, [] { Bytes b; for (int k = 0; k < 300; ++k) b += "\xD0\xB6"; return b; }())))),
         Units(259, u'ж'), u""},
        {"a value with a NUL ends there", Mp3(Tag(3, Title23(Bytes("Song\0Junk", 9)))), u"Song", u""},
        {"an empty value leaves the earlier one", Mp3(Tag(3, Title23("Song") + Title23(Bytes(1, '\0')))), u"Song", u""},
        {"an empty UTF-16 value leaves the earlier one",
         Mp3(Tag(3, Title23("Song") + Frame("TIT2", Content(1, Bytes("\xFF\xFE\0\0", 4))))), u"Song", u""},
        {"frame size 1 leaves the title as it was", Mp3(Tag(3, Title23("Song") + Frame("TIT2", Bytes(1, '\0')) + Artist23("Band"))), u"Song", u"Band"},
        {"frame size 0 leaves the title as it was", Mp3(Tag(3, Title23("Song") + Frame("TIT2", ""))), u"Song", u""},
        {"encoding 1 with frame size 3 leaves the title as it was",
         Mp3(Tag(3, Title23("Song") + Frame("TIT2", "\x01\xFF\xFE") + Artist23("Band"))), u"Song", u"Band"},
    });
}

// An invalid identifier ends the walk instead of being skipped, so valid frames behind it are not
// read. The tag's announced size is a limit too, even when the file continues beyond it.
TEST(Id3v2, WalkEndsAtInvalidIdentifiersAndAtTheTagsEnd) {
    // Two frames of 15 bytes each. Announcing 29 leaves 14 bytes for the artist, one too few,
    // although its last byte is in the file. In the cut-header case a size of 20 leaves 5 bytes
    // after the title, less than a frame header.
    Bytes frames = Title23("Song") + Artist23("Band");
    ExpectCases({
        {"lower-case identifier", Mp3(Tag(3, Title23("Song") + Frame("tpe1", Content(0, "x")) + Artist23("Band"))), u"Song", u""},
        {"a blank in the identifier", Mp3(Tag(3, Frame("TAL ", Content(0, "x")) + Title23("Song"))), u"", u""},
        {"zero bytes", Mp3(Tag(3, Bytes(10, '\0') + Title23("Song"))), u"", u""},
        {"a frame running past the tag's end is not decoded",
         Mp3(TagHeader(3, uint32_t(frames.size() - 1)) + frames + Audio()), u"Song", u""},
        {"a frame header cut by the tag's end", Mp3(TagHeader(3, 20) + Title23("Song") + Bytes(10, 'A')), u"Song", u""},
        // An extended header starts with its size, whose first byte 0 ends the walk at once.
        {"extended header", Mp3(Bytes("ID3\x03\x00\x40", 6) + SyncSafe(10 + uint32_t(frames.size()), 4) +
                                Bytes("\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00", 10) + frames), u"", u""},
    });
}

// The announced size may exceed the file. The missing part reads as zeros, which end a cut text
// like a terminator and end the walk like padding. The size bytes FF FF FF FF, taken unmasked and
// shifted by seven bits each, give 0x1FFFFFFF, just under 512 MB.
TEST(Id3v2, FileEndingInsideTheTagReadsZerosPastTheEnd) {
    // The title comes last so that the cut falls inside it: removing 6 bytes takes away " title"
    // and leaves "Song".
    Bytes frames = Artist23("Band") + Title23("Song title");
    Bytes tag = TagHeader(3, 4000) + frames;
    ExpectCases({
        {"frames before the end are read", tag, u"Song title", u"Band"},
        {"a frame cut by the end keeps its text up to the cut", tag.substr(0, tag.size() - 6), u"Song", u"Band"},
        {"the whole possible size: 512 MB announced, a few bytes held",
         Bytes("ID3\x04\x00\x00\xFF\xFF\xFF\xFF", 10) + Title24("Song"), u"Song", u""},
        {"a UTF-16 frame cut by the end",
         (TagHeader(3, 4000) + Frame("TIT2", Content(1, "\xFF\xFE" + Utf16Le(u"Song title")))).substr(0, 10 + 10 + 3 + 8),
         u"Song", u""},
        {"a long frame cut by the end far into its text",
         (TagHeader(3, 20000) + Frame("TIT2", Content(0, Bytes(15000, 'q')))).substr(0, 8000), Units(259, u'q'), u""},
        {"a tag header alone", TagHeader(3, 100), u"", u""},
        {"a tag header cut in its size", Bytes("ID3\x03\x00\x00\x00", 7), u"", u""},
        {"the marker alone", Bytes("ID3\x03", 4), u"", u""},
    });
}

// A DSF header gives the tag's position as a 64-bit number in its last eight bytes, and it counts
// only when the chunk size is 28. At that position versions 2.3 and 2.4 are read but 2.2 is not.
// An unusable pointer must not stop the reader from trying the ID3v1 trailer.
TEST(Id3v2, DsfMetadataPositionNamesTheTag) {
    Bytes tag = Tag(4, Title24("Song") + Artist24("Band"));
    Bytes audio = Audio(100);
    // The tag starts right behind the 28-byte header and 100 bytes of filler, at offset 128.
    uint64_t at = 28 + audio.size();
    // The pointer 0x8000000000000000 has only its top bit set, so it is negative as a signed
    // 64-bit offset and cannot be sought to.
    ExpectCases({
        {"the pointer names an ID3v2.4 tag", DsfHeader(at) + audio + tag, u"Song", u"Band"},
        {"an ID3v2.3 tag there", DsfHeader(at) + audio + Tag(3, Title23("Song")), u"Song", u""},
        {"an ID3v2.2 tag there is not read", DsfHeader(at) + audio + Tag(2, Frame("TT2", Content(0, "Song"))), u"", u""},
        {"pointer 0: only offset 0 is looked at", DsfHeader(0) + audio + tag, u"", u""},
        {"a chunk size other than 28 is no DSF header", DsfHeader(at, 52) + audio + tag, u"", u""},
        {"a pointer past the end", DsfHeader(at + 1000) + audio + tag, u"", u""},
        {"a pointer that cannot be reached falls back to 0 and the trailer is still read",
         DsfHeader(0x8000000000000000ull) + audio + tag + Trailer("Old", "Trailer"), u"Old", u"Trailer"},
        {"a DSF header cut short", DsfHeader(at).substr(0, 27), u"", u""},
    });
}

// Title and artist are filled separately, so one can come from ID3v2 and the other from the
// trailer. A field ends at its first NUL and then loses its trailing blanks, while leading and
// inner blanks stay. Thirty characters fill a field with no terminator, so the reader must stop at
// the field width or the title would run into the artist.
TEST(Id3v1, FillsOnlyWhatTheId3v2TagsLeftEmpty) {
    // A trailer is exactly 3 + 30 + 30 + 65 = 128 bytes at the very end of the file. Hence 127
    // bytes are too few, and ten bytes after it are enough to hide it.
    ExpectCases({
        {"trailer alone", Audio() + Trailer("Song", "Band"), u"Song", u"Band"},
        {"ID3v2.3 title, trailer title and artist", Mp3(Tag(3, Title23("New"))) + Trailer("Old", "Trailer"), u"New", u"Trailer"},
        {"ID3v2.2 artist, trailer title and artist",
         Mp3(Tag(2, Frame("TP1", Content(0, "Band")))) + Trailer("Old", "Trailer"), u"Old", u"Band"},
        {"both from ID3v2", Mp3(Tag(4, Title24("New") + Artist24("Band"))) + Trailer("Old", "Trailer"), u"New", u"Band"},
        {"padded with blanks", Audio() + Trailer("Song", "The Band", ' '), u"Song", u"The Band"},
        {"padded with zeros and blanks", Audio() + Trailer(Bytes("Song \0 \0", 8), "Band"), u"Song", u"Band"},
        {"inner blanks stay", Audio() + Trailer(" Song  Two", "Band"), u" Song  Two", u"Band"},
        {"a NUL inside ends the text", Audio() + Trailer(Bytes("Song\0Junk", 9), "Band"), u"Song", u"Band"},
        {"thirty characters", Audio() + Trailer(Bytes(30, 't'), Bytes(30, 'a')), Units(30, u't'), Units(30, u'a')},
        {"Windows-1251", Audio() + Trailer("\xCF\xE5\xF1\xED\xFF", "\xC3\xF0\xF3\xEF\xEF\xE0"), u"Песня", u"Группа"},
        {"blank fields", Audio() + Trailer("", "", ' '), u"", u""},
        {"a trailer that is the whole file", Trailer("Song", "Band"), u"Song", u"Band"},
        {"shorter than a trailer", Trailer("Song", "Band").substr(0, 127), u"", u""},
        {"no TAG mark", Audio() + "tag" + Trailer("Song", "Band").substr(3), u"", u""},
        {"a trailer not at the end", Trailer("Song", "Band") + Audio(10), u"", u""},
    });
}

}  // namespace
