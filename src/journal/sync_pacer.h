// How often a long series of changes is made durable: after as many changes as keep the
// syncs to a set share of the work, measured as it goes, and never fewer than a few.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct SyncPacer {
    uint32_t share;         // the work is at least this many times the syncs
    uint32_t limit = 16;    // changes between two syncs
    uint32_t since = 0;     // changes since the last sync
    uint64_t started = platform::MonotonicMicroseconds();

    explicit SyncPacer(uint32_t workPerSync) : share(workPerSync) {}

    // Counts a change; true when the changes so far are to be made durable now.
    bool Counted() { return ++since >= limit; }
    // After a sync that took from `syncStart` to now: the next stretch's length.
    void Synced(uint64_t syncStart, uint32_t longest) {
        const uint64_t now = platform::MonotonicMicroseconds();
        const uint64_t work = syncStart - started, sync = now - syncStart;
        const uint64_t perChange = work / (since ? since : 1);
        const uint64_t wanted = uint64_t(share) * sync / (perChange ? perChange : 1);
        limit = uint32_t(wanted < 16 ? 16 : wanted > longest ? longest : wanted);
        since = 0;
        started = now;
    }
};
