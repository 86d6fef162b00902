#include "framework/base/BlockArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/ThreadPool.h"

namespace {

struct Span {
    uintptr_t begin, end;
};

// The buffers' blocks lie on cache lines of their own and overlap nowhere.
void ExpectApartAndAligned(const std::vector<std::unique_ptr<MemoryBuffer>>& buffers)
{
    std::vector<Span> spans;
    for (const auto& buffer : buffers) {
        const auto at = reinterpret_cast<uintptr_t>(buffer->GetData());
        EXPECT_EQ(at % 64, 0u);
        spans.push_back({at, at + buffer->GetSize()});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < spans.size(); ++i) {
        EXPECT_LE((spans[i - 1].end + 63) / 64 * 64, spans[i].begin);
    }
}

}  // namespace

// Blocks carved on many workers at once, across several chunks, each kept
// whole; they outlive the arena, and a heap block and a carved one change
// buffers and are let go from either.
TEST(BlockArena, CarvesApartBlocksThatOutliveTheArena)
{
    constexpr int kBlocks = 600;
    std::vector<std::unique_ptr<MemoryBuffer>> buffers(kBlocks);
    {
        BlockArena arena;
        ThreadPool pool(4);
        ASSERT_TRUE(pool.Run(kBlocks, [&](int64_t i, int32_t) {
            buffers[size_t(i)] = std::make_unique<MemoryBuffer>();
            // 1 byte up to the largest block: the chunks fill up and are left.
            const uint32_t size = i % 7 == 0 ? BlockArena::kLargestBlock : uint32_t(1 + i * 97 % 5000);
            uint8_t* block = buffers[size_t(i)]->AllocateIn(arena, size);
            if (block == nullptr) {
                return false;
            }
            std::memset(block, int(i & 0xFF), size);
            return true;
        }));
        ExpectApartAndAligned(buffers);
        for (int i = 0; i < kBlocks; i += 3) {
            buffers[size_t(i)]->Free();
        }
    }
    for (int i = 1; i < kBlocks; i += 3) {
        const MemoryBuffer& buffer = *buffers[size_t(i)];
        EXPECT_EQ(std::count(buffer.GetData(), buffer.GetData() + buffer.GetSize(), uint8_t(i & 0xFF)),
                  ptrdiff_t(buffer.GetSize()));
    }
    MemoryBuffer heap;
    ASSERT_NE(heap.Allocate(16), nullptr);
    heap.Swap(*buffers[1]);
    EXPECT_EQ(heap.GetData()[0], 1);
    ASSERT_TRUE(heap.Resize(100000));  // from the chunk to the heap, contents kept
    EXPECT_EQ(heap.GetData()[0], 1);
    buffers.clear();
}

// Blocks too large for a chunk come from the heap; the allocation seam
// fails carving as it fails the heap.
TEST(BlockArena, LargeBlocksGoToTheHeapAndCarvingCanFail)
{
    BlockArena arena;
    MemoryBuffer large;
    ASSERT_NE(large.AllocateIn(arena, BlockArena::kChunkSize), nullptr);
    EXPECT_EQ(large.GetSize(), BlockArena::kChunkSize);
    large.GetData()[BlockArena::kChunkSize - 1] = 7;

    MemoryBuffer small;
    MemoryBuffer::FailAllocations(1);
    EXPECT_EQ(small.AllocateIn(arena, 100), nullptr);
    EXPECT_EQ(small.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(small.GetSize(), 0u);
    EXPECT_NE(small.AllocateIn(arena, 100), nullptr);
    EXPECT_EQ(small.AllocateIn(arena, 0), nullptr);
    EXPECT_EQ(small.GetSize(), 0u);
}

// A kept chunk whose blocks have all been released is carved again, while
// one that still holds a block is not; after LetGo the blocks left stay.
TEST(BlockArena, ChunksWhoseBlocksAreAllReleasedAreCarvedAgain)
{
    BlockArena arena;
    constexpr uint32_t kBlocksAChunk = BlockArena::kChunkSize / BlockArena::kLargestBlock - 1;
    std::vector<MemoryBuffer> first(kBlocksAChunk);
    for (MemoryBuffer& buffer : first) {
        ASSERT_NE(buffer.AllocateIn(arena, BlockArena::kLargestBlock), nullptr);
    }
    MemoryBuffer kept;
    ASSERT_NE(kept.AllocateIn(arena, BlockArena::kLargestBlock), nullptr);  // the second chunk
    std::vector<MemoryBuffer> second(kBlocksAChunk);
    for (MemoryBuffer& buffer : second) {
        ASSERT_NE(buffer.AllocateIn(arena, BlockArena::kLargestBlock), nullptr);
    }
    const uint8_t* firstBlock = first[0].GetData();
    const uint8_t* keptBlock = kept.GetData();
    std::memset(kept.GetData(), 5, kept.GetSize());
    first.clear();
    second.clear();
    // Once the chunk carved from is full, the next blocks come from the first
    // chunk, whose blocks are all gone, and never from the kept block's.
    std::vector<MemoryBuffer> again(2 * kBlocksAChunk);
    bool reused = false;
    for (MemoryBuffer& buffer : again) {
        ASSERT_NE(buffer.AllocateIn(arena, BlockArena::kLargestBlock), nullptr);
        reused = reused || buffer.GetData() == firstBlock;
        EXPECT_NE(buffer.GetData(), keptBlock);
    }
    EXPECT_TRUE(reused);
    arena.LetGo();
    EXPECT_EQ(kept.GetData(), keptBlock);
    EXPECT_EQ(std::count(kept.GetData(), kept.GetData() + kept.GetSize(), uint8_t(5)), ptrdiff_t(kept.GetSize()));
}
