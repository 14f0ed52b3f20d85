/*
 * Reports a heap block's usable size, which may exceed the size requested.
 */
#include <malloc.h>

#include "allocation_count.h"

size_t AllocatedBlockSize(void* p) { return malloc_usable_size(p); }
