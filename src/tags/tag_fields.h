// The two result fields of tag reading and the shared decoders that every reader stores its
// values through.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "tags/tag_file.h"

// A stored value is NUL-terminated, at most 259 characters; an empty field means nothing found.
struct TagFieldSet {
    Char Artist[platform::kPathCapacity];
    Char Title[platform::kPathCapacity];
};

// Fills fields from the file name (bare, resolved in the current directory); always returns
// with the file closed again. The fields are emptied first.
void ReadTags(const Char* name, TagFieldSet* fields);
// The probe chain over a file that is already open (used by ReadTags and the fuzz target).
void ReadTagsFromFile(TagFile& file, TagFieldSet* fields);

// The most bytes of one value that any decoder looks at: the first 260 UTF-16 units of any
// text (four bytes a unit at most) and the look-ahead of the sequence after them, since the
// first 259 characters never depend on more. A longer value may be given cut to this.
constexpr uint32_t kValueWindow = 4 * platform::kPathCapacity + 8;

// Decode count bytes (all held by the caller) up to the first NUL, cut to 259 characters,
// replacing the field. A count of 0, or a text that is empty up to its first NUL,
// leaves the field as it was.
void DecodeUtf8Field(const uint8_t* bytes, uint32_t count, Char* field);
void DecodeCp1251Field(const uint8_t* bytes, uint32_t count, Char* field);
// The same for text that is already UTF-16: units up to the first NUL, cut to 259 characters,
// replacing the field; an empty text leaves the field as it was.
void StoreUtf16Field(const Char* units, uint32_t count, Char* field);
// Each of the four bytes with bit 0x20 set equals the lower-case pattern byte.
bool FoldedFourCcMatch(const uint8_t* bytes, const char* pattern);
