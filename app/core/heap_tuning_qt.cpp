#include "app/core/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pavexa {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the most glibc allows; a 2560 × 1440 raster is 15 MB) come from the
    // heap rather than from fresh mappings, and up to 128 MB of freed heap stays with the
    // process. Fixed values: glibc otherwise adapts them only after the first large block has
    // gone back to the system.
    constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
    constexpr int kKeptFreeMemory = 128 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
}

}  // namespace pavexa
