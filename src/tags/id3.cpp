// ID3 family: not read yet; the probes recognise nothing so the chain goes on.
#include "tags/readers.h"

bool ProbeId3v2(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadId3v2Tags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
bool ProbeId3v22(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadId3v22Tags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
bool ProbeId3v1(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadId3v1Tags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
