// The text of an ID3v2 text frame: its first byte picks the encoding, the rest is the text.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "tags/file_region.h"

enum class Id3v2Version { V22, V23 };  // V23 stands for ID3v2.3 and ID3v2.4 alike

// Decodes the content (size bytes from at, inside the body) into field, replacing its value;
// a content too short to hold any text leaves the field as it was.
void DecodeId3v2Text(const FileRegion& body, uint32_t at, uint32_t size, Id3v2Version version, Char* field);
