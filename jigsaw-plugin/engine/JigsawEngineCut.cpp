#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "framework/base/TryGrow.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/engine/KnifeBitArea.h"
#include "jigsaw-plugin/engine/KnifeEdgeSettler.h"

namespace {

constexpr uint64_t kMaxBuffer = 0xFFFFFFFFull;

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

void Grow(JigsawEngine::FillContext& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    c.minX = std::min(c.minX, x0);
    c.minY = std::min(c.minY, y0);
    c.maxX = std::max(c.maxX, x1);
    c.maxY = std::max(c.maxY, y1);
}

inline bool ByteBoundary(const JigsawEngine::FillContext& c, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) {
        return true;
    }
    return c.knifeMask[int64_t(y) * c.width + x] != 0;
}

inline bool PartialKnife(uint8_t value)
{
    return value != 0 && value != 255;
}

// The part [x0, x1) of a fill's run within the mask; false when none.
bool ClipSpan(const JigsawEngine::FillContext& c, int32_t x, int32_t y, int32_t length, int32_t& x0, int32_t& x1)
{
    x0 = std::max(x, 0);
    x1 = std::min(x + length, c.width);
    return y >= 0 && y < c.height && x0 < x1;
}

// The work pixel in the map, or null outside the part of the work image it
// holds: the fill then notes that it ran over.
uint8_t* MapAt(JigsawEngine::FillContext& c, int32_t px, int32_t py)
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
void ClaimEdge(JigsawEngine::FillContext& c, int32_t px, int32_t py)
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
void MarkByteSpan(JigsawEngine::FillContext& c, int32_t x0, int32_t x1, int32_t y)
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
void FillByteSpan(JigsawEngine::FillContext& c, int32_t x, int32_t y, int32_t length)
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

uint8_t* MapRow(const JigsawEngine::FillContext& c, int32_t row)
{
    return c.regionMap + int64_t(row - c.mapTop) * c.mapStride;
}

// Fine mode, the run's own row: samples at four times the resolution add
// 16 each to their work pixel, the run and a sample either side of it.
void AddRunSamples(JigsawEngine::FillContext& c, int32_t x0, int32_t x1, int32_t y)
{
    const int32_t w0 = std::max(x0 - 1, 0);
    const int32_t w1 = std::min(x1 + 1, c.width);
    const int32_t first = w0 / 4;
    const int32_t last = (w1 - 1) / 4;
    uint8_t* pixels = MapRow(c, y / 4) + (first - c.mapLeft);  // work pixel `first`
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
void MarkBitSpan(JigsawEngine::FillContext& c, int32_t x0, int32_t x1, int32_t y)
{
    for (int32_t py : {y - 1, y + 1}) {
        if (py >= 0 && py < c.height) {
            TouchNeighbours(c.knifeMask + int64_t(py) * c.bytesPerRow, c.bytesPerRow, x0, x1, MapRow(c, py / 4),
                            c.mapLeft);
        }
    }
    AddRunSamples(c, x0, x1, y);
}

// Fine mode over the whole mask: the run is marked and its samples become
// borders.
void FillBitSpan(JigsawEngine::FillContext& c, int32_t x, int32_t y, int32_t length)
{
    int32_t x0 = 0;
    int32_t x1 = 0;
    if (!ClipSpan(c, x, y, length, x0, x1)) {
        return;
    }
    MarkBitSpan(c, x0, x1, y);
    SetBits(c.knifeMask + int64_t(y) * c.bytesPerRow, std::max(x0 - 1, 0), std::min(x1 + 1, c.width));
}

// Work pixels a worker's map reaches past the area's bounds on either
// side: the neighbours' sixteen-pixel words may start two pixels early.
constexpr int32_t kMapMargin = 2;
// Pixels a worker's byte map reaches past the area's runs: anti-aliased
// knife edges are claimed this far in; an area whose edges reach further is
// filled in place.
constexpr int32_t kEdgeMargin = 8;

// A run of an area and its row.
struct RunRef {
    uint32_t run;
    int32_t y;
};

// A worker's room for one area.
struct AreaScratch {
    std::vector<RunRef> stack;
    std::vector<RunRef> order;
    MemoryBuffer map;
    // A bit a run, set once the worker's trace filled it. A trace looks only
    // at the runs of its own area, so no worker reads another's bits, and
    // none are cleared between areas; their own bits keep workers from
    // writing into each other's cache lines.
    MemoryBuffer filled;
};

bool IsFilled(const uint8_t* filled, uint32_t run)
{
    return (filled[run >> 3] & (1u << (run & 7))) != 0;
}

// One area as a worker left it for the calling thread.
struct AreaCut {
    PieceRecord piece;
    bool inPlace = false;  // its map is too large or its edges reach past it: the calling thread fills it
    bool made = false;
    bool failed = false;  // out of memory
};

// Pushes the runs of the neighbour row that touch the run and are not
// filled yet, from the right, as the scan-line fill pushes the open runs it
// meets.
bool PushTouching(const KnifeAreaFinder& runs, const uint8_t* filled, const RunRef& at, int32_t row,
                  std::vector<RunRef>& stack)
{
    const KnifeAreaFinder::RunRange touching = runs.TouchingRuns(at.run, at.y, row);
    // The fill reads the row beyond next: ask for its runs early where they
    // lie as far on as the neighbours do (rows of a regular cut hold alike).
    const uint32_t ahead = 2 * touching.begin - at.run;
    if (ahead < runs.RunCount()) {
        runs.Prefetch(ahead);
    }
    for (uint32_t run = touching.end; run > touching.begin; --run) {
        if (!IsFilled(filled, run - 1) && !TryPushBack(stack, RunRef{run - 1, row})) {
            return false;
        }
    }
    return true;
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
void MarkTracedBitSpan(JigsawEngine::FillContext& c, const KnifeAreaFinder& runs, const RunRef& at)
{
    const KnifeAreaFinder::Run& run = runs.RunAt(at.run);
    for (int32_t py : {at.y - 1, at.y + 1}) {
        if (py < 0 || py >= c.height) {
            continue;
        }
        uint8_t* mapRow = MapRow(c, py / 4) - c.mapLeft;
        const KnifeAreaFinder::RunRange touching = runs.TouchingRuns(at.run, at.y, py);
        int32_t x = run.from;
        for (uint32_t k = touching.begin; k < touching.end; ++k) {
            const KnifeAreaFinder::Run& clear = runs.RunAt(k);
            TouchSamples(mapRow, x, std::min(clear.from, run.to));
            x = std::max(x, clear.to);
        }
        TouchSamples(mapRow, x, run.to);
    }
    AddRunSamples(c, run.from, run.to, at.y);
}

// The area's runs in the order the scan-line fill over the mask fills them
// from its first run (a run popped again once filled is passed over), and
// the part of the work map its marks can reach, without touching the mask.
bool TraceArea(const KnifeAreaFinder& runs, const KnifeAreaFinder::Area& area, const JigsawEngine::FillContext& c,
               AreaScratch& scratch, PixelRect& reach)
{
    uint8_t* filled = scratch.filled.GetData();
    scratch.stack.clear();
    scratch.order.clear();
    int32_t left = INT32_MAX, right = INT32_MIN, top = area.y, bottom = area.y;
    if (!TryPushBack(scratch.stack, RunRef{area.run, area.y})) {
        return false;
    }
    while (!scratch.stack.empty()) {
        const RunRef at = scratch.stack.back();
        scratch.stack.pop_back();
        if (IsFilled(filled, at.run)) {
            continue;
        }
        filled[at.run >> 3] |= uint8_t(1u << (at.run & 7));
        if (!TryPushBack(scratch.order, at)) {
            return false;
        }
        const KnifeAreaFinder::Run& run = runs.RunAt(at.run);
        left = std::min(left, run.from);
        right = std::max(right, run.to);
        top = std::min(top, at.y);
        bottom = std::max(bottom, at.y + 1);
        for (int32_t row : {at.y - 1, at.y + 1}) {
            if (row >= 0 && row < c.height && !PushTouching(runs, filled, at, row, scratch.stack)) {
                return false;
            }
        }
    }
    if (c.fine) {
        // The bounds a run's marks grow, and the two pixels a word of the
        // neighbour rows may rewrite before them.
        reach = PixelRect{std::max(left - 1, 0) / 4 - kMapMargin, FloorDiv4(top - 1),
                          std::min(right + 1, c.width) / 4 + 1 + kMapMargin, FloorDiv4(bottom) + 1};
    } else {
        reach = PixelRect{left - kEdgeMargin, top - kEdgeMargin, right + kEdgeMargin, bottom + kEdgeMargin};
    }
    reach = PixelRect{std::max(reach.left, 0), std::max(reach.top, 0), std::min(reach.right, c.mapWidth),
                      std::min(reach.bottom, c.mapHeight)};
    return true;
}

// Marks the traced runs in order on a zeroed map of the reach, away from the
// work map; false without memory. A byte-mode edge walk past the reach sets
// ranOver.
bool MarkArea(AreaScratch& scratch, const KnifeAreaFinder& runs, const PixelRect& reach, JigsawEngine::FillContext& c)
{
    c.mapLeft = reach.left;
    c.mapTop = reach.top;
    c.mapStride = reach.Width();
    c.mapRows = reach.Height();
    c.ranOver = 0;
    const uint64_t size = uint64_t(c.mapStride) * uint64_t(c.mapRows);
    if (size > UINT32_MAX || (scratch.map.GetSize() < size && scratch.map.Allocate(uint32_t(size)) == nullptr)) {
        return false;
    }
    c.regionMap = scratch.map.GetData();
    std::memset(c.regionMap, 0, size_t(size));
    c.ResetBounds();
    for (const RunRef& at : scratch.order) {
        const KnifeAreaFinder::Run& run = runs.RunAt(at.run);
        if (c.fine) {
            MarkTracedBitSpan(c, runs, at);
        } else {
            MarkByteSpan(c, run.from, run.to, at.y);
        }
    }
    return true;
}

}  // namespace

bool JigsawEngine::FillSpan(int32_t x, int32_t y, int32_t length, void* context)
{
    auto& c = *static_cast<FillContext*>(context);
    if (c.fine) {
        FillBitSpan(c, x, y, length);
    } else {
        FillByteSpan(c, x, y, length);
    }
    return true;
}

bool JigsawEngine::CutPieces(int32_t width, int32_t height, const uint8_t* coverage, int32_t coverageStride,
                             const uint8_t* const* planes, int32_t planeStride, uint8_t planeCount,
                             uint8_t progressFrom, uint8_t progressTo, bool applyEffects)
{
    m_cutFailure = CutFailure::kNone;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || planes == nullptr || planeCount < 1 ||
        planeCount > kMaxPlanes - 1 || planeStride < width) {
        return false;
    }
    for (uint8_t p = 0; p < planeCount; ++p) {
        if (planes[p] == nullptr) {
            return false;
        }
    }
    const double from = progressFrom;
    const double to = progressTo;
    const auto check = [&](double percent) {
        StepProgress(percent, from, to);
        return !Cancelled();
    };
    m_planeCount = uint8_t(planeCount + 1);
    m_maxPieceWidth = 0;
    m_maxPieceHeight = 0;
    if (!check(0)) {
        return false;
    }
    const uint32_t piecesBefore = GetPieceCount();
    FillContext context;
    context.smooth = m_antiAliasing != 0 ? 1 : 0;
    context.thick = m_knifeThickness > 0 ? 1 : 0;
    context.fine = context.smooth && !context.thick;
    context.mapWidth = width;
    context.mapHeight = height;
    context.mapStride = width;
    context.mapRows = height;
    context.width = context.fine ? 4 * width : width;
    context.height = context.fine ? 4 * height : height;
    context.bytesPerRow = context.fine ? (context.width - 1) / 8 + 1 : width;

    // The mask is not had zeroed: the drawing clears each band of rows just
    // before it draws there. Fresh pages that a drawing first read as zero
    // and then wrote would cost a copy and a flush of every core's address
    // cache each.
    MemoryBuffer knifeMask;
    MemoryBuffer knifePlaces;
    const uint64_t maskSize = uint64_t(context.bytesPerRow) * uint64_t(context.height);
    if (maskSize > kMaxBuffer || !knifeMask.Allocate(uint32_t(maskSize)) || !ProvideKnifePlaces(knifePlaces)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    context.knifeMask = knifeMask.GetData();
    if (!check(context.fine ? 5 : 3)) {
        return false;
    }
    ThreadPool pool;
    bool drawn;
    if (context.fine) {
        Canvas().SetOneBit(true);
        m_antiAliasing = 0;
        drawn =
            RasterizeKnives(pool, context.width, context.height, context.knifeMask, context.bytesPerRow,
                            SubRange(progressFrom, progressTo, 5), SubRange(progressFrom, progressTo, 20), knifePlaces);
        Canvas().SetOneBit(false);
        m_antiAliasing = 1;
        // The bits past the last sample of each row count as borders.
        for (int32_t y = 0; drawn && y < context.height; ++y) {
            SetBits(context.knifeMask + int64_t(y) * context.bytesPerRow, context.width, context.bytesPerRow * 8);
        }
    } else {
        drawn = RasterizeKnives(pool, width, height, context.knifeMask, width, SubRange(progressFrom, progressTo, 3),
                                SubRange(progressFrom, progressTo, 20), knifePlaces);
    }
    if (!drawn || !check(20)) {
        return false;
    }
    MemoryBuffer regionMap;
    if (!regionMap.AllocateZeroed(uint32_t(uint64_t(width) * uint64_t(height)))) {
        return Fail(CutFailure::kOutOfMemory);
    }
    context.regionMap = regionMap.GetData();
    if (!check(25)) {
        return false;
    }
    if (!CloseHoles(pool, context, from, to)) {
        return false;
    }
    if (context.smooth && context.thick &&
        !KnifeEdgeSettler::Settle(pool, context.knifeMask, context.regionMap, width, height)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    if (!check(50)) {
        return false;
    }
    if (context.thick && !AddKnifePiece(pool, context.knifeMask, context.regionMap, width, height, coverage,
                                        coverageStride, planes, planeStride, planeCount)) {
        return false;
    }
    const bool filled =
        check(55) &&
        ((context.fine || context.thick) && pool.GetWorkers() > 1
             ? FillAreasOnWorkers(pool, context, coverage, coverageStride, planes, planeStride, planeCount, from, to)
             : FillAreas(context, coverage, coverageStride, planes, planeStride, planeCount, from, to));
    if (!filled) {
        return false;
    }
    const CutPlanes cut{width, height, coverage, coverageStride, planes, planeStride, planeCount};
    if (!context.thick && !CloseGaps(pool, piecesBefore, cut, context.regionMap)) {
        return false;
    }
    StepProgress(95, from, to);
    (void)Cancelled();
    if (GetPieceCount() > piecesBefore && !GrowWorkBuffer()) {
        return false;
    }
    StepProgress(100, from, to);
    (void)Cancelled();
    if (applyEffects) {
        // A piece whose effects cannot run keeps its plain pixels; the cut itself stands.
        (void)ApplyEffectsToPieces(nullptr, GetPieceCount(), nullptr);
    }
    return true;
}

bool JigsawEngine::AddKnifePiece(ThreadPool& pool, uint8_t* knifeMask, uint8_t* regionMap, int32_t width,
                                 int32_t height, const uint8_t* coverage, int32_t coverageStride,
                                 const uint8_t* const* planes, int32_t planeStride, uint8_t planeCount)
{
    if (coverage == nullptr) {
        return AddPiece(knifeMask, width, height, 0, 0, width, height, false, planes, planeStride, planeCount, nullptr,
                        0);
    }
    // Each band of rows weighs its own pixels and finds their bounds; the
    // bounds are joined after.
    const int32_t bands = std::min(height, pool.GetWorkers() * 4);
    std::vector<PixelRect> found;
    if (!TryResize(found, size_t(bands))) {
        return Fail(CutFailure::kOutOfMemory);
    }
    pool.RunAll(bands, [&](int64_t band, int32_t) {
        PixelRect bounds{width, height, 0, 0};
        for (int32_t y = int32_t(int64_t(height) * band / bands), end = int32_t(int64_t(height) * (band + 1) / bands);
             y < end; ++y) {
            const uint8_t* maskRow = knifeMask + int64_t(y) * width;
            const uint8_t* coverageRow = coverage + int64_t(y) * coverageStride;
            uint8_t* mapRow = regionMap + int64_t(y) * width;
            for (int32_t x = 0; x < width; ++x) {
                const auto value = uint8_t(maskRow[x] * coverageRow[x] / 255);
                mapRow[x] = value;
                if (value != 0) {
                    bounds.left = std::min(bounds.left, x);
                    bounds.right = std::max(bounds.right, x + 1);
                    bounds.top = std::min(bounds.top, y);
                    bounds.bottom = y + 1;
                }
            }
        }
        found[size_t(band)] = bounds;
    });
    int32_t left = width, top = height, right = 0, bottom = 0;
    for (const PixelRect& bounds : found) {
        if (!bounds.IsEmpty()) {
            left = std::min(left, bounds.left);
            right = std::max(right, bounds.right);
            top = std::min(top, bounds.top);
            bottom = std::max(bottom, bounds.bottom);
        }
    }
    if (left >= right) {
        return true;
    }
    return AddPiece(regionMap, width, height, left, top, right, bottom, true, planes, planeStride, planeCount, coverage,
                    coverageStride);
}

bool JigsawEngine::FillAreas(FillContext& context, const uint8_t* coverage, int32_t coverageStride,
                             const uint8_t* const* planes, int32_t planeStride, uint8_t planeCount, double from,
                             double to)
{
    const int32_t rows = context.height;
    const int32_t columns = context.width;
    for (int32_t y = 0; y < rows; ++y) {
        const double percent = 55 + 40.0 * (y + 1) / rows;
        StepProgress(percent, from, to);
        if (Cancelled()) {
            return false;
        }
        const uint8_t* row = context.knifeMask + int64_t(y) * context.bytesPerRow;
        for (int32_t x = 0; x < columns; ++x) {
            if (context.fine) {
                x = KnifeBitArea::FindClear(row, x, columns);
                if (x >= columns) {
                    break;
                }
            } else if (row[x] != 0) {
                continue;
            }
            StepProgress(percent, from, to);
            if (Cancelled()) {
                return false;
            }
            if (!FillAreaInPlace(context, x, y, coverage, coverageStride, planes, planeStride, planeCount)) {
                return false;
            }
            if (GetPieceCount() > m_pieceLimit) {
                return Fail(CutFailure::kTooManyPieces);
            }
        }
    }
    return true;
}

bool JigsawEngine::FillAreaInPlace(FillContext& context, int32_t x, int32_t y, const uint8_t* coverage,
                                   int32_t coverageStride, const uint8_t* const* planes, int32_t planeStride,
                                   uint8_t planeCount)
{
    context.ResetBounds();
    if (context.fine) {
        KnifeBitArea area(context.knifeMask, context.bytesPerRow, context.width, context.height);
        m_geometry.FloodFillWith(
            area, [&](int32_t px, int32_t py, int32_t n) { FillBitSpan(context, px, py, n); }, x, y);
    } else {
        auto test = [&](int32_t px, int32_t py) { return ByteBoundary(context, px, py); };
        Geometry2D::PixelArea<decltype(test)> area{test};
        m_geometry.FloodFillWith(
            area, [&](int32_t px, int32_t py, int32_t n) { FillByteSpan(context, px, py, n); }, x, y);
    }
    if (context.minX >= context.maxX || context.minY >= context.maxY) {
        return true;
    }
    return AreaToPiece(context, coverage, coverageStride, planes, planeStride, planeCount);
}

bool JigsawEngine::FillAreasOnWorkers(ThreadPool& pool, FillContext& context, const uint8_t* coverage,
                                      int32_t coverageStride, const uint8_t* const* planes, int32_t planeStride,
                                      uint8_t planeCount, double from, double to)
{
    KnifeAreaFinder runs;
    std::vector<KnifeAreaFinder::Area> areas;
    std::vector<std::unique_ptr<AreaScratch>> scratch;
    std::vector<std::unique_ptr<AreaCut>> cuts;
    MemoryBuffer doneBuffer;
    const bool found =
        context.fine ? runs.Find(pool, context.knifeMask, context.bytesPerRow, context.width, context.height, areas)
                     : runs.FindBytes(pool, context.knifeMask, context.width, context.height, areas);
    // The bits are zeroed by writing them: fresh zero pages read first and
    // written after fault twice, and each second fault stops every worker
    // to flush its address cache.
    const auto roomFor = [&](AreaScratch& room) {
        return room.filled.Allocate(runs.RunCount() / 8 + 1) != nullptr && room.filled.Zero();
    };
    if (!found || !TryGrowOwners(scratch, size_t(pool.GetWorkers())) ||
        !std::all_of(scratch.begin(), scratch.end(), [&](const auto& room) { return roomFor(*room); }) ||
        !TryResize(cuts, areas.size()) ||
        (!areas.empty() && doneBuffer.AllocateZeroed(uint32_t(areas.size())) == nullptr)) {
        // Without room to work in parallel the areas are filled one by one.
        return FillAreas(context, coverage, coverageStride, planes, planeStride, planeCount, from, to);
    }
    // Room for every area's piece (up to the limit's refusal) at once, so
    // that taking them moves no list; without it the list grows as it goes.
    (void)TryReserve(m_pieces, m_pieces.size() + std::min<size_t>(areas.size(), size_t(m_pieceLimit) + 1));
    // The maps the workers hold at once stay within the size of the work map.
    const uint64_t largestMap = uint64_t(context.mapWidth) * uint64_t(context.mapHeight) / uint64_t(pool.GetWorkers());
    // Set by the worker that cut the area, read by the calling thread.
    const auto doneAt = [&](size_t index) { return std::atomic_ref<uint8_t>(doneBuffer.GetData()[index]); };
    const auto cutArea = [&](size_t index, int32_t worker) {
        auto cut = std::unique_ptr<AreaCut>(new (std::nothrow) AreaCut);
        if (cut != nullptr) {
            AreaScratch& room = *scratch[size_t(worker)];
            FillContext alone = context;
            PixelRect reach;
            if (!TraceArea(runs, areas[index], context, room, reach)) {
                cut->failed = true;
            } else if (uint64_t(reach.Width()) * uint64_t(reach.Height()) > largestMap) {
                cut->inPlace = true;
            } else if (!MarkArea(room, runs, reach, alone)) {
                cut->failed = true;
            } else if (alone.ranOver != 0) {
                cut->inPlace = true;
            } else {
                cut->failed = !MakeAreaPiece(alone, coverage, coverageStride, planes, planeStride, planeCount,
                                             cut->piece, cut->made);
            }
        }
        cuts[index] = std::move(cut);
        doneAt(index).store(1, std::memory_order_release);
    };
    // The calling thread takes the cut areas in order as they come, asking
    // about cancelling as a single fill would: at every row and every area.
    const int32_t rows = context.height;
    const auto percentAt = [&](int32_t y) { return 55 + 40.0 * (y + 1) / rows; };
    int32_t row = 0;
    const auto stepRowsTo = [&](int32_t last) {
        for (; row <= last; ++row) {
            StepProgress(percentAt(row), from, to);
            if (Cancelled()) {
                return false;
            }
        }
        return true;
    };
    enum class Taken {
        kAll,
        kWaiting,
        kInPlace,
        kStopped
    };
    size_t next = 0;
    const auto take = [&]() {
        for (; next < areas.size(); ++next) {
            if (doneAt(next).load(std::memory_order_acquire) == 0) {
                return Taken::kWaiting;
            }
            const int32_t y = areas[next].y;
            if (!stepRowsTo(y)) {
                return Taken::kStopped;
            }
            StepProgress(percentAt(y), from, to);
            if (Cancelled()) {
                return Taken::kStopped;
            }
            const std::unique_ptr<AreaCut> cut = std::move(cuts[next]);
            if (cut == nullptr || cut->failed) {
                (void)Fail(CutFailure::kOutOfMemory);
                return Taken::kStopped;
            }
            if (cut->inPlace) {
                return Taken::kInPlace;
            }
            if (cut->made && !TakePiece(std::move(cut->piece), planeCount)) {
                return Taken::kStopped;
            }
            if (GetPieceCount() > m_pieceLimit) {
                (void)Fail(CutFailure::kTooManyPieces);
                return Taken::kStopped;
            }
        }
        return Taken::kAll;
    };
    // The workers cut the areas not cut yet; a run stops at an area too
    // large for them, which is filled in place before the next run.
    while (next < areas.size()) {
        const size_t start = next;
        Taken taken = Taken::kWaiting;
        const bool ran = pool.Run(
            int64_t(areas.size() - start),
            [&](int64_t item, int32_t worker) {
                const size_t index = start + size_t(item);
                if (doneAt(index).load(std::memory_order_acquire) == 0) {
                    cutArea(index, worker);
                }
                return true;
            },
            [&](int64_t) {
                taken = take();
                return taken == Taken::kWaiting || taken == Taken::kAll;
            });
        if (taken == Taken::kStopped) {
            return false;
        }
        if (taken == Taken::kInPlace) {
            const KnifeAreaFinder::Area& area = areas[next];
            if (!FillAreaInPlace(context, runs.RunAt(area.run).from, area.y, coverage, coverageStride, planes,
                                 planeStride, planeCount)) {
                return false;
            }
            if (GetPieceCount() > m_pieceLimit) {
                return Fail(CutFailure::kTooManyPieces);
            }
            ++next;
        } else if (!ran) {
            return Fail(CutFailure::kOutOfMemory);  // a worker could not go on
        }
    }
    return stepRowsTo(rows - 1);
}

bool JigsawEngine::AreaToPiece(FillContext& context, const uint8_t* coverage, int32_t coverageStride,
                               const uint8_t* const* planes, int32_t planeStride, uint8_t planeCount)
{
    PieceRecord piece;
    bool made = false;
    if (!MakeAreaPiece(context, coverage, coverageStride, planes, planeStride, planeCount, piece, made)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    if (!made) {
        return true;
    }
    for (int32_t y = piece.box.top; y < piece.box.bottom; ++y) {
        std::memset(MapRow(context, y) + (piece.box.left - context.mapLeft), 0, size_t(piece.Width()));
    }
    return TakePiece(std::move(piece), planeCount);
}

bool JigsawEngine::MakeAreaPiece(FillContext& context, const uint8_t* coverage, int32_t coverageStride,
                                 const uint8_t* const* planes, int32_t planeStride, uint8_t planeCount,
                                 PieceRecord& piece, bool& made) const
{
    made = false;
    int32_t left = std::max(context.minX, 0);
    int32_t top = std::max(context.minY, 0);
    int32_t right = std::min(context.maxX, context.mapWidth);
    int32_t bottom = std::min(context.maxY, context.mapHeight);
    if (left >= right || top >= bottom) {
        return true;
    }
    const auto mapAt = [&](int32_t x, int32_t y) { return MapRow(context, y) + (x - context.mapLeft); };
    if (coverage != nullptr) {
        int32_t l = right, t = bottom, r = left, b = top;
        for (int32_t y = top; y < bottom; ++y) {
            uint8_t* mapRow = mapAt(left, y);
            const uint8_t* coverageRow = coverage + int64_t(y) * coverageStride + left;
            for (int32_t i = 0; i < right - left; ++i) {
                mapRow[i] = uint8_t(mapRow[i] * coverageRow[i] / 255);
                if (mapRow[i] != 0) {
                    l = std::min(l, left + i);
                    r = std::max(r, left + i + 1);
                    t = std::min(t, y);
                    b = y + 1;
                }
            }
        }
        if (l >= r) {
            return true;
        }
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    made = true;
    return MakePiece(mapAt(left, top), context.mapStride, PixelRect{left, top, right, bottom}, planes, planeStride,
                     planeCount, coverage, coverageStride, piece);
}

bool JigsawEngine::AddPiece(uint8_t* regionMap, int32_t mapStride, int32_t height, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, bool clearMap, const uint8_t* const* planes,
                            int32_t planeStride, uint8_t planeCount, const uint8_t* coverage, int32_t coverageStride)
{
    m_cutFailure = CutFailure::kNone;
    if (regionMap == nullptr || planes == nullptr || planeCount < 1 || planeCount > kMaxPlanes - 1) {
        return false;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, mapStride);
    bottom = std::min(bottom, height);
    if (left >= right || top >= bottom) {
        return true;
    }
    uint8_t* boxMap = regionMap + int64_t(top) * mapStride + left;
    PieceRecord piece;
    if (!MakePiece(boxMap, mapStride, PixelRect{left, top, right, bottom}, planes, planeStride, planeCount, coverage,
                   coverageStride, piece)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    for (int32_t y = 0; clearMap && y < bottom - top; ++y) {
        std::memset(boxMap + int64_t(y) * mapStride, 0, size_t(right - left));
    }
    return TakePiece(std::move(piece), planeCount);
}

bool JigsawEngine::MakePiece(const uint8_t* boxMap, int32_t mapStride, const PixelRect& box,
                             const uint8_t* const* planes, int32_t planeStride, uint8_t planeCount,
                             const uint8_t* coverage, int32_t coverageStride, PieceRecord& piece) const
{
    const int32_t w = box.Width();
    const int32_t h = box.Height();
    const uint64_t planeSize = uint64_t(w) * uint64_t(h);
    const uint64_t imageSize = planeSize * (planeCount + 1u);
    if (w > kMaxSide || h > kMaxSide || imageSize > kMaxBuffer ||
        !piece.mask.AllocateIn(m_maskBlocks, uint32_t(planeSize)) ||
        !piece.image.AllocateIn(m_imageBlocks, uint32_t(imageSize))) {
        return false;
    }
    piece.box = box;
    for (uint8_t p = 0; p < planeCount; ++p) {
        piece.sourcePlanes[p] = planes[p] + int64_t(box.top) * planeStride + box.left;
        piece.sourceStrides[p] = planeStride;
    }
    piece.sourcePlanes[planeCount] = piece.mask.GetData();
    piece.sourceStrides[planeCount] = w;
    if (coverage != nullptr) {
        piece.coverage = coverage + int64_t(box.top) * coverageStride + box.left;
        piece.coverageStride = coverageStride;
    }
    for (uint8_t p = 0; p <= planeCount; ++p) {
        piece.imagePlanes[p] = piece.image.GetData() + planeSize * p;
        piece.imageStrides[p] = w;
    }
    int32_t pixels = 0;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* maskRow = piece.mask.GetData() + int64_t(y) * w;
        std::memcpy(maskRow, boxMap + int64_t(y) * mapStride, size_t(w));
        for (int32_t x = 0; x < w; ++x) {
            pixels += maskRow[x] != 0;
        }
    }
    piece.pixelCount = pixels;
    piece.selected = 0;
    piece.shown = 1;
    piece.rendered = m_defaults;
    piece.current = m_defaults;
    return true;
}

bool JigsawEngine::TakePiece(PieceRecord&& piece, uint8_t planeCount)
{
    if (m_pieces.size() == m_pieces.capacity() && !TryReserve(m_pieces, m_pieces.size() + kPieceGrowth)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    m_planeCount = uint8_t(planeCount + 1);
    m_maxPieceWidth = std::max(m_maxPieceWidth, piece.Width());
    m_maxPieceHeight = std::max(m_maxPieceHeight, piece.Height());
    m_pieces.push_back(std::move(piece));
    return true;
}

bool JigsawEngine::Fail(CutFailure failure)
{
    m_cutFailure = failure;
    return false;
}

bool JigsawEngine::GrowWorkBuffer()
{
    if (!m_workspaces[0]->Lay(m_maxPieceWidth, m_maxPieceHeight, m_planeCount)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    return true;
}
