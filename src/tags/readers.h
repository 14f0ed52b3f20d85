// The format readers of the probe chain. Each probe positions the file itself, reads its header
// into the shared probe buffer and says whether it recognises the file; its reader then reads
// Title and Artist into the fields and says whether the chain ends or goes on. Probes and
// readers walk the file through the chain's one window.
#pragma once

#include <cstdint>

#include "tags/file_window.h"
#include "tags/tag_fields.h"

enum class ChainStep { End, FallThrough };

// The header bytes a probe read; the longest header is 32 bytes.
struct ProbeBuffer {
    uint8_t bytes[32];
    uint32_t length;  // how many of them the probe's read returned
};

using ProbeFn = bool (*)(FileWindow& window, ProbeBuffer& head);
using ReaderFn = ChainStep (*)(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);

// Reads count bytes (at most the buffer's 32) from the current position into head, its length
// set to what came; true when all of them came. A probe recognises only bytes it has read.
inline bool ReadHeadHere(FileWindow& window, ProbeBuffer& head, uint32_t count) {
    int32_t got = ReadUpTo(window, head.bytes, count <= sizeof head.bytes ? count : uint32_t(sizeof head.bytes));
    head.length = got > 0 ? uint32_t(got) : 0;
    return head.length == count;
}
// The same from the file's start; false also when the file cannot be positioned there.
inline bool ReadHead(FileWindow& window, ProbeBuffer& head, uint32_t count) {
    if (!SeekTo(window, 0)) {
        head.length = 0;
        return false;
    }
    return ReadHeadHere(window, head, count);
}

bool ProbeMp4(FileWindow& window, ProbeBuffer& head);  // uses the 10 bytes already read
ChainStep ReadMp4Tags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeFlac(FileWindow& window, ProbeBuffer& head);
ChainStep ReadFlacTags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeOgg(FileWindow& window, ProbeBuffer& head);
ChainStep ReadOggTags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeAiff(FileWindow& window, ProbeBuffer& head);
ChainStep ReadAiffTags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeWave(FileWindow& window, ProbeBuffer& head);
ChainStep ReadWaveTags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeWma(FileWindow& window, ProbeBuffer& head);
// Called after the chain has closed the file: reads the attributes by the file's path.
ChainStep ReadWmaTags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeApe(FileWindow& window, ProbeBuffer& head);
ChainStep ReadApeTags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeId3v2(FileWindow& window, ProbeBuffer& head);
ChainStep ReadId3v2Tags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeId3v22(FileWindow& window, ProbeBuffer& head);
ChainStep ReadId3v22Tags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
bool ProbeId3v1(FileWindow& window, ProbeBuffer& head);
ChainStep ReadId3v1Tags(FileWindow& window, const ProbeBuffer& head, TagFieldSet& fields);
