// MP4 boxes: not read yet; the probe recognises nothing so the chain goes on.
#include "tags/readers.h"

bool ProbeMp4(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadMp4Tags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
