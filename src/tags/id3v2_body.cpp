#include "tags/id3v2_body.h"

#include <cstring>

bool ReadId3v2Body(TagFile& file, uint32_t declaredSize, Id3v2Body* body) {
    uint64_t remaining = RemainingBytes(file);
    uint64_t held = declaredSize < remaining ? declaredSize : remaining;
    body->size = declaredSize;
    return ReadBlock(file, held, &body->block);
}

void CopyBodyBytes(const Id3v2Body& body, uint32_t at, uint32_t count, uint8_t* out) {
    std::memset(out, 0, count);
    if (at >= body.block.size) return;
    uint32_t held = body.block.size - at;
    std::memcpy(out, body.block.bytes.get() + at, count < held ? count : held);
}

const uint8_t* BodyBytesInBlock(const Id3v2Body& body, uint32_t at, uint32_t count) {
    return HasBytes(body.block.View(), at, count) ? body.block.bytes.get() + at : nullptr;
}
