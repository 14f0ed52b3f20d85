// A file of any size described without its bytes: pieces of bytes one after another, each
// repeated as many times as asked, and zeros wherever no piece lies. The tests serve such a file
// through the TagFile contract, producing each byte when it is read; the benchmark writes it to
// disk with its zeros left as holes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct CraftedPiece {
    uint64_t at;
    std::string bytes;
    uint64_t times;
};

struct CraftedFile {
    std::vector<CraftedPiece> pieces;  // in the order of their offsets
    uint64_t size = 0;
};

// Adds bytes, repeated `times` times, at the end of the file.
inline void Append(CraftedFile& file, const std::string& bytes, uint64_t times = 1) {
    if (bytes.empty() || times == 0) return;
    file.pieces.push_back(CraftedPiece{file.size, bytes, times});
    file.size += bytes.size() * times;
}
inline void AppendZeros(CraftedFile& file, uint64_t count) { file.size += count; }

// The count bytes of the file from offset (inside it), into out.
inline void FillCrafted(const CraftedFile& file, uint64_t offset, uint8_t* out, uint32_t count) {
    std::memset(out, 0, count);
    const uint64_t end = offset + count;
    for (const CraftedPiece& piece : file.pieces) {
        const uint64_t unit = piece.bytes.size(), pieceEnd = piece.at + unit * piece.times;
        if (pieceEnd <= offset || piece.at >= end) continue;
        uint64_t at = offset > piece.at ? offset : piece.at;
        const uint64_t stop = end < pieceEnd ? end : pieceEnd;
        while (at < stop) {
            uint64_t inUnit = (at - piece.at) % unit, n = unit - inUnit;
            if (n > stop - at) n = stop - at;
            std::memcpy(out + (at - offset), piece.bytes.data() + inUnit, size_t(n));
            at += n;
        }
    }
}
