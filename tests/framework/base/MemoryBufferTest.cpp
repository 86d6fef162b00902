/*
 * Tests how the byte buffer allocates, copies, fills and resizes, and what it reports when it
 * cannot. Copies and writes are clipped to the room available and return the number of bytes
 * moved, so most cases compare that count and then the contents. Errors are kept as a code on the
 * buffer, and several tests depend on when that code is set, cleared or left alone. Allocation
 * failures are simulated through a static switch shared by all buffers, so each one is armed right
 * before the call meant to fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/base/MemoryBuffer.h"

namespace {

// Byte i becomes first + i, wrapping past 255, so a copied byte reveals the offset it came from. A
// failed ASSERT here leaves only this helper, not the calling test.
void FillPattern(MemoryBuffer& buffer, uint32_t size, uint8_t first)
{
    ASSERT_NE(buffer.Allocate(size), nullptr);
    for (uint32_t i = 0; i < size; ++i) {
        buffer.GetData()[i] = static_cast<uint8_t>(first + i);
    }
}

TEST(MemoryBuffer, EmptyBufferOperationsFailWithEmpty)
{
    MemoryBuffer empty;
    MemoryBuffer source(4);
    uint8_t byte = 1;
    EXPECT_FALSE(empty.Fill(1));
    EXPECT_EQ(empty.GetError(), kErrorEmpty);
    // Clearing the code means the last check proves that the later calls set it again.
    empty.ClearError();
    EXPECT_FALSE(empty.FillRange(1, 0, 1));
    EXPECT_FALSE(empty.FillWords(1));
    EXPECT_FALSE(empty.Zero());
    EXPECT_EQ(empty.CopyFrom(source, 0, 0), 0u);
    EXPECT_EQ(empty.CopyAt(0, source, 0, 0), 0u);
    EXPECT_EQ(empty.Write(0, &byte, 1), 0u);
    EXPECT_EQ(empty.GetError(), kErrorEmpty);
}

TEST(MemoryBuffer, CopyAmounts)
{
    const struct {
        uint32_t destSize, destOffset, sourceSize, sourceOffset, count, expected;
    } cases[] = {
        {10, 0, 4, 0, 0, 4},  // whole small source
        {10, 0, 40, 0, 0, 10},  // as much as fits
        {10, 8, 40, 0, 0, 2},  // near the end
        {10, 0, 40, 0, 3, 3},  // count limits
        {10, 0, 40, 38, 0, 2},  // source tail
        {10, 0, 40, 40, 0, 0},  // source offset at the end
        {10, 10, 40, 0, 0, 0},  // destination offset at the end
    };
    for (const auto& c : cases) {
        MemoryBuffer dest;
        MemoryBuffer source;
        dest.AllocateZeroed(c.destSize);
        FillPattern(source, c.sourceSize, 1);
        // Planting an error first shows that a copy resets the code, even in the cases where it
        // moves 0 bytes.
        dest.SetError(kErrorOutOfMemory);
        // A count of 0 means as much as both sides allow. With 10 bytes, destination offset 8 and
        // a 40-byte source, that is min(10 - 8, 40 - 0) = 2.
        const uint32_t copied = c.destOffset == 0 ? dest.CopyFrom(source, c.sourceOffset, c.count)
                                                  : dest.CopyAt(c.destOffset, source, c.sourceOffset, c.count);
        EXPECT_EQ(copied, c.expected) << c.destSize << "/" << c.destOffset << "/" << c.sourceSize;
        EXPECT_EQ(dest.GetError(), kErrorNone);
        for (uint32_t i = 0; i < copied; ++i) {
            EXPECT_EQ(dest.GetData()[c.destOffset + i], static_cast<uint8_t>(1 + c.sourceOffset + i));
        }
    }
}

TEST(MemoryBuffer, CopyInsideOneBufferToLowerOffset)
{
    MemoryBuffer buffer;
    FillPattern(buffer, 10, 0);
    // The ranges overlap: min(10 - 2, 10 - 4) = 6 bytes move from 4..9 to 2..7. Bytes 8 and 9 keep
    // their values, and no source byte may be overwritten before it is read.
    EXPECT_EQ(buffer.CopyAt(2, buffer, 4, 0), 6u);
    const uint8_t expected[10] = {0, 1, 4, 5, 6, 7, 8, 9, 8, 9};
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected, 10), 0);
}

TEST(MemoryBuffer, FillRangeAndFillWords)
{
    MemoryBuffer ten(10);
    // The arguments are value, offset and count. An offset equal to the size leaves nothing to
    // fill and is reported like an empty buffer.
    EXPECT_FALSE(ten.FillRange(7, 10, 5));
    EXPECT_EQ(ten.GetError(), kErrorEmpty);

    MemoryBuffer twelve;
    twelve.AllocateZeroed(12);
    // Five bytes are asked for at offset 10 of 12, so the fill is clipped to two and still
    // succeeds.
    EXPECT_TRUE(twelve.FillRange(7, 10, 5));
    EXPECT_EQ(twelve.GetData()[9], 0);
    EXPECT_EQ(twelve.GetData()[10], 7);
    EXPECT_EQ(twelve.GetData()[11], 7);

    MemoryBuffer seven;
    seven.AllocateZeroed(7);
    // Seven bytes hold one whole 32-bit word, stored low byte first; the three left over are not
    // touched.
    EXPECT_TRUE(seven.FillWords(0x11223344));
    const uint8_t expected[7] = {0x44, 0x33, 0x22, 0x11, 0, 0, 0};
    EXPECT_EQ(std::memcmp(seven.GetData(), expected, 7), 0);
}

TEST(MemoryBuffer, WriteClipsAtTheEnd)
{
    MemoryBuffer buffer;
    buffer.AllocateZeroed(6);
    const char text[] = "abcdef";
    EXPECT_EQ(buffer.Write(4, text, 6), 2u);
    EXPECT_EQ(buffer.GetData()[4], 'a');
    EXPECT_EQ(buffer.GetData()[5], 'b');
    // Writing at the very end moves nothing but is no error, unlike FillRange at the same place.
    EXPECT_EQ(buffer.Write(6, text, 1), 0u);
    EXPECT_EQ(buffer.GetError(), kErrorNone);
}

TEST(MemoryBuffer, ResizeKeepsContentsAndZeroFillsGrowth)
{
    MemoryBuffer buffer;
    FillPattern(buffer, 4, 1);
    EXPECT_TRUE(buffer.Resize(8));
    const uint8_t expected[8] = {1, 2, 3, 4, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected, 8), 0);
    EXPECT_TRUE(buffer.Resize(2));
    EXPECT_EQ(buffer.GetSize(), 2u);
    EXPECT_EQ(buffer.GetData()[1], 2);
    // Resizing to 0 succeeds and releases the block, leaving a null data pointer.
    EXPECT_TRUE(buffer.Resize(0));
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0u);
}

TEST(MemoryBuffer, AllocationFailures)
{
    MemoryBuffer buffer;
    FillPattern(buffer, 4, 1);

    // The argument is how many of the coming allocations fail, so the Allocate further down
    // succeeds again.
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(buffer.Resize(100));
    EXPECT_EQ(buffer.GetError(), kErrorOutOfMemory);
    ASSERT_EQ(buffer.GetSize(), 4u);  // the old block stays
    EXPECT_EQ(buffer.GetData()[3], 4);

    // A later success leaves the old code in place.
    EXPECT_NE(buffer.Allocate(16), nullptr);
    EXPECT_EQ(buffer.GetError(), kErrorOutOfMemory);

    MemoryBuffer::FailAllocations(1);
    // Unlike Resize, a failed AllocateZeroed does not keep the old block: the buffer ends up
    // empty.
    EXPECT_EQ(buffer.AllocateZeroed(16), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetData(), nullptr);

    MemoryBuffer::FailAllocations(1);
    // A constructor has no return value, so the failure can be seen only in the error code and the
    // zero size.
    MemoryBuffer sized(32);
    EXPECT_EQ(sized.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(sized.GetSize(), 0u);
}

}  // namespace
