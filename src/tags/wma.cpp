// WMA attributes: not read yet; the probe recognises nothing so the chain goes on.
#include "tags/readers.h"

bool ProbeWma(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadWmaTags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
