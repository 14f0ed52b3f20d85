// Files whose layout makes a reader's cost follow the file's claims: structures that claim up to
// 2 GB, large pictures before the title, 50 MB of tiny structures before the tags, and files
// that hold nothing but zeros for 2 GB past their first structures. Each is a
// crafted file (mostly zeros) with the Title and Artist the readers must still give, and the
// most reading it may cost. Shared by the tag-bounds tests and the benchmark that writes them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bytes.h"
#include "crafted_file.h"
#include "ogg_fixture.h"

struct HostileLayout {
    const char* group;      // "claim", "picture", "tiny" (structures) or "zeros"
    const char* name;       // also the benchmark's file name, with the extension
    const char* extension;  // one the program takes
    CraftedFile file;
    std::u16string title;
    std::u16string artist;
    uint64_t maxReads;      // read calls a reader may make on it
    uint64_t maxBytesRead;  // bytes a reader may read of it
};

// A failing case is printed by its name.
inline void PrintTo(const HostileLayout& layout, std::ostream* out) { *out << layout.name << '.' << layout.extension; }

namespace hostile {

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint32_t kLargestRegion = 0x7FFFFFF0;  // a claim just under 2 GB that a reader accepts
constexpr uint64_t kTiny = 50 * kMiB;           // the stretch of tiny structures
constexpr uint64_t kPicture = 20 * kMiB;

inline std::string Box(const std::string& type, const std::string& body) {
    return Be32(uint32_t(8 + body.size())) + type + body;
}
inline std::string Mp4Item(const std::string& type, const std::string& value) {
    return Box(type, Box("data", Be32(1) + Be32(0) + value));
}
inline std::string Ftyp() { return Box("ftyp", "M4A " + Be32(0) + "M4A isom"); }
inline std::string Mp4Items() { return Mp4Item("\xA9nam", "Song") + Mp4Item("\xA9" "ART", "Band"); }
inline std::string MetaPath(const std::string& items, uint64_t extra = 0) {
    // udta / meta / ilst around the items, each size counting `extra` bytes more that follow.
    std::string ilst = Be32(uint32_t(8 + items.size() + extra)) + "ilst" + items;
    std::string meta = Be32(uint32_t(12 + ilst.size() + extra)) + "meta" + Be32(0) + ilst;
    return Be32(uint32_t(8 + meta.size() + extra)) + "udta" + meta;
}

inline std::string Id3Frame(const std::string& id, const std::string& data) {
    return id + Be32(uint32_t(data.size())) + Zeros(2) + data;
}
inline std::string Id3Frames() { return Id3Frame("TIT2", Byte(0) + "Song") + Id3Frame("TPE1", Byte(0) + "Band"); }
inline std::string SyncSafe(uint32_t v) {
    return Byte(v >> 21 & 0x7F) + Byte(v >> 14 & 0x7F) + Byte(v >> 7 & 0x7F) + Byte(v & 0x7F);
}
inline std::string Id3Header(uint32_t bodySize) { return "ID3" + Byte(3) + Zeros(2) + SyncSafe(bodySize); }

inline std::string WaveStart() { return "RIFF" + Le32(0) + "WAVE" + "fmt " + Le32(16) + Zeros(16); }
inline std::string AiffStart() { return "FORM" + Be32(0) + "AIFF" + "COMM" + Be32(18) + Zeros(18); }
inline std::string InfoEntries() { return "INAM" + Le32(5) + "Song" + Zeros(2) + "IART" + Le32(5) + "Band" + Zeros(2); }

inline std::string ApeItem(const std::string& key, const std::string& value) {
    return Le32(uint32_t(value.size())) + Le32(0) + key + Byte(0) + value;
}
inline std::string ApeFooter(uint64_t tagSize, uint32_t count) {
    return "APETAGEX" + Le32(2000) + Le32(uint32_t(tagSize)) + Le32(count) + Le32(0) + Zeros(8);
}

inline std::string Comment(const std::string& text) { return Le32(uint32_t(text.size())) + text; }
inline std::string FlacStart() { return "fLaC" + Byte(0) + Be24(34) + Zeros(34); }
inline std::string FlacCommentHeader(uint64_t length) { return Byte(0x84) + Be24(uint32_t(length)); }

const std::string kAsfHeader("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kAsfContent("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kAsfPadding("\x74\xD4\x06\x18\xDF\xCA\x09\x45\xA4\xBA\x9A\xAB\xCB\x96\xAA\xE8", 16);
inline std::string AsfContent() {
    std::string title = Utf16Le("Song") + Zeros(2), author = Utf16Le("Band") + Zeros(2);
    std::string body = Le16(uint32_t(title.size())) + Le16(uint32_t(author.size())) + Zeros(6) + title + author;
    return kAsfContent + Le64(24 + body.size()) + body;
}
inline std::string AsfStart(uint64_t childBytes, uint32_t count) {
    return kAsfHeader + Le64(30 + childBytes) + Le32(count) + "\x01\x02";
}

// Headers whose last one claims `claimed` bytes, the claimed structure's first bytes, and zeros
// to the end of the claim, which is the end of the file.
inline CraftedFile Claim(const std::string& headers, const std::string& body, uint64_t claimed = kLargestRegion) {
    CraftedFile file;
    Append(file, headers + body);
    AppendZeros(file, claimed - body.size());
    return file;
}

inline std::vector<HostileLayout> Layouts() {
    std::vector<HostileLayout> layouts;
    const uint64_t few = 64, little = kMiB;  // the reads and bytes of a walk that skips what it claims
    const char* group = "claim";
    auto add = [&](const char* name, const char* extension, CraftedFile file, uint64_t reads, uint64_t bytes) {
        layouts.push_back(HostileLayout{group, name, extension, std::move(file), u"Song", u"Band", reads, bytes});
    };

    // ---- claims: structures that declare up to 2 GB, the tags at their start ----
    add("moov-claims-2gb", "m4a", Claim(Ftyp() + Be32(8 + kLargestRegion) + "moov", MetaPath(Mp4Items())), few, little);
    // The entry after the two ends the parse.
    const std::string list = "INFO" + InfoEntries() + "ICMT" + Le32(0xFFFFFFF0u);
    add("list-claims-2gb", "wav", Claim(WaveStart() + "LIST" + Le32(kLargestRegion), list), few, little);
    const std::string tag = Id3Header(1000) + Id3Frames();
    add("id3-chunk-claims-2gb", "wav", Claim(WaveStart() + "id3 " + Le32(kLargestRegion), tag), few, little);
    add("id3-chunk-claims-2gb", "aiff", Claim(AiffStart() + "ID3 " + Be32(kLargestRegion), tag), few, little);
    add("header-claims-2gb", "wma", Claim(AsfStart(kLargestRegion, 2), AsfContent()), few, little);
    const uint32_t largestTag = 0x0FFFFFFF;  // the largest size a tag header can give, 256 MB
    add("tag-claims-256mb", "mp3", Claim(Id3Header(largestTag), Id3Frames(), largestTag), few, little);

    // ---- zeros: 2 GB of them past the first structures, which no walk may read ----
    // (a list or tag that claims them, or a file that ends in them: sparse, or a zip's zeros)
    group = "zeros";
    auto addUntagged = [&](const char* name, const char* extension, CraftedFile file) {
        layouts.push_back(HostileLayout{group, name, extension, std::move(file), u"", u"", few, little});
    };
    add("list-of-zeros-2gb", "wav", Claim(WaveStart() + "LIST" + Le32(kLargestRegion), "INFO" + InfoEntries()), few,
        little);
    {
        const std::string items = ApeItem("Title", "Song") + ApeItem("Artist", "Band");
        CraftedFile file;
        Append(file, "MAC " + Le16(3990) + items);
        AppendZeros(file, kLargestRegion - items.size() - 32);
        Append(file, ApeFooter(kLargestRegion, 0xFFFFFFFFu));
        add("tag-of-zeros-2gb", "ape", std::move(file), few, little);
    }
    const std::string infoList = "LIST" + Le32(uint32_t(4 + InfoEntries().size())) + "INFO" + InfoEntries();
    add("chunks-of-zeros-2gb", "wav", Claim(WaveStart() + infoList, ""), few, little);
    addUntagged("chunks-of-zeros-2gb", "aiff", Claim(AiffStart(), ""));
    addUntagged("blocks-of-zeros-2gb", "flac", Claim(FlacStart(), ""));

    // ---- large tags: 50 MB of picture after the text, 20 MB of picture before it ----
    group = "picture";
    {
        CraftedFile file;
        std::string picture("\0image/png\0\3\0", 13);
        Append(file, Id3Header(uint32_t(Id3Frames().size() + 10 + 50 * kMiB)) + Id3Frames());
        Append(file, "APIC" + Be32(uint32_t(50 * kMiB)) + Zeros(2) + picture);
        AppendZeros(file, 50 * kMiB - picture.size() + kMiB);
        add("tag-of-50mb", "mp3", std::move(file), few, little);
    }
    {
        CraftedFile file;
        std::string picture("\0image/png\0\3\0", 13);
        Append(file, Id3Header(uint32_t(10 + kPicture + Id3Frames().size() + 1024)));
        Append(file, "APIC" + Be32(uint32_t(kPicture)) + Zeros(2) + picture);
        AppendZeros(file, kPicture - picture.size());
        Append(file, Id3Frames());
        AppendZeros(file, 1024 + kMiB);
        add("picture-before-title", "mp3", std::move(file), few, little);
    }
    {
        std::string covrHead = Be32(uint32_t(8 + 16 + kPicture)) + "covr";
        covrHead += Be32(uint32_t(16 + kPicture)) + "data" + Be32(13) + Be32(0);
        std::string path = MetaPath(covrHead, kPicture + Mp4Items().size());
        CraftedFile file;
        Append(file, Ftyp() + Be32(uint32_t(8 + path.size() + kPicture + Mp4Items().size())) + "moov" + path);
        AppendZeros(file, kPicture);
        Append(file, Mp4Items() + Box("mdat", ""));
        AppendZeros(file, kMiB);
        add("cover-before-title", "m4a", std::move(file), few, little);
    }
    {
        std::string coverHead = Le32(uint32_t(kPicture)) + Le32(2) + "Cover Art (Front)" + Byte(0);
        std::string rest = ApeItem("Title", "Song") + ApeItem("Artist", "Band");
        uint64_t tagSize = coverHead.size() + kPicture + rest.size() + 32;
        CraftedFile file;
        Append(file, "MAC " + Le16(3990));
        AppendZeros(file, kMiB);
        Append(file, coverHead);
        AppendZeros(file, kPicture);
        Append(file, rest + ApeFooter(tagSize, 3));
        add("binary-item-before-title", "ape", std::move(file), few, little);
    }
    {
        const uint64_t picture = 16000000;  // a comment block holds at most 16 MB
        std::string key = "METADATA_BLOCK_PICTURE=", rest = Comment("TITLE=Song") + Comment("ARTIST=Band");
        std::string vendor = Comment("vendor") + Le32(3);
        CraftedFile file;
        Append(file, FlacStart() + FlacCommentHeader(vendor.size() + 4 + key.size() + picture + rest.size()) + vendor +
                         Le32(uint32_t(key.size() + picture)) + key);
        Append(file, std::string(64, 'A'), picture / 64);
        Append(file, rest);
        AppendZeros(file, kMiB);
        add("picture-comment-before-title", "flac", std::move(file), few, little);
    }

    // ---- 50 MB of tiny structures before the tags ----
    group = "tiny";
    const uint64_t tinyReads = 3000;
    {
        CraftedFile file;
        Append(file, Ftyp());
        Append(file, Be32(8) + "free", kTiny / 8);
        Append(file, Box("moov", MetaPath(Mp4Items()) + Box("free", Zeros(8))));
        add("free-boxes-50mb", "m4a", std::move(file), tinyReads, kTiny + little);
    }
    {
        CraftedFile file;
        Append(file, WaveStart());
        Append(file, "junk" + Le32(0), kTiny / 8);
        Append(file, "LIST" + Le32(uint32_t(4 + InfoEntries().size())) + "INFO" + InfoEntries());
        // The first pass looks for an "id3 " chunk over all of them, the second for the list.
        add("tiny-chunks-50mb", "wav", std::move(file), 2 * tinyReads, 2 * kTiny + little);
    }
    {
        std::string tag = Id3Header(uint32_t(Id3Frames().size() + 16)) + Id3Frames() + Zeros(16);
        CraftedFile file;
        Append(file, AiffStart());
        Append(file, "FILL" + Be32(0), kTiny / 8);
        Append(file, "ID3 " + Be32(uint32_t(tag.size())) + tag);
        add("tiny-chunks-50mb", "aiff", std::move(file), tinyReads, kTiny + little);
    }
    {
        std::string comments = Comment("vendor") + Le32(2) + Comment("TITLE=Song") + Comment("ARTIST=Band");
        CraftedFile file;
        Append(file, OggPage(0, "\x01vorbis" + Zeros(23)));
        Append(file, OggPageHeader(2, 0), kTiny / 27);  // pages without segments, so without a body
        Append(file, OggPage(1, "\x03vorbis" + comments + "\x01") + OggPage(3, Zeros(40)));
        add("empty-pages-50mb", "ogg", std::move(file), tinyReads, kTiny + little);
    }
    {
        const uint64_t frames = kTiny / 10;
        std::string rest = Id3Frames() + Zeros(16);
        CraftedFile file;
        Append(file, Id3Header(uint32_t(frames * 10 + rest.size())));
        Append(file, "TXXX" + Be32(0) + Zeros(2), frames);
        Append(file, rest);
        AppendZeros(file, kMiB);
        add("tiny-frames-50mb", "mp3", std::move(file), tinyReads, kTiny + little);
    }
    {
        const uint64_t items = kTiny / 10;
        std::string rest = ApeItem("Title", "Song") + ApeItem("Artist", "Band");
        CraftedFile file;
        Append(file, "MAC " + Le16(3990) + Zeros(60));
        Append(file, ApeItem("X", ""), items);
        Append(file, rest + ApeFooter(items * 10 + rest.size() + 32, uint32_t(items + 2)));
        add("tiny-items-50mb", "ape", std::move(file), tinyReads, kTiny + little);
    }
    {
        const uint64_t comments = 16000000 / 5;  // a comment block holds at most 16 MB
        std::string rest = Comment("TITLE=Song") + Comment("ARTIST=Band");
        std::string vendor = Comment("vendor") + Le32(uint32_t(comments + 2));
        CraftedFile file;
        Append(file, FlacStart() + FlacCommentHeader(vendor.size() + comments * 5 + rest.size()) + vendor);
        Append(file, Comment("x"), comments);
        Append(file, rest);
        AppendZeros(file, kMiB);
        add("tiny-comments-16mb", "flac", std::move(file), tinyReads, 16000000 + little);
    }
    {
        const uint64_t objects = kTiny / 24;
        std::string content = AsfContent();
        CraftedFile file;
        Append(file, AsfStart(objects * 24 + content.size(), uint32_t(objects + 1)));
        Append(file, kAsfPadding + Le64(24), objects);
        Append(file, content + kAsfPadding + Le64(24 + 50) + Zeros(50));
        add("tiny-objects-50mb", "wma", std::move(file), tinyReads, kTiny + little);
    }
    return layouts;
}

}  // namespace hostile
