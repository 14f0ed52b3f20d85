// The probe chain as data: each link a probe, its reader, and what happens before them. The
// chain is walked by one loop; tests walk tables of their own through it.
#pragma once

#include <cstdint>

#include "tags/readers.h"

// Whether the fields are emptied before the link's probe runs.
enum class FieldsBefore { Kept, Emptied };
// Whether the file is closed before the link's reader, which then opens it by its path.
enum class FileBefore { Open, Closed };

struct ChainLink {
    ProbeFn probe;
    ReaderFn read;
    FieldsBefore fields;
    FileBefore file;
};

extern const ChainLink kTagChain[];
extern const uint32_t kTagChainLength;

using CloseFn = void (*)(TagFile& file);

// Empties the fields, reads the first 10 bytes for the first probe, offers the file (through
// the window over it) to each link in turn until a reader ends the chain, and calls close
// exactly once: before a reader that needs the file closed (which then ends the chain), or
// when the chain ends.
void RunTagChain(FileWindow& window, const ChainLink* links, uint32_t count, CloseFn close, TagFieldSet& fields);
