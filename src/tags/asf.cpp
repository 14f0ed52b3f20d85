// The ASF Header Object and its Content Description Object. Objects are a 16-byte GUID (its first
// three groups little-endian) and a 64-bit little-endian size that counts the object's own header.
#include "tags/asf.h"

#include <cstring>

#include "tags/handle_file.h"
#include "tags/utf16_field.h"

const uint8_t kAsfHeaderObjectId[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                        0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

namespace {

constexpr uint32_t kObjectHeader = 24;
constexpr uint32_t kHeaderObjectHeader = 30;  // with the object count and two reserved bytes

// {75B22633-668E-11CF-A6D9-00AA0062CE6C}
constexpr uint8_t kContentDescription[16] = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// Keeps the first bytes of a string, as many as a field can use.
void KeepString(const FileRegion& string, AsfString* kept) {
    kept->length = string.size < kValueWindow ? string.size : kValueWindow;
    CopyRegion(string, 0, kept->length, kept->bytes);
}

// The five lengths, then title, author, copyright, description and rating; a string that does
// not lie wholly inside the object is not taken, nor any after it.
void ReadContentDescription(const FileRegion& object, AsfHeaderInfo* info) {
    uint32_t titleLength, authorLength;
    if (!GetU16LE(object, kObjectHeader, &titleLength) || !GetU16LE(object, kObjectHeader + 2, &authorLength)) return;
    uint32_t at = kObjectHeader + 10;
    FileRegion string;
    if (!SubRegion(object, at, titleLength, &string)) return;
    KeepString(string, &info->title);
    if (SubRegion(object, at + titleLength, authorLength, &string)) KeepString(string, &info->author);
}

// Walks the child objects; only the first Content Description Object is read.
void WalkHeaderObjects(const FileRegion& children, uint32_t count, AsfHeaderInfo* info) {
    uint32_t at = 0;
    for (uint32_t i = 0; i < count && HasBytes(children, at, kObjectHeader); ++i) {
        uint64_t size = 0;
        GetU64LE(children, at + 16, &size);
        // An object must hold at least its own header and lie inside the Header Object.
        if (size < kObjectHeader || size > children.size - at) return;
        if (RegionMatches(children, at, kContentDescription, 16)) {
            FileRegion object;
            SubRegion(children, at, uint32_t(size), &object);
            ReadContentDescription(object, info);
            return;
        }
        at += uint32_t(size);
    }
}

bool NameIs(const Char* name, const Char* wanted) { return TextEqual(name, wanted); }

void StoreAttribute(const AsfHeaderInfo& info, const Char* name, Char* field) {
    ByteView value;
    if (AsfGetAttributeByName(info, name, &value) && value.size != 0) CopyUtf16LeField(value.data, value.size, field);
}

}  // namespace

bool AsfOpen(FileWindow& window, AsfHeaderInfo* info) {
    info->title.length = info->author.length = 0;
    uint8_t bytes[kHeaderObjectHeader];
    if (!SeekTo(window, 0) || !ReadHere(window, bytes, kHeaderObjectHeader)) return false;
    ByteView head{bytes, kHeaderObjectHeader};
    uint64_t size = 0;
    uint32_t count = 0;
    GetU64LE(head, 16, &size);
    GetU32LE(head, 24, &count);
    if (std::memcmp(bytes, kAsfHeaderObjectId, 16) != 0 || size < kHeaderObjectHeader) return false;
    FileRegion children;
    if (!OpenRegion(window, size - kHeaderObjectHeader, &children)) return false;
    WalkHeaderObjects(children, count, info);
    return true;
}

bool AsfGetAttributeByName(const AsfHeaderInfo& info, const Char* name, ByteView* value) {
    const AsfString* string = NameIs(name, u"Title") ? &info.title : NameIs(name, u"Author") ? &info.author : nullptr;
    if (!string) return false;
    *value = ByteView{string->bytes, string->length};
    return value->size != 0;
}

void ReadAsfTags(FileWindow& window, TagFieldSet& fields) {
    AsfHeaderInfo info;
    if (!AsfOpen(window, &info)) return;
    StoreAttribute(info, u"Author", fields.Artist);
    StoreAttribute(info, u"Title", fields.Title);
}

void ReadAsfTags(TagFile& file, TagFieldSet& fields) {
    FileWindow window(file);
    ReadAsfTags(window, fields);
}

void ReadAsfTagsByPath(const Char* path, TagFieldSet& fields) {
    uint64_t size = 0;
    platform::OwnedFile owned(platform::OpenForReading(path, &size));
    if (!owned.IsOpen()) return;
    // Read as ReadTags reads a file: the Header Object of a small file lies in its head.
    const platform::FileHandle handle = owned.get();
    TagFile file = HandleTagFile(&handle, size);
    file.path = path;
    FileWindow window(file);
    if (StartWindow(window)) ReadAsfTags(window, fields);
}
