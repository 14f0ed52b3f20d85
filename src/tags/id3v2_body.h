// An ID3v2 tag body of its declared size. The file supplies what it has of it; the rest reads
// as zeros without being allocated, so a damaged size costs no more memory than the file.
#pragma once

#include <cstdint>

#include "tags/byte_view.h"

struct Id3v2Body {
    Block block;    // the bytes the file holds, at most the declared size
    uint32_t size;  // the declared size: positions in the walk are checked against it
};

// Reads the body from the current position; false when nothing could be obtained (no memory,
// a failed read), and the tag is then skipped.
bool ReadId3v2Body(TagFile& file, uint32_t declaredSize, Id3v2Body* body);

inline uint8_t BodyByte(const Id3v2Body& body, uint32_t at) {
    return at < body.block.size ? body.block.bytes[at] : 0;
}

// Copies count bytes from at, zeros where the file had none; at and count lie inside size.
void CopyBodyBytes(const Id3v2Body& body, uint32_t at, uint32_t count, uint8_t* out);

// Points at count bytes from at when the file supplied all of them; null otherwise.
const uint8_t* BodyBytesInBlock(const Id3v2Body& body, uint32_t at, uint32_t count);
