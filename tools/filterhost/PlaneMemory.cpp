#include "tools/filterhost/PlaneMemory.h"

#include <sys/mman.h>

uint8_t* PlaneMemory::Allocate(size_t bytes)
{
    if (bytes < kHugePage) {
        return static_cast<uint8_t*>(std::malloc(bytes));
    }
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    auto* block = static_cast<uint8_t*>(std::aligned_alloc(kHugePage, rounded));
#ifdef MADV_HUGEPAGE
    // Only advice: where the kernel has no huge pages the block stays as it is.
    if (block != nullptr) {
        (void)madvise(block, rounded, MADV_HUGEPAGE);
    }
#endif
    return block;
}
