// The probe chain as data: each link a probe, its reader, and what happens before them. The
// chain is walked by one loop; tests walk tables of their own through it.
#pragma once

#include <cstdint>

#include "tags/readers.h"

struct ChainLink {
    ProbeFn probe;
    ReaderFn read;
    bool clearsFields;  // the fields and TagBaseName are emptied before the probe runs
    bool closesFile;    // the file is closed before the reader, which opens it by TagFilePath
};

extern const ChainLink kTagChain[];
extern const uint32_t kTagChainLength;

using CloseFn = void (*)(TagFile& file);

// Empties the fields, reads the first 10 bytes for the first probe, offers the file to each
// link in turn until a reader ends the chain, and calls close exactly once: before a reader
// that needs the file closed (which then ends the chain), or when the chain ends.
void RunTagChain(TagFile& file, const ChainLink* links, uint32_t count, CloseFn close);
