// Building ID3 tags byte by byte in tests: frames, tag headers, trailers and DSF headers.
#pragma once

#include <cstdint>
#include <string>

namespace id3fixture {

using Bytes = std::string;

inline Bytes Be(uint32_t value, int count) {
    Bytes out;
    for (int k = count - 1; k >= 0; --k) out += char(value >> (8 * k));
    return out;
}
inline Bytes Le(uint64_t value, int count) {
    Bytes out;
    for (int k = 0; k < count; ++k) out += char(value >> (8 * k));
    return out;
}
// Seven bits per byte, the high bit clear (a syncsafe integer).
inline Bytes SyncSafe(uint32_t value, int count) {
    Bytes out;
    for (int k = count - 1; k >= 0; --k) out += char((value >> (7 * k)) & 0x7F);
    return out;
}

enum class SizeForm { SyncSafe, Plain };

// An ID3v2.3/2.4 frame (four-letter identifier, two flag bytes) or, with a three-letter
// identifier, an ID3v2.2 frame.
inline Bytes Frame(const Bytes& id, const Bytes& content, SizeForm form = SizeForm::Plain) {
    int n = int(id.size());
    Bytes size = form == SizeForm::SyncSafe ? SyncSafe(uint32_t(content.size()), n) : Be(uint32_t(content.size()), n);
    return id + size + (n == 4 ? Bytes(2, '\0') : Bytes()) + content;
}
inline Bytes Content(char encoding, const Bytes& text) { return Bytes(1, encoding) + text; }

inline Bytes TagHeader(int version, uint32_t bodySize) {
    return Bytes("ID3") + char(version) + Bytes(2, '\0') + SyncSafe(bodySize, 4);
}
// A tag whose body is frames followed by padding zeros.
inline Bytes Tag(int version, const Bytes& frames, uint32_t padding = 0) {
    return TagHeader(version, uint32_t(frames.size() + padding)) + frames + Bytes(padding, '\0');
}

// An ID3v1 trailer: 30-byte fields padded with the given byte.
inline Bytes Trailer(const Bytes& title, const Bytes& artist, char pad = '\0') {
    auto field = [pad](const Bytes& text) { return (text + Bytes(30, pad)).substr(0, 30); };
    return "TAG" + field(title) + field(artist) + Bytes(65, '\0');
}

// Some bytes that stand for audio.
inline Bytes Audio(size_t count = 300) { return Bytes(count, '\x55'); }

// The first 28 bytes of a DSF file naming its metadata position.
inline Bytes DsfHeader(uint64_t metadata, uint32_t chunkSize = 28) {
    return "DSD " + Le(chunkSize, 4) + Le(0, 4) + Le(0, 8) + Le(metadata, 8);
}

// UTF-16 little-endian bytes of a UTF-16 text.
inline Bytes Utf16Le(const std::u16string& text) {
    Bytes out;
    for (char16_t unit : text) out += Le(unit, 2);
    return out;
}

}  // namespace id3fixture
