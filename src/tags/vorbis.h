// The Vorbis comment structure that FLAC comment blocks and Ogg comment headers share.
#pragma once

#include <cstdint>

#include "tags/byte_view.h"
#include "tags/tag_fields.h"

// Parses the structure that begins at `start` of the block, staying inside the block; stores
// TITLE... and ARTIST... values into the fields.
void ParseVorbisComments(const ByteView& block, uint32_t start, TagFieldSet& fields);
