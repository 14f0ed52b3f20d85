// FLAC and Ogg comments: not read yet; the probes recognise nothing so the chain goes on.
#include "tags/readers.h"

bool ProbeFlac(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadFlacTags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
bool ProbeOgg(TagFile&, ProbeBuffer&) { return false; }
ChainStep ReadOggTags(TagFile&, const ProbeBuffer&) { return ChainStep::FallThrough; }
