// AIFF and WAVE chunks: an "id3 " chunk holding an ID3v2.3 or ID3v2.4 tag, or in WAVE files a
// LIST chunk of type INFO, each parsed as a region of the file. Every other chunk is passed over
// by a seek; a recognised file always ends the chain, however its walk ends.
#include "tags/riff.h"

#include <cstring>

#include "tags/readers.h"

namespace {

constexpr uint32_t kFormHeader = 12;
constexpr uint32_t kChunkHeader = 8;

struct Chunk {
    uint8_t name[4];
    uint32_t size;
};

// False when the header cannot be read whole, or when all its eight bytes are zeros, which is no
// chunk: the zeros that fill a file past its last chunk (or a sparse stretch of it) end the
// walk, which would otherwise read them eight bytes at a time to the end of the file.
bool ReadChunkHeader(FileWindow& window, ByteOrder order, Chunk* chunk) {
    static const uint8_t kZeros[kChunkHeader] = {};
    uint8_t header[kChunkHeader];
    if (!ReadHere(window, header, kChunkHeader) || std::memcmp(header, kZeros, kChunkHeader) == 0) return false;
    std::memcpy(chunk->name, header, 4);
    GetNumber(ByteView{header, kChunkHeader}, 4, 4, order, &chunk->size);
    return true;
}

bool SkipPad(FileWindow& window, const Chunk& chunk) { return (chunk.size & 1) == 0 || SeekBy(window, 1); }

bool SkipChunk(FileWindow& window, const Chunk& chunk) { return SeekBy(window, uint64_t(chunk.size) + (chunk.size & 1)); }

bool IsUsableId3(const FileRegion& data) {
    return HasFourCc(data, 0, "ID3\3") || HasFourCc(data, 0, "ID3\4");
}

enum class ChunkOutcome { Parsed, Passed, Stop };

// An "id3 " chunk: Parsed when it held a usable tag, Passed when the walk goes on.
ChunkOutcome ReadId3Chunk(FileWindow& window, const Chunk& chunk, TagFieldSet& fields) {
    FileRegion data;
    if (!OpenRegion(window, chunk.size, &data)) return ChunkOutcome::Stop;
    if (IsUsableId3(data)) {
        ParseChunkId3(data, fields);
        return ChunkOutcome::Parsed;
    }
    return SkipPad(window, chunk) ? ChunkOutcome::Passed : ChunkOutcome::Stop;
}

// A "list" chunk: Parsed when it was an INFO list.
ChunkOutcome ReadListChunk(FileWindow& window, const Chunk& chunk, TagFieldSet& fields) {
    FileRegion list;
    if (!OpenRegion(window, chunk.size, &list)) return ChunkOutcome::Stop;
    if (FoldedFourCcAt(list, 0, "info")) {
        ParseInfoList(list, fields);
        return ChunkOutcome::Parsed;
    }
    return SkipPad(window, chunk) ? ChunkOutcome::Passed : ChunkOutcome::Stop;
}

// First WAVE pass: whether the file has an "id3 " chunk (Id3ChunkSeen); the pass may stop at
// the first one, since nothing else of it is used.
bool LookForId3Chunk(FileWindow& window) {
    if (!SeekTo(window, kFormHeader)) return false;
    Chunk chunk;
    while (ReadChunkHeader(window, ByteOrder::Little, &chunk)) {
        if (FoldedFourCcMatch(chunk.name, "id3 ")) return true;
        if (!SkipChunk(window, chunk)) return false;
    }
    return false;
}

}  // namespace

bool ProbeAiff(FileWindow& window, ProbeBuffer& head) {
    return ReadHead(window, head, kFormHeader) && FoldedFourCcMatch(head.bytes, "form") &&
           (FoldedFourCcMatch(head.bytes + 8, "aiff") || FoldedFourCcMatch(head.bytes + 8, "aifc"));
}

ChainStep ReadAiffTags(FileWindow& window, const ProbeBuffer&, TagFieldSet& fields) {
    if (!SeekTo(window, kFormHeader)) return ChainStep::End;
    Chunk chunk;
    while (ReadChunkHeader(window, ByteOrder::Big, &chunk)) {
        if (FoldedFourCcMatch(chunk.name, "id3 ")) {
            if (ReadId3Chunk(window, chunk, fields) != ChunkOutcome::Passed) break;
        } else if (!SkipChunk(window, chunk)) {
            break;
        }
    }
    return ChainStep::End;
}

bool ProbeWave(FileWindow& window, ProbeBuffer& head) {
    return ReadHead(window, head, kFormHeader) && std::memcmp(head.bytes, "RIFF", 4) == 0 &&
           std::memcmp(head.bytes + 8, "WAVE", 4) == 0;
}

ChainStep ReadWaveTags(FileWindow& window, const ProbeBuffer&, TagFieldSet& fields) {
    const bool Id3ChunkSeen = LookForId3Chunk(window);
    if (!SeekTo(window, kFormHeader)) return ChainStep::End;
    Chunk chunk;
    while (ReadChunkHeader(window, ByteOrder::Little, &chunk)) {
        ChunkOutcome outcome;
        if (!Id3ChunkSeen && FoldedFourCcMatch(chunk.name, "list")) {
            outcome = ReadListChunk(window, chunk, fields);
        } else if (FoldedFourCcMatch(chunk.name, "id3 ")) {
            outcome = ReadId3Chunk(window, chunk, fields);
        } else {
            outcome = SkipChunk(window, chunk) ? ChunkOutcome::Passed : ChunkOutcome::Stop;
        }
        if (outcome != ChunkOutcome::Passed) break;
    }
    return ChainStep::End;
}
