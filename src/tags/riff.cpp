// AIFF and WAVE chunks: an "id3 " chunk holding an ID3v2.3 or ID3v2.4 tag, or in WAVE files a
// LIST chunk of type INFO. Every other chunk is passed over by a seek; a recognised file always
// ends the chain, however its walk ends.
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

bool ReadChunkHeader(TagFile& file, ByteOrder order, Chunk* chunk) {
    uint8_t header[kChunkHeader];
    if (!ReadWhole(file, header, kChunkHeader)) return false;
    std::memcpy(chunk->name, header, 4);
    GetNumber(ByteView{header, kChunkHeader}, 4, 4, order, &chunk->size);
    return true;
}

bool SkipPad(TagFile& file, const Chunk& chunk) {
    return (chunk.size & 1) == 0 || FileSeek(file, 1, platform::SeekOrigin::Current) >= 0;
}

bool SkipChunk(TagFile& file, const Chunk& chunk) {
    return FileSeek(file, int64_t(chunk.size) + (chunk.size & 1), platform::SeekOrigin::Current) >= 0;
}

bool IsUsableId3(const ByteView& data) {
    return HasFourCc(data, 0, "ID3\3") || HasFourCc(data, 0, "ID3\4");
}

enum class ChunkOutcome { Parsed, Passed, Stop };

// Reads an "id3 " chunk whole: Parsed when it held a usable tag, Passed when the walk goes on.
ChunkOutcome ReadId3Chunk(TagFile& file, const Chunk& chunk, TagFieldSet& fields) {
    Block block;
    if (!ReadBlock(file, chunk.size, &block)) return ChunkOutcome::Stop;
    if (IsUsableId3(block.View())) {
        ParseChunkId3(block.View(), fields);
        return ChunkOutcome::Parsed;
    }
    return SkipPad(file, chunk) ? ChunkOutcome::Passed : ChunkOutcome::Stop;
}

// Reads a "list" chunk whole: Parsed when it was an INFO list.
ChunkOutcome ReadListChunk(TagFile& file, const Chunk& chunk, TagFieldSet& fields) {
    Block block;
    if (!ReadBlock(file, chunk.size, &block)) return ChunkOutcome::Stop;
    ByteView list = block.View();
    if (HasBytes(list, 0, 4) && FoldedFourCcMatch(list.data, "info")) {
        ParseInfoList(list, fields);
        return ChunkOutcome::Parsed;
    }
    return SkipPad(file, chunk) ? ChunkOutcome::Passed : ChunkOutcome::Stop;
}

// First WAVE pass: whether the file has an "id3 " chunk (Id3ChunkSeen); the pass may stop at
// the first one, since nothing else of it is used.
bool LookForId3Chunk(TagFile& file) {
    if (FileSeek(file, kFormHeader, platform::SeekOrigin::Start) != kFormHeader) return false;
    Chunk chunk;
    while (ReadChunkHeader(file, ByteOrder::Little, &chunk)) {
        if (FoldedFourCcMatch(chunk.name, "id3 ")) return true;
        if (!SkipChunk(file, chunk)) return false;
    }
    return false;
}

}  // namespace

bool ProbeAiff(TagFile& file, ProbeBuffer& head) {
    return ReadHead(file, head, kFormHeader) && FoldedFourCcMatch(head.bytes, "form") &&
           (FoldedFourCcMatch(head.bytes + 8, "aiff") || FoldedFourCcMatch(head.bytes + 8, "aifc"));
}

ChainStep ReadAiffTags(TagFile& file, const ProbeBuffer&, TagFieldSet& fields) {
    if (FileSeek(file, kFormHeader, platform::SeekOrigin::Start) != kFormHeader) return ChainStep::End;
    Chunk chunk;
    while (ReadChunkHeader(file, ByteOrder::Big, &chunk)) {
        if (FoldedFourCcMatch(chunk.name, "id3 ")) {
            if (ReadId3Chunk(file, chunk, fields) != ChunkOutcome::Passed) break;
        } else if (!SkipChunk(file, chunk)) {
            break;
        }
    }
    return ChainStep::End;
}

bool ProbeWave(TagFile& file, ProbeBuffer& head) {
    return ReadHead(file, head, kFormHeader) && std::memcmp(head.bytes, "RIFF", 4) == 0 &&
           std::memcmp(head.bytes + 8, "WAVE", 4) == 0;
}

ChainStep ReadWaveTags(TagFile& file, const ProbeBuffer&, TagFieldSet& fields) {
    const bool Id3ChunkSeen = LookForId3Chunk(file);
    if (FileSeek(file, kFormHeader, platform::SeekOrigin::Start) != kFormHeader) return ChainStep::End;
    Chunk chunk;
    while (ReadChunkHeader(file, ByteOrder::Little, &chunk)) {
        ChunkOutcome outcome;
        if (!Id3ChunkSeen && FoldedFourCcMatch(chunk.name, "list")) {
            outcome = ReadListChunk(file, chunk, fields);
        } else if (FoldedFourCcMatch(chunk.name, "id3 ")) {
            outcome = ReadId3Chunk(file, chunk, fields);
        } else {
            outcome = SkipChunk(file, chunk) ? ChunkOutcome::Passed : ChunkOutcome::Stop;
        }
        if (outcome != ChunkOutcome::Passed) break;
    }
    return ChainStep::End;
}
