#include "jigsaw-plugin/engine/KnifeBitArea.h"

#include <algorithm>

namespace {

// First sample in [x, limit) whose bit is `set`, or limit: a word at a time,
// the samples outside the range masked off.
template <bool set>
int32_t Forward(const uint8_t* row, int32_t x, int32_t limit)
{
    const int32_t bytes = (limit + 7) >> 3;
    while (x < limit) {
        const int32_t byte = x >> 3;
        const int32_t base = byte * 8;
        uint64_t word = KnifeBitArea::LoadWord(row + byte, bytes - byte);
        if (!set) {
            word = ~word;
        }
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
    const int32_t found = LastClear(Row(y), std::min(from, m_width - 1), inside);
    return found < inside ? low - 1 : found;
}

int32_t KnifeBitArea::LastBorder(int32_t y, int32_t from, int32_t low) const
{
    if (y < 0 || y >= m_height || from >= m_width) {
        return from;
    }
    const int32_t inside = std::max(low, 0);
    const int32_t found = LastSet(Row(y), from, inside);
    if (found >= inside) {
        return found;
    }
    return low < 0 ? -1 : low - 1;  // left of the mask every sample is a border
}
