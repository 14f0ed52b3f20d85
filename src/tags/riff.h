// The tag structures inside AIFF and WAVE chunks.
#pragma once

#include "tags/file_region.h"
#include "tags/tag_fields.h"

// The frames of an ID3v2.3 or ID3v2.4 tag that fills an "id3 " chunk: TIT2 and TPE1, with
// plain big-endian frame sizes, bounded by the chunk.
void ParseChunkId3(const FileRegion& chunk, TagFieldSet& fields);
// The INAM and IART entries of a LIST chunk of type INFO.
void ParseInfoList(const FileRegion& list, TagFieldSet& fields);
