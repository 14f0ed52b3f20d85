// The portable ASF layer: what the WMA reader asks of the Windows Media runtime, answered from
// the file's own Header Object where no runtime can be had.
#pragma once

#include "tags/byte_view.h"
#include "tags/tag_fields.h"

// The Header Object's GUID {75B22630-668E-11CF-A6D9-00AA0062CE6C} as the file stores it; an ASF
// file begins with it.
extern const uint8_t kAsfHeaderObjectId[16];

// The Header Object read whole, and the two strings of its Content Description Object.
struct AsfHeaderInfo {
    Block header;     // the Header Object's child objects
    ByteView title;   // UTF-16LE bytes inside header, empty when the file has none
    ByteView author;
};

// Reads the Header Object at the start of the file; false when the file has none that can be read.
bool AsfOpen(TagFile& file, AsfHeaderInfo* info);
// A string attribute by its name, "Author" or "Title": its UTF-16LE bytes as stored, usually
// with a terminating NUL. False when the file does not have it.
bool AsfGetAttributeByName(const AsfHeaderInfo& info, const Char* name, ByteView* value);
// Fills Artist from "Author" and Title from "Title" of an ASF file.
void ReadAsfTags(TagFile& file, TagFieldSet& fields);
// The same for the file at path, opened and closed here.
void ReadAsfTagsByPath(const Char* path, TagFieldSet& fields);
