// The Vorbis comment structure that FLAC comment blocks and Ogg comment headers share.
#pragma once

#include <cstdint>

#include "tags/file_region.h"
#include "tags/tag_fields.h"

// Parses the structure that begins at `start` of the region, staying inside the region; stores
// TITLE... and ARTIST... values into the fields.
void ParseVorbisComments(const FileRegion& block, uint32_t start, TagFieldSet& fields);
