/*
 * Opens a tag body whose held part is capped by what the file has left.
 */
#include "tags/id3v2_body.h"

bool OpenId3v2Body(FileWindow& window, uint32_t declaredSize, FileRegion* body) {
    uint64_t remaining = RemainingBytes(window);
    // The cast cannot truncate: remaining is at most declaredSize here.
    uint32_t held = declaredSize < remaining ? declaredSize : uint32_t(remaining);
    return OpenRegionHolding(window, declaredSize, held, body);
}
