// Runs one probe and its reader over a memory file the way the chain does: through one window,
// the fields emptied, the first 10 bytes read for the MP4 probe, then the probe, then the reader.
#pragma once

#include <cstring>
#include <string>

#include "memory_file.h"
#include "tags/readers.h"
#include "tags/tag_fields.h"

enum class Outcome { NotRecognised, End, FallThrough };

// The fields the reader tests fill and look at.
inline TagFieldSet ReaderFields;

inline Outcome RunReader(MemoryFile& m, ProbeFn probe, ReaderFn reader) {
    std::memset(&ReaderFields, 0, sizeof ReaderFields);
    FileWindow window(m.file);
    ProbeBuffer head{};
    ReadHead(window, head, 10);
    if (!probe(window, head)) return Outcome::NotRecognised;
    return reader(window, head, ReaderFields) == ChainStep::End ? Outcome::End : Outcome::FallThrough;
}

inline std::u16string Title() { return ReaderFields.Title; }
inline std::u16string Artist() { return ReaderFields.Artist; }
