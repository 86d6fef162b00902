/*
 * Searches rows of mask bits for the nearest set or clear sample to either side, and fills
 * single-sample holes in a row. The public searches choose an instance of Forward or Backward,
 * which load up to 64 samples with the leftmost in the top bit, so that counting zero bits gives a
 * distance in samples. LastOpen and LastBorder add the answers for places outside the mask before
 * they search a row. CloseHoles stands apart: it changes a row in place.
 */
#include "jigsaw-plugin/engine/KnifeBitArea.h"

#include <algorithm>
#include <cstring>

namespace {

// First sample in [x, limit) whose bit is `set`, or limit: a word at a time,
// the samples outside the range masked off.
template <bool set>
int32_t Forward(const uint8_t* row, int32_t x, int32_t limit)
{
    // Bounds the loads to the byte that holds sample limit - 1, so a search never reads past it.
    const int32_t bytes = (limit + 7) >> 3;
    while (x < limit) {
        const int32_t byte = x >> 3;
        const int32_t base = byte * 8;
        uint64_t word = KnifeBitArea::LoadWord(row + byte, bytes - byte);
        if (!set) {
            word = ~word;
        }
        // With x = 10 and limit = 20, base is 8: this drops samples 8 and 9, and the next mask
        // keeps the top 12 bits, samples 8 to 19. That also drops the absent bytes, which read as
        // 0 and would look clear once inverted.
        word &= ~0ull >> (x - base);
        if (limit - base < 64) {
            word &= ~(~0ull >> (limit - base));
        }
        if (word != 0) {
            return base + __builtin_clzll(word);
        }
        x = base + 64;
    }
    return limit;
}

// Last sample in [low, x] whose bit is `set`, or low - 1.
template <bool set>
int32_t Backward(const uint8_t* row, int32_t x, int32_t low)
{
    // The word ends at the byte of x and reaches back at most seven more. For x = 70 it starts at
    // sample 8, and the next round goes on from sample 7. low must not be negative, or x could
    // pass the row's start.
    while (x >= low) {
        const int32_t lastByte = x >> 3;
        const int32_t byte = std::max(lastByte - 7, 0);
        const int32_t base = byte * 8;
        uint64_t word = KnifeBitArea::LoadWord(row + byte, lastByte + 1 - byte);
        if (!set) {
            word = ~word;
        }
        word &= ~0ull << (63 - (x - base));
        if (low > base) {
            word &= ~0ull >> (low - base);
        }
        if (word != 0) {
            return base + 63 - __builtin_ctzll(word);
        }
        x = base - 1;
    }
    return low - 1;
}

}  // namespace

int32_t KnifeBitArea::FindSet(const uint8_t* row, int32_t x, int32_t limit)
{
    return Forward<true>(row, x, limit);
}
int32_t KnifeBitArea::FindClear(const uint8_t* row, int32_t x, int32_t limit)
{
    return Forward<false>(row, x, limit);
}
int32_t KnifeBitArea::LastSet(const uint8_t* row, int32_t x, int32_t low)
{
    return Backward<true>(row, x, low);
}
int32_t KnifeBitArea::LastClear(const uint8_t* row, int32_t x, int32_t low)
{
    return Backward<false>(row, x, low);
}

int32_t KnifeBitArea::LastOpen(int32_t y, int32_t from, int32_t low) const
{
    if (y < 0 || y >= m_height) {
        return low - 1;
    }
    const int32_t inside = std::max(low, 0);
    // A start right of the mask moves to the last column, since nothing beyond it is open. With
    // low = -1 the search stops at 0, and a miss still returns -2, one less than the caller's low.
    const int32_t found = LastClear(Row(y), std::min(from, m_width - 1), inside);
    return found < inside ? low - 1 : found;
}

int32_t KnifeBitArea::LastBorder(int32_t y, int32_t from, int32_t low) const
{
    if (y < 0 || y >= m_height || from >= m_width) {
        // The start is itself a border here, so it is the answer.
        return from;
    }
    const int32_t inside = std::max(low, 0);
    const int32_t found = LastSet(Row(y), from, inside);
    if (found >= inside) {
        return found;
    }
    return low < 0 ? -1 : low - 1;  // left of the mask every sample is a border
}

// 64 samples at a time, and the last few bytes one at a time. Only words
// that change are written back: most of the mask is clear and stays so.
void KnifeBitArea::CloseHoles(uint8_t* row, const uint8_t* above, const uint8_t* below, int32_t bytesPerRow)
{
    uint8_t previous = 0xFF;  // left of the row: border
    int32_t i = 0;
    for (; i + 8 <= bytesPerRow; i += 8) {
        const uint64_t current = LoadWord(row + i, 8);
        const uint8_t last = row[i + 7];
        const uint8_t next = i + 8 < bytesPerRow ? row[i + 8] : 0xFF;
        const uint64_t up = above ? LoadWord(above + i, 8) : ~0ull;
        const uint64_t down = below ? LoadWord(below + i, 8) : ~0ull;
        const uint64_t leftNeighbours = (current >> 1) | (uint64_t(previous) << 63);
        const uint64_t rightNeighbours = (current << 1) | (next >> 7);
        // A closed sample has only set neighbours, so closing it never turns another clear sample
        // into a hole, whichever is handled first.
        const uint64_t closed = ~current & leftNeighbours & rightNeighbours & up & down;
        if (closed != 0) {
            const uint64_t word = __builtin_bswap64(current | closed);
            std::memcpy(row + i, &word, sizeof word);
        }
        previous = last;
    }
    for (; i < bytesPerRow; ++i) {
        const uint8_t current = row[i];
        const uint8_t next = i + 1 < bytesPerRow ? row[i + 1] : 0xFF;
        if (current != 0xFF) {
            // For 0xDF between set neighbours, left gives 0xEF and right 0xBF; both have the clear
            // bit 0x20 set, so the byte becomes 0xFF. Two adjacent clear samples, as in 0xCF, both
            // stay.
            const uint8_t leftNeighbours = uint8_t((current >> 1) | (previous << 7));
            const uint8_t rightNeighbours = uint8_t((current << 1) | (next >> 7));
            const uint8_t up = above ? above[i] : 0xFF;
            const uint8_t down = below ? below[i] : 0xFF;
            row[i] = uint8_t(current | (~current & leftNeighbours & rightNeighbours & up & down));
        }
        previous = current;
    }
}
