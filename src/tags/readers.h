// The format readers of the probe chain. Each probe positions the file itself, reads its header
// into the shared probe buffer and says whether it recognises the file; its reader then reads
// Title and Artist into TagFields and says whether the chain ends or goes on.
#pragma once

#include <cstdint>

#include "tags/tag_file.h"

enum class ChainStep { End, FallThrough };

// The header bytes a probe read; the longest header is 32 bytes.
struct ProbeBuffer {
    uint8_t bytes[32];
    uint32_t length;  // how many of them the probe's read returned
};

using ProbeFn = bool (*)(TagFile& file, ProbeBuffer& head);
using ReaderFn = ChainStep (*)(TagFile& file, const ProbeBuffer& head);

bool ProbeMp4(TagFile& file, ProbeBuffer& head);  // uses the 10 bytes already read
ChainStep ReadMp4Tags(TagFile& file, const ProbeBuffer& head);
bool ProbeFlac(TagFile& file, ProbeBuffer& head);
ChainStep ReadFlacTags(TagFile& file, const ProbeBuffer& head);
bool ProbeOgg(TagFile& file, ProbeBuffer& head);
ChainStep ReadOggTags(TagFile& file, const ProbeBuffer& head);
bool ProbeAiff(TagFile& file, ProbeBuffer& head);
ChainStep ReadAiffTags(TagFile& file, const ProbeBuffer& head);
bool ProbeWave(TagFile& file, ProbeBuffer& head);
ChainStep ReadWaveTags(TagFile& file, const ProbeBuffer& head);
bool ProbeWma(TagFile& file, ProbeBuffer& head);
// Called after the chain has closed the file: reads the attributes by TagFilePath.
ChainStep ReadWmaTags(TagFile& file, const ProbeBuffer& head);
bool ProbeApe(TagFile& file, ProbeBuffer& head);
ChainStep ReadApeTags(TagFile& file, const ProbeBuffer& head);
bool ProbeId3v2(TagFile& file, ProbeBuffer& head);
ChainStep ReadId3v2Tags(TagFile& file, const ProbeBuffer& head);
bool ProbeId3v22(TagFile& file, ProbeBuffer& head);
ChainStep ReadId3v22Tags(TagFile& file, const ProbeBuffer& head);
bool ProbeId3v1(TagFile& file, ProbeBuffer& head);
ChainStep ReadId3v1Tags(TagFile& file, const ProbeBuffer& head);
