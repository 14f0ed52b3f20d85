// The bytes of an ID3v2 frame identifier, shared by the tag readers of MP3 files and of the
// tags inside AIFF and WAVE chunks.
#pragma once

#include <cstdint>

// A digit 0 to 9 or a capital letter A to Z; lower-case letters, blanks and zeros end a walk.
inline bool IsFrameIdByte(uint8_t byte) { return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z'); }
