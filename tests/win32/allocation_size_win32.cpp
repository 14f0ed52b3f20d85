#include <malloc.h>

#include "allocation_count.h"

size_t AllocatedBlockSize(void* p) { return _msize(p); }
