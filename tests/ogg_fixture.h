// Building Ogg pages in tests: a page header, and a page around one packet or its last part.
#pragma once

#include <cstdint>
#include <string>

#include "bytes.h"

// A page header of `segments` lacing values; page 0 is flagged as the stream's first.
inline std::string OggPageHeader(uint32_t sequence, uint32_t segments) {
    return "OggS" + Byte(0) + Byte(sequence == 0 ? 2 : 0) + Zeros(8) + Le32(0x1234) + Le32(sequence) + Zeros(4) +
           Byte(segments);
}

// A page whose body ends a packet: lacing values of 255 and a last one below 255.
inline std::string OggPage(uint32_t sequence, const std::string& body) {
    std::string lacing;
    size_t left = body.size();
    do {
        size_t n = left < 255 ? left : 255;
        lacing += Byte(uint32_t(n));
        left -= n;
        if (n < 255) break;
    } while (true);
    return OggPageHeader(sequence, uint32_t(lacing.size())) + lacing + body;
}
