// Runs one probe and its reader over a memory file the way the chain does: the fields emptied,
// the first 10 bytes read for the MP4 probe, then the probe, then the reader.
#pragma once

#include <cstring>
#include <string>

#include "memory_file.h"
#include "tags/readers.h"
#include "tags/tag_fields.h"

enum class Outcome { NotRecognised, End, FallThrough };

inline Outcome RunReader(MemoryFile& m, ProbeFn probe, ReaderFn reader) {
    std::memset(&TagFields, 0, sizeof TagFields);
    ProbeBuffer head{};
    FileSeek(m.file, 0, platform::SeekOrigin::Start);
    int32_t got = FileRead(m.file, head.bytes, 10);
    head.length = got > 0 ? uint32_t(got) : 0;
    if (!probe(m.file, head)) return Outcome::NotRecognised;
    return reader(m.file, head) == ChainStep::End ? Outcome::End : Outcome::FallThrough;
}

inline std::u16string Title() { return TagFields.Title; }
inline std::u16string Artist() { return TagFields.Artist; }
