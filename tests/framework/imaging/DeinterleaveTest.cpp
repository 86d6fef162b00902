/*
 * Checks Deinterleave against a plain per-byte formula: byte c of pixel i must land at index i of
 * plane c. Each plane is filled separately and compared whole.
 */
#include "framework/imaging/Deinterleave.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DeinterleaveTest, EveryChannelCountAndTail)
{
    for (int channels = 1; channels <= 4; ++channels) {
        // Zero and one are the smallest inputs; 15, 16 and 17 surround a block of sixteen, and 47
        // is two such blocks with fifteen left over.
        for (uint32_t count : {0u, 1u, 15u, 16u, 17u, 47u, 64u}) {
            std::vector<uint8_t> from(size_t(count) * channels);
            for (size_t i = 0; i < from.size(); ++i) {
                from[i] = uint8_t(i * 7 + 3);
            }
            // One byte more than count, so the last one can show an overrun.
            std::vector<std::vector<uint8_t>> planes(size_t(channels), std::vector<uint8_t>(count + 1, 0xEE));
            uint8_t* to[4] = {};
            for (int c = 0; c < channels; ++c) {
                to[c] = planes[size_t(c)].data();
            }
            Deinterleave(from.data(), channels, to, count);
            for (int c = 0; c < channels; ++c) {
                for (uint32_t i = 0; i < count; ++i) {
                    ASSERT_EQ(planes[size_t(c)][i], from[size_t(i) * channels + c]) << channels << " " << count;
                }
                EXPECT_EQ(planes[size_t(c)][count], 0xEE);  // nothing written past the end
            }
        }
    }
}
