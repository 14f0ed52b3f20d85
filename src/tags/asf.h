// The portable ASF layer: what the WMA reader asks of the Windows Media runtime, answered from
// the file's own Header Object where no runtime can be had.
#pragma once

#include "tags/byte_view.h"
#include "tags/file_region.h"
#include "tags/tag_fields.h"

// The Header Object's GUID {75B22630-668E-11CF-A6D9-00AA0062CE6C} as the file stores it; an ASF
// file begins with it.
extern const uint8_t kAsfHeaderObjectId[16];

// The two strings of the Header Object's Content Description Object, each cut to as many bytes
// as a field can use.
struct AsfString {
    uint8_t bytes[kValueWindow];  // UTF-16LE
    uint32_t length;              // 0 when the file has none
};
struct AsfHeaderInfo {
    AsfString title;
    AsfString author;
};

// Walks the Header Object at the start of the file; false when the file has none that can be read.
bool AsfOpen(FileWindow& window, AsfHeaderInfo* info);
// A string attribute by its name, "Author" or "Title": its UTF-16LE bytes as stored, usually
// with a terminating NUL, cut to as many as a field can use. False when the file does not have it.
bool AsfGetAttributeByName(const AsfHeaderInfo& info, const Char* name, ByteView* value);
// Fills Artist from "Author" and Title from "Title" of an ASF file, through a window over it.
void ReadAsfTags(FileWindow& window, TagFieldSet& fields);
void ReadAsfTags(TagFile& file, TagFieldSet& fields);
// The same for the file at path, opened and closed here.
void ReadAsfTagsByPath(const Char* path, TagFieldSet& fields);
