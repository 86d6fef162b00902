#include "jigsaw-plugin/engine/KnifeBitArea.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t LoadWord(const uint8_t* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return __builtin_bswap64(word);  // the first sample in the top bit
}

template <bool set>
bool Hit(const uint8_t* row, int32_t at)
{
    return ((row[at >> 3] & (0x80 >> (at & 7))) != 0) == set;
}

template <bool set>
int32_t Forward(const uint8_t* row, int32_t x, int32_t limit)
{
    while (x < limit && (x & 7) != 0) {
        if (Hit<set>(row, x))
            return x;
        ++x;
    }
    while (x + 64 <= limit) {
        const uint64_t word = set ? LoadWord(row + (x >> 3)) : ~LoadWord(row + (x >> 3));
        if (word != 0)
            return x + __builtin_clzll(word);
        x += 64;
    }
    while (x < limit) {
        if (Hit<set>(row, x))
            return x;
        ++x;
    }
    return limit;
}

template <bool set>
int32_t Backward(const uint8_t* row, int32_t x, int32_t low)
{
    while (x >= low && ((x + 1) & 7) != 0) {
        if (Hit<set>(row, x))
            return x;
        --x;
    }
    while (x - 63 >= low) {
        const uint64_t word = set ? LoadWord(row + ((x - 63) >> 3)) : ~LoadWord(row + ((x - 63) >> 3));
        if (word != 0)
            return x - __builtin_ctzll(word);
        x -= 64;
    }
    while (x >= low) {
        if (Hit<set>(row, x))
            return x;
        --x;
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
