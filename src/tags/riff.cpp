// AIFF and WAVE chunks: not read yet; the probes recognise nothing so the chain goes on.
#include "tags/readers.h"

bool ProbeAiff(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadAiffTags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
bool ProbeWave(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadWaveTags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
