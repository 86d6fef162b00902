#include "framework/base/CrtRandom.h"

#include <gtest/gtest.h>

// The runtime's sequence from seed 1: random layouts made with it must come
// out the same on every machine.
TEST(CrtRandomTest, SequenceFromSeedOne)
{
    CrtRandom::Seed(1);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int32_t value : expected) {
        EXPECT_EQ(CrtRandom::Next(), value);
    }
}

TEST(CrtRandomTest, ReseedingRestartsAndValuesStayInRange)
{
    CrtRandom::Seed(12345);
    const int32_t first = CrtRandom::Next();
    int32_t low = CrtRandom::kMax;
    int32_t high = 0;
    for (int i = 0; i < 100000; ++i) {
        const int32_t value = CrtRandom::Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, CrtRandom::kMax);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, CrtRandom::kMax);
    CrtRandom::Seed(12345);
    EXPECT_EQ(CrtRandom::Next(), first);
    CrtRandom::Seed(1);
}
