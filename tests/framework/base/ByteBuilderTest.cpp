/*
 * Builds a byte sequence in big-endian order and then patches fields that were only known later.
 * Appends extend the end and may move the bytes, so the patches go by offset, not by pointer. An
 * error is sticky: once an append fails, later appends and stores do nothing until Free resets the
 * builder.
 */
#include "framework/base/ByteBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Bytes(const ByteBuilder& builder)
{
    return std::vector<uint8_t>(builder.GetData(), builder.GetData() + builder.GetSize());
}

TEST(ByteBuilder, FieldsInBigEndianOrderSurviveGrowthAndLengthsGoInLater)
{
    ByteBuilder builder;
    builder.AppendBig32(0);  // a length, known at the end
    builder.AppendBig16(0x0102);
    builder.Append("ab", 2);
    builder.AppendZeros(3);
    builder.Append(nullptr, 0);
    // Many small appends: the bytes move as the buffer grows.
    for (uint32_t i = 0; i < 5000; ++i) {
        builder.AppendBig32(i);
    }
    // The length excludes its own 4 bytes: 20011 - 4 = 20007, which is 0x4E27 in the expected
    // bytes below.
    builder.StoreBig32(0, builder.GetSize() - 4);
    builder.StoreBig16(4, 0xA0B0);
    // Only 2 of the 4 bytes would fit, so nothing is written, and HasError stays false.
    builder.StoreBig32(builder.GetSize() - 2, 7);  // past the end: ignored
    ASSERT_FALSE(builder.HasError());
    const std::vector<uint8_t> b = Bytes(builder);
    ASSERT_EQ(b.size(), 4u + 2 + 2 + 3 + 4 * 5000);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 11),
              (std::vector<uint8_t>{0, 0, 0x4E, 0x27, 0xA0, 0xB0, 'a', 'b', 0, 0, 0}));
    for (uint32_t i = 0; i < 5000; i += 999) {
        const size_t at = 11 + 4 * size_t(i);
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + long(at), b.begin() + long(at) + 4),
                  (std::vector<uint8_t>{uint8_t(i >> 24), uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)}));
    }
}

TEST(ByteBuilder, FailureKeepsTheBytesAndStopsLaterWrites)
{
    ByteBuilder builder;
    builder.Append("xyz", 3);
    ASSERT_TRUE(builder.Reserve(3));
    MemoryBuffer::FailAllocations(1);
    builder.AppendZeros(1000);
    // Disarmed so that the following calls are turned away by the stored error and not by another
    // failed allocation.
    MemoryBuffer::FailAllocations(0);
    EXPECT_EQ(builder.GetError(), kErrorOutOfMemory);
    builder.AppendBig16(1);
    builder.StoreBig16(0, 0);
    EXPECT_EQ(Bytes(builder), (std::vector<uint8_t>{'x', 'y', 'z'}));

    // More than a file offset reaches.
    builder.Free();
    EXPECT_FALSE(builder.HasError());
    // Widened to 64 bits before adding 1, so the request cannot wrap round to a small size.
    EXPECT_FALSE(builder.Reserve(uint64_t(ByteBuilder::kMaxSize) + 1));
    EXPECT_EQ(builder.GetError(), kErrorBadArgument);
    EXPECT_EQ(builder.GetSize(), 0u);
}

}  // namespace
