#include "jigsaw-plugin/engine/FillContext.h"

#include <algorithm>
#include <cstring>

#include "jigsaw-plugin/engine/KnifeAreaFinder.h"
#include "jigsaw-plugin/engine/KnifeBitArea.h"

namespace {

int32_t FloorDiv4(int32_t value)
{
    return value >= 0 ? value / 4 : -((3 - value) / 4);
}

// Sets bits [from, to) of one row.
void SetBits(uint8_t* row, int32_t from, int32_t to)
{
    if (from >= to) {
        return;
    }
    const int32_t firstByte = from >> 3;
    const int32_t lastByte = (to - 1) >> 3;
    const auto head = uint8_t(0xFF >> (from & 7));
    const auto tail = uint8_t(0xFF << (7 - ((to - 1) & 7)));
    if (firstByte == lastByte) {
        row[firstByte] |= uint8_t(head & tail);
        return;
    }
    row[firstByte] |= head;
    std::memset(row + firstByte + 1, 0xFF, size_t(lastByte - firstByte - 1));
    row[lastByte] |= tail;
}

void Grow(FillContext& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    c.minX = std::min(c.minX, x0);
    c.minY = std::min(c.minY, y0);
    c.maxX = std::max(c.maxX, x1);
    c.maxY = std::max(c.maxY, y1);
}

inline bool PartialKnife(uint8_t value)
{
    return value != 0 && value != 255;
}

// The part [x0, x1) of a fill's run within the mask; false when none.
bool ClipSpan(const FillContext& c, int32_t x, int32_t y, int32_t length, int32_t& x0, int32_t& x1)
{
    x0 = std::max(x, 0);
    x1 = std::min(x + length, c.width);
    return y >= 0 && y < c.height && x0 < x1;
}

// The work pixel in the map, or null outside the part of the work image it
// holds: the fill then notes that it ran over.
uint8_t* MapAt(FillContext& c, int32_t px, int32_t py)
{
    const int32_t x = px - c.mapLeft;
    const int32_t y = py - c.mapTop;
    if (x < 0 || y < 0 || x >= c.mapStride || y >= c.mapRows) {
        c.ranOver = 1;
        return nullptr;
    }
    return c.regionMap + int64_t(y) * c.mapStride + x;
}

// The area takes the complement of an anti-aliased knife pixel next to it,
// and of every pixel further in whose knife value rises towards the core, so
// that an edge more than one pixel wide is shared all through. Values rise
// at each step: the walk is at most 254 pixels deep.
void ClaimEdge(FillContext& c, int32_t px, int32_t py)
{
    const uint8_t v = c.knifeMask[int64_t(py) * c.width + px];
    if (!PartialKnife(v)) {
        return;
    }
    uint8_t* pixel = MapAt(c, px, py);
    if (pixel == nullptr || *pixel != 0) {
        return;
    }
    *pixel = uint8_t(255 - v);
    Grow(c, px, py, px + 1, py + 1);
    for (int32_t ny = std::max(py - 1, 0); ny <= std::min(py + 1, c.height - 1); ++ny) {
        for (int32_t nx = std::max(px - 1, 0); nx <= std::min(px + 1, c.width - 1); ++nx) {
            const uint8_t n = c.knifeMask[int64_t(ny) * c.width + nx];
            if (PartialKnife(n) && n > v) {
                ClaimEdge(c, nx, ny);
            }
        }
    }
}

// Byte mode, a run of the area on the map: the run joins the area; hairline
// knives give their unclaimed pixels next to the run to it (writing the
// mask: only over the whole mask), anti-aliased edges give it their
// complement. An area's fill writes no mask pixel another area reads.
void MarkByteSpan(FillContext& c, int32_t x0, int32_t x1, int32_t y)
{
    uint8_t* run = MapAt(c, x0, y);
    if (run == nullptr || MapAt(c, x1 - 1, y) == nullptr) {
        return;
    }
    std::memset(run, 255, size_t(x1 - x0));
    Grow(c, x0, y, x1, y + 1);
    if (c.thick && !c.smooth) {
        return;
    }
    uint8_t* mask = c.knifeMask;
    const int32_t w0 = std::max(x0 - 1, 0);
    const int32_t w1 = std::min(x1 + 1, c.width);
    const auto edge = [&](int32_t px, int32_t py) {
        const int64_t at = int64_t(py) * c.width + px;
        const uint8_t v = mask[at];
        if (c.smooth) {
            if (!PartialKnife(v)) {
                return;
            }
            const uint8_t* pixel = MapAt(c, px, py);
            if (pixel != nullptr && *pixel == 0) {
                ClaimEdge(c, px, py);
            }
        } else if (v == 255) {
            uint8_t* pixel = MapAt(c, px, py);
            if (pixel != nullptr) {
                mask[at] = 254;
                *pixel = 255;
                Grow(c, px, py, px + 1, py + 1);
            }
        }
    };
    for (int32_t py : {y - 1, y + 1}) {
        if (py < 0 || py >= c.height) {
            continue;
        }
        for (int32_t px = w0; px < w1; ++px) {
            edge(px, py);
        }
    }
    if (w0 < x0) {
        edge(w0, y);
    }
    if (w1 > x1) {
        edge(w1 - 1, y);
    }
}

// Byte mode over the whole mask: the run is marked and its pixels become
// borders.
void FillByteSpan(FillContext& c, int32_t x, int32_t y, int32_t length)
{
    int32_t x0 = 0;
    int32_t x1 = 0;
    if (!ClipSpan(c, x, y, length, x0, x1)) {
        return;
    }
    std::memset(c.knifeMask + int64_t(y) * c.width + x0, c.smooth ? 255 : 1, size_t(x1 - x0));
    MarkByteSpan(c, x0, x1, y);
}

typedef uint8_t SixteenBytes __attribute__((vector_size(16)));
typedef int8_t SixteenFlags __attribute__((vector_size(16)));

// Sixteen work pixels of a map row, starting at a word of bits whose bytes
// (in memory order) are `bits`: each pixel with a set sample goes to 16
// when it is still 0. Vector arithmetic: every byte on its own.
void TouchSixteen(uint64_t bits, uint8_t* pixels)
{
    SixteenBytes samples = {};
    std::memcpy(&samples, &bits, sizeof bits);
    const SixteenBytes high = samples >> 4;
    const SixteenBytes low = samples & 0x0F;
    // Each byte holds two work pixels, the first in its high half.
    const SixteenBytes any = __builtin_shufflevector(high, low, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    SixteenBytes map;
    std::memcpy(&map, pixels, sizeof map);
    const auto raise = SixteenBytes((map == 0) & (any != 0)) & 16;
    map |= raise;
    std::memcpy(pixels, &map, sizeof map);
}

// Every work pixel of the map row holding a set sample of the bit row in
// [from, to) goes to 16 when it is still 0; sixteen work pixels a word.
// mapRow[0] is work pixel mapLeft; a word may rewrite, unchanged, up to two
// pixels left of the first one the range reaches.
void TouchNeighbours(const uint8_t* bits, int32_t bytesPerRow, int32_t from, int32_t to, uint8_t* mapRow,
                     int32_t mapLeft)
{
    const int32_t lastPixel = (to - 1) / 4;
    for (int32_t base = (from / 8) * 8; base < to; base += 64) {
        uint64_t word = KnifeBitArea::LoadWord(bits + base / 8, bytesPerRow - base / 8);
        if (from > base) {
            word &= ~0ull >> (from - base);
        }
        if (to - base < 64) {
            word &= ~(~0ull >> (to - base));
        }
        if (word == 0) {
            continue;
        }
        const int32_t first = base / 4;
        const int32_t count = std::min(16, lastPixel - first + 1);
        uint8_t* pixels = mapRow + (first - mapLeft);
        if (count == 16) {
            TouchSixteen(__builtin_bswap64(word), pixels);
            continue;
        }
        // The top bit of each nibble: any sample of that work pixel.
        word |= word << 1;
        word |= word << 2;
        for (int32_t i = 0; i < count; ++i) {
            if (((word >> (63 - 4 * i)) & 1) != 0 && pixels[i] == 0) {
                pixels[i] = 16;
            }
        }
    }
}

// Fine mode, the run's own row: samples at four times the resolution add
// 16 each to their work pixel, the run and a sample either side of it.
void AddRunSamples(FillContext& c, int32_t x0, int32_t x1, int32_t y)
{
    const int32_t w0 = std::max(x0 - 1, 0);
    const int32_t w1 = std::min(x1 + 1, c.width);
    const int32_t first = w0 / 4;
    const int32_t last = (w1 - 1) / 4;
    uint8_t* pixels = c.MapRow(y / 4) + (first - c.mapLeft);  // work pixel `first`
    const auto add = [&](int32_t px) {
        const int32_t samples = std::min(4 * px + 4, w1) - std::max(4 * px, w0);
        pixels[px - first] = uint8_t(std::min(pixels[px - first] + 16 * samples, 255));
    };
    add(first);
    for (int32_t i = 1; i < last - first; ++i) {
        pixels[i] = uint8_t(std::min(pixels[i] + 64, 255));
    }
    if (last > first) {
        add(last);
    }
    Grow(c, w0 / 4, FloorDiv4(y - 1), w1 / 4 + 1, FloorDiv4(y + 1) + 1);
}

// Fine mode, a run of the area on the map: set samples next to the run
// start their work pixel at 16, then the run's samples are added. The mask
// is only read: a sample of the area already filled beside the run lies in
// a work pixel its own run has raised.
void MarkBitSpan(FillContext& c, int32_t x0, int32_t x1, int32_t y)
{
    for (int32_t py : {y - 1, y + 1}) {
        if (py >= 0 && py < c.height) {
            TouchNeighbours(c.knifeMask + int64_t(py) * c.bytesPerRow, c.bytesPerRow, x0, x1, c.MapRow(py / 4),
                            c.mapLeft);
        }
    }
    AddRunSamples(c, x0, x1, y);
}

// Fine mode over the whole mask: the run is marked and its samples become
// borders.
void FillBitSpan(FillContext& c, int32_t x, int32_t y, int32_t length)
{
    int32_t x0 = 0;
    int32_t x1 = 0;
    if (!ClipSpan(c, x, y, length, x0, x1)) {
        return;
    }
    MarkBitSpan(c, x0, x1, y);
    SetBits(c.knifeMask + int64_t(y) * c.bytesPerRow, std::max(x0 - 1, 0), std::min(x1 + 1, c.width));
}

// Work pixels of the map row (mapRow[0] is work pixel 0) holding samples
// [from, to) go to 16 where they are still 0.
void TouchSamples(uint8_t* mapRow, int32_t from, int32_t to)
{
    for (int32_t px = from / 4; from < to && px <= (to - 1) / 4; ++px) {
        if (mapRow[px] == 0) {
            mapRow[px] = 16;
        }
    }
}

// MarkBitSpan for a traced run, its neighbours' set samples found between
// the runs touching it rather than in the mask: those runs are the area's,
// so the samples are those the mask holds beside a run of an area filled in
// place.
void MarkTracedBitSpan(FillContext& c, const KnifeAreaFinder& runs, uint32_t at, int32_t y)
{
    const KnifeAreaFinder::Run& run = runs.RunAt(at);
    for (int32_t py : {y - 1, y + 1}) {
        if (py < 0 || py >= c.height) {
            continue;
        }
        uint8_t* mapRow = c.MapRow(py / 4) - c.mapLeft;
        const KnifeAreaFinder::RunRange touching = runs.TouchingRuns(at, y, py);
        int32_t x = run.from;
        for (uint32_t k = touching.begin; k < touching.end; ++k) {
            const KnifeAreaFinder::Run& clear = runs.RunAt(k);
            TouchSamples(mapRow, x, std::min(clear.from, run.to));
            x = std::max(x, clear.to);
        }
        TouchSamples(mapRow, x, run.to);
    }
    AddRunSamples(c, run.from, run.to, y);
}

// Work pixels a worker's map reaches past the area's bounds on either
// side: the neighbours' sixteen-pixel words may start two pixels early.
constexpr int32_t kMapMargin = 2;
// Pixels a worker's byte map reaches past the area's runs: anti-aliased
// knife edges are claimed this far in; an area whose edges reach further is
// filled in place.
constexpr int32_t kEdgeMargin = 8;

}  // namespace

void FillContext::ResetBounds()
{
    minX = minY = 1000000;
    maxX = maxY = -1000000;
}

void FillContext::FillByteRun(int32_t x, int32_t y, int32_t length)
{
    FillByteSpan(*this, x, y, length);
}

void FillContext::FillBitRun(int32_t x, int32_t y, int32_t length)
{
    FillBitSpan(*this, x, y, length);
}

bool FillContext::FillSpan(int32_t x, int32_t y, int32_t length, void* context)
{
    auto& c = *static_cast<FillContext*>(context);
    if (c.fine) {
        c.FillBitRun(x, y, length);
    } else {
        c.FillByteRun(x, y, length);
    }
    return true;
}

void FillContext::MarkTracedRun(const KnifeAreaFinder& runs, uint32_t run, int32_t y)
{
    if (fine) {
        MarkTracedBitSpan(*this, runs, run, y);
    } else {
        const KnifeAreaFinder::Run span = runs.RunAt(run);
        MarkByteSpan(*this, span.from, span.to, y);
    }
}

PixelRect FillContext::MarkReach(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    PixelRect reach;
    if (fine) {
        // The bounds a run's marks grow, and the two pixels a word of the
        // neighbour rows may rewrite before them.
        reach = PixelRect{std::max(left - 1, 0) / 4 - kMapMargin, FloorDiv4(top - 1),
                          std::min(right + 1, width) / 4 + 1 + kMapMargin, FloorDiv4(bottom) + 1};
    } else {
        reach = PixelRect{left - kEdgeMargin, top - kEdgeMargin, right + kEdgeMargin, bottom + kEdgeMargin};
    }
    return PixelRect{std::max(reach.left, 0), std::max(reach.top, 0), std::min(reach.right, mapWidth),
                     std::min(reach.bottom, mapHeight)};
}

void FillContext::CloseRowEnds()
{
    for (int32_t y = 0; y < height; ++y) {
        SetBits(knifeMask + int64_t(y) * bytesPerRow, width, bytesPerRow * 8);
    }
}
