// The format readers of the probe chain. Each probe positions the file itself, reads its header
// into the shared probe buffer and says whether it recognises the file; its reader then reads
// Title and Artist into the fields and says whether the chain ends or goes on.
#pragma once

#include <cstdint>

#include "tags/tag_fields.h"
#include "tags/tag_file.h"

enum class ChainStep { End, FallThrough };

// The header bytes a probe read; the longest header is 32 bytes.
struct ProbeBuffer {
    uint8_t bytes[32];
    uint32_t length;  // how many of them the probe's read returned
};

using ProbeFn = bool (*)(TagFile& file, ProbeBuffer& head);
using ReaderFn = ChainStep (*)(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);

// Reads count bytes (at most the buffer's 32) from the current position into head, its length
// set to what came; true when all of them came. A probe recognises only bytes it has read.
inline bool ReadHeadHere(TagFile& file, ProbeBuffer& head, uint32_t count) {
    int32_t got = FileRead(file, head.bytes, count <= sizeof head.bytes ? count : uint32_t(sizeof head.bytes));
    head.length = got > 0 ? uint32_t(got) : 0;
    return head.length == count;
}
// The same from the file's start; false also when the file cannot be positioned there.
inline bool ReadHead(TagFile& file, ProbeBuffer& head, uint32_t count) {
    if (FileSeek(file, 0, platform::SeekOrigin::Start) != 0) {
        head.length = 0;
        return false;
    }
    return ReadHeadHere(file, head, count);
}

bool ProbeMp4(TagFile& file, ProbeBuffer& head);  // uses the 10 bytes already read
ChainStep ReadMp4Tags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeFlac(TagFile& file, ProbeBuffer& head);
ChainStep ReadFlacTags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeOgg(TagFile& file, ProbeBuffer& head);
ChainStep ReadOggTags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeAiff(TagFile& file, ProbeBuffer& head);
ChainStep ReadAiffTags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeWave(TagFile& file, ProbeBuffer& head);
ChainStep ReadWaveTags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeWma(TagFile& file, ProbeBuffer& head);
// Called after the chain has closed the file: reads the attributes by the file's path.
ChainStep ReadWmaTags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeApe(TagFile& file, ProbeBuffer& head);
ChainStep ReadApeTags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeId3v2(TagFile& file, ProbeBuffer& head);
ChainStep ReadId3v2Tags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeId3v22(TagFile& file, ProbeBuffer& head);
ChainStep ReadId3v22Tags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeId3v1(TagFile& file, ProbeBuffer& head);
ChainStep ReadId3v1Tags(TagFile& file, const ProbeBuffer& head, TagFieldSet& fields);
