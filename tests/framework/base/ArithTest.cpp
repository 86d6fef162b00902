/*
 * Checks the number helpers against fixed tables, chiefly at the edges where conversions differ:
 * halves, out-of-range values, NaN and negative operands. Truncation and rounding saturate to the
 * int32_t limits, while MulDiv answers -1 when it has no result. The cases stand alone and share
 * no state. Each table loop streams its operands into the failure message, so a bad row can be
 * identified.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "framework/base/Arith.h"

namespace {

// Copies the representation with memcpy, because reading a float through a uint32_t pointer would
// break the aliasing rules.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(Arith, FloatToIntTruncatesTowardZero)
{
    // 8388607.5 is the largest float with a fractional part, and 2147483520 (2^31 - 128) is the
    // largest one below 2^31.
    const struct {
        float value;
        int32_t expected;
    } cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {0.999f, 0},
        {-0.999f, 0},
        {1.0f, 1},
        {1.5f, 1},
        {-1.5f, -1},
        {2.9999f, 2},
        {100.75f, 100},
        {-100.75f, -100},
        {8388607.5f, 8388607},
        {16777216.0f, 16777216},
        {1e-30f, 0},
        {2147483520.0f, 2147483520},
        {-2147483520.0f, -2147483520},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToInt(Bits(c.value)), c.expected) << c.value;
        EXPECT_EQ(FloatToInt(c.value), c.expected) << c.value;
    }
}

TEST(Arith, FloatToIntOutOfRangeSaturatesAndNanIsZero)
{
    EXPECT_EQ(FloatToInt(3e9f), INT32_MAX);
    EXPECT_EQ(FloatToInt(-3e9f), INT32_MIN);
    EXPECT_EQ(FloatToInt(0x7FC00000u), 0);
    EXPECT_EQ(FloatToInt(0x7F800000u), INT32_MAX);
}

TEST(Arith, TruncToInt)
{
    EXPECT_EQ(TruncToInt(-2.7), -2);
    EXPECT_EQ(TruncToInt(2.7), 2);
    EXPECT_EQ(TruncToInt(1e12), INT32_MAX);
    EXPECT_EQ(TruncToInt(-1e12), INT32_MIN);
}

TEST(Arith, RoundToIntTakesHalvesTowardZero)
{
    // Finite values saturate, but infinity gives 0 here, unlike FloatToInt, which turns it into
    // INT32_MAX.
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {2.5f, 2}, {-2.5f, -2},       {2.6f, 3},          {-2.6f, -3}, {0.4f, 0},     {299.538f, 300},
        {0.5f, 0}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {NAN, 0},    {INFINITY, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
    }
}

TEST(Arith, AnglesConvertBothWays)
{
    EXPECT_DOUBLE_EQ(DegreesToRadians(180.0), std::numbers::pi);
    EXPECT_DOUBLE_EQ(DegreesToRadians(-90.0), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(std::numbers::pi / 4), 45.0);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(DegreesToRadians(331.0)), 331.0);
}

TEST(Arith, MulDivRoundsHalvesAwayFromZero)
{
    // -127 * 50 / 100 is -63.5 and becomes -64. A zero divisor and a quotient beyond 32 bits both
    // give -1, which is also a valid result, as in {-2, 1, 3}.
    const struct {
        int32_t a, b, c, expected;
    } cases[] = {
        {128, 50, 100, 64},
        {-127, 50, 100, -64},
        {127, 50, 100, 64},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {-2, 1, 3, -1},
        {5, 1, -2, -3},
        {-5, -1, 2, 3},
        {7, 0, 5, 0},
        {1, 1, 0, -1},
        {INT32_MAX, 2, 1, -1},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, 1, 1, INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(Arith, ShiftsAndWraps)
{
    EXPECT_EQ(ShiftRightArith(-1, 4), -1);
    EXPECT_EQ(ShiftRightArith(-256, 4), -16);
    // The shift rounds down, not toward zero: -17 / 16 is -1.0625 and gives -2.
    EXPECT_EQ(ShiftRightArith(-17, 4), -2);
    EXPECT_EQ(Wrap16(32768), -32768);
    EXPECT_EQ(Wrap16(65535), -1);
    EXPECT_EQ(Wrap16(-32769), 32767);
    EXPECT_EQ(WrapU16(32000 + 10000 * 4 + 7), (32000 + 40000 + 7) - 65536);
    EXPECT_EQ(WrapU16(-1), 65535);
}

}  // namespace
