#pragma once
#include <cstdint>
#include <cstring>

// A 1-bit knife mask (most significant bit first, set = border) as an area
// for Geometry2D::FloodFillWith: runs are found a 64-bit word at a time.
// Samples outside width x height are borders.
class KnifeBitArea {
public:
    KnifeBitArea(const uint8_t* bits, int32_t bytesPerRow, int32_t width, int32_t height)
        : m_bits(bits), m_bytesPerRow(bytesPerRow), m_width(width), m_height(height)
    {}

    [[nodiscard]] bool Boundary(int32_t x, int32_t y) const
    {
        return x < 0 || y < 0 || x >= m_width || y >= m_height || (Row(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
    }
    int32_t RunLeft(int32_t x, int32_t y) const { return LastSet(Row(y), x, 0) + 1; }
    int32_t RunRight(int32_t x, int32_t y) const { return FindSet(Row(y), x, m_width) - 1; }
    int32_t LastOpen(int32_t y, int32_t from, int32_t low) const;
    int32_t LastBorder(int32_t y, int32_t from, int32_t low) const;

    // Up to eight bytes from p as one word, the first sample in the top bit;
    // bytes past `available` read as 0.
    static uint64_t LoadWord(const uint8_t* p, int32_t available)
    {
        uint64_t word = 0;
        if (available >= 8) {
            std::memcpy(&word, p, sizeof word);
            return __builtin_bswap64(word);
        }
        for (int32_t i = 0; i < available; ++i) {
            word |= uint64_t(p[i]) << (56 - 8 * i);
        }
        return word;
    }

    // Closes the row's pin-holes: a clear sample whose four neighbours are
    // set (or outside: rows above or below may be null) is set. The
    // neighbours are taken as they were; the bits past the last sample must
    // be set, so that they count as borders.
    static void CloseHoles(uint8_t* row, const uint8_t* above, const uint8_t* below, int32_t bytesPerRow);

    // First sample in [x, limit) whose bit is set (clear), or limit.
    static int32_t FindSet(const uint8_t* row, int32_t x, int32_t limit);
    static int32_t FindClear(const uint8_t* row, int32_t x, int32_t limit);
    // Last sample in [low, x] whose bit is set (clear), or low - 1.
    static int32_t LastSet(const uint8_t* row, int32_t x, int32_t low);
    static int32_t LastClear(const uint8_t* row, int32_t x, int32_t low);

private:
    const uint8_t* Row(int32_t y) const { return m_bits + int64_t(y) * m_bytesPerRow; }

    const uint8_t* m_bits;
    int32_t m_bytesPerRow;
    int32_t m_width;
    int32_t m_height;
};
