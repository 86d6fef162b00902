#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"

class KnifeAreaFinder;

// What the flood fill of a cut works with: the knife mask it reads (a byte a
// work pixel, or in the fine mode a bit a sample at four times the
// resolution), the region map the filled area is marked on, and that area's
// bounds. A fill in place marks the mask too, so that its runs become
// borders for the fills after it; an area traced apart from the mask is
// marked on the map alone.
struct FillContext {
    int32_t bytesPerRow = 0;  // 1-bit mask only
    int32_t width = 0;  // the knife mask's size (4x the work size in the 1-bit mode)
    int32_t height = 0;
    uint8_t* knifeMask = nullptr;
    uint8_t* regionMap = nullptr;  // one byte per work pixel
    int32_t mapWidth = 0;  // the work image's size
    int32_t mapHeight = 0;
    // The map may hold only part of the work image: mapRows rows
    // mapStride apart from pixel (mapLeft, mapTop); ranOver is set when
    // a byte-mode fill reached past it.
    int32_t mapStride = 0;
    int32_t mapRows = 0;
    int32_t mapLeft = 0;
    int32_t mapTop = 0;
    uint8_t ranOver = 0;
    uint8_t smooth = 0;
    uint8_t thick = 0;
    uint8_t fine = 0;
    // The filled area's bounds in work pixels, max exclusive.
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;

    void ResetBounds();

    // Byte mode: where a fill stops, outside the mask or on a knife.
    bool ByteBoundary(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return true;
        }
        return knifeMask[int64_t(y) * width + x] != 0;
    }
    // The map's row of work pixel row `row`; [0] is work pixel mapLeft.
    uint8_t* MapRow(int32_t row) const { return regionMap + int64_t(row - mapTop) * mapStride; }

    // The run [x, x + length) of row y, clipped to the mask, filled in
    // place: marked on the map, and its pixels (samples and the sample
    // either side) become borders.
    void FillByteRun(int32_t x, int32_t y, int32_t length);
    void FillBitRun(int32_t x, int32_t y, int32_t length);
    // The flood fill's span callback over a context: the run filled in place.
    [[nodiscard]] static bool FillSpan(int32_t x, int32_t y, int32_t length, void* context);

    // The area's run `run` of row y, as the finder found it, marked on the
    // map as a fill in place marks it, the mask only read: in the fine mode
    // the set samples beside it are those between the runs touching it.
    void MarkTracedRun(const KnifeAreaFinder& runs, uint32_t run, int32_t y);
    // The part of the work map, within the work image, that the marks of an
    // area whose runs lie within these bounds of the mask (max exclusive)
    // can reach; a byte-mode edge walk reaching further sets ranOver.
    PixelRect MarkReach(int32_t left, int32_t top, int32_t right, int32_t bottom) const;

    // Fine mode: the bits past the last sample of each row become borders.
    void CloseRowEnds();
};
