// The host's memory for planes and band buffers.
#include <malloc.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tools/filterhost/PlaneMemory.h"

namespace {

// Planes from a huge page up hold at least the bytes asked for, on huge-page
// borders; smaller ones come from the heap.
TEST(PlaneMemory, LargeBlocksHoldWhatWasAskedFor)
{
    for (size_t bytes : {PlaneMemory::kHugePage - 1, PlaneMemory::kHugePage, PlaneMemory::kHugePage + 1,
                         3 * PlaneMemory::kHugePage + 7, 4 * PlaneMemory::kHugePage - 1}) {
        SCOPED_TRACE(bytes);
        const PlaneMemory::Block block(PlaneMemory::Allocate(bytes));
        ASSERT_NE(block, nullptr);
        if (bytes >= PlaneMemory::kHugePage) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % PlaneMemory::kHugePage, 0u);
        }
        EXPECT_GE(malloc_usable_size(block.get()), bytes);
        std::memset(block.get(), 0x5A, bytes);
        EXPECT_EQ(block[bytes - 1], 0x5A);
    }
}

}  // namespace
