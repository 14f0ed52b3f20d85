// What the test program holds through operator new: every new and delete of the program is
// counted, so that a test can bound the most that one call holds at once.
#pragma once

#include <cstddef>
#include <cstdint>

// Starts the peak again from what is held now.
void MarkAllocationPeak();
// The most held at once since the mark, over what was held at the mark.
uint64_t AllocationPeakSinceMark();

// The size the allocator gave the block at p (the system's own answer; at least what was asked).
size_t AllocatedBlockSize(void* p);
