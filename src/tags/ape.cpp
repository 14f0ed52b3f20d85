// APEv2 footer: not read yet; the probe recognises nothing so the chain goes on.
#include "tags/readers.h"

bool ProbeApe(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadApeTags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
