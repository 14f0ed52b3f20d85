// The program's operator new and delete, over malloc and free, counting the bytes held.
#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> held{0};
std::atomic<uint64_t> peak{0};
std::atomic<uint64_t> atMark{0};

void* Take(size_t size) {
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    // Counts the size the allocator reports, not the size asked for, so that Give can subtract the
    // same amount from the pointer alone.
    uint64_t now = held += AllocatedBlockSize(p);
    uint64_t seen = peak.load();
    // A failed exchange reloads seen. With now at 300, a peak raised meanwhile to 250 is tried
    // again, and one raised to 350 ends the loop.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return p;
}

void Give(void* p) {
    if (!p) return;
    // The size has to be asked before the block is freed.
    held -= AllocatedBlockSize(p);
    std::free(p);
}

void* TakeOrThrow(size_t size) {
    if (void* p = Take(size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void MarkAllocationPeak() {
    atMark = held.load();
    peak = atMark.load();
}

uint64_t AllocationPeakSinceMark() { return peak.load() - atMark.load(); }

void* operator new(size_t size) { return TakeOrThrow(size); }
void* operator new[](size_t size) { return TakeOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
