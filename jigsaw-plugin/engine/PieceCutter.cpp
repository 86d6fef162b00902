#include "jigsaw-plugin/engine/PieceCutter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/ThreadPool.h"
#include "framework/base/TryGrow.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/KnifeAreaFinder.h"
#include "jigsaw-plugin/engine/KnifeBitArea.h"
#include "jigsaw-plugin/engine/KnifeEdgeSettler.h"
#include "jigsaw-plugin/engine/PieceGapCloser.h"
#include "jigsaw-plugin/engine/PieceList.h"

namespace {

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

// The area's runs in the order the scan-line fill over the mask fills them
// from its first run (a run popped again once filled is passed over), and
// the part of the work map its marks can reach, without touching the mask.
bool TraceArea(const KnifeAreaFinder& runs, const KnifeAreaFinder::Area& area, const FillContext& c,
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
    reach = c.MarkReach(left, top, right, bottom);
    return true;
}

// Marks the traced runs in order on a zeroed map of the reach, away from the
// work map; false without memory. A byte-mode edge walk past the reach sets
// ranOver.
bool MarkArea(AreaScratch& scratch, const KnifeAreaFinder& runs, const PixelRect& reach, FillContext& c)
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
        c.MarkTracedRun(runs, at.run, at.y);
    }
    return true;
}

// The mask's rows are closed in this many bands (fewer for a lower mask).
constexpr int32_t kHoleBands = 100;

// A byte-mode row: a clear pixel whose four neighbours are all knife (or
// outside) takes the mean of those inside with anti-aliasing, else 255.
void CloseByteRow(uint8_t* row, const uint8_t* above, const uint8_t* below, int32_t width, bool smooth)
{
    for (int32_t x = 0; x < width; ++x) {
        if (row[x] != 0) {
            continue;
        }
        const uint8_t* neighbours[4] = {x > 0 ? row + x - 1 : nullptr, x + 1 < width ? row + x + 1 : nullptr,
                                        above ? above + x : nullptr, below ? below + x : nullptr};
        int32_t sum = 0;
        int32_t inside = 0;
        bool enclosed = true;
        for (const uint8_t* n : neighbours) {
            if (n == nullptr) {
                continue;
            }
            if (*n == 0) {
                enclosed = false;
                break;
            }
            sum += *n;
            ++inside;
        }
        if (enclosed) {
            row[x] = smooth ? uint8_t(inside == 0 ? 255 : sum / inside) : 255;
        }
    }
}

}  // namespace

PieceCutter::MaskShape PieceCutter::ShapeOf(int32_t width, int32_t height, bool smooth, bool thick)
{
    const bool fine = smooth && !thick;
    const int32_t maskWidth = fine ? 4 * width : width;
    return MaskShape{fine, maskWidth, fine ? 4 * height : height, fine ? (maskWidth - 1) / 8 + 1 : width};
}

PieceCutter::PieceCutter(ThreadPool& pool, Geometry2D& geometry, PieceList& pieces, const CutImage& image,
                         const ProgressRange& progress, bool smooth, bool thick)
    : m_pool(pool), m_geometry(geometry), m_pieces(pieces), m_image(image), m_progress(progress)
{
    const MaskShape shape = ShapeOf(image.width, image.height, smooth, thick);
    m_context.smooth = smooth ? 1 : 0;
    m_context.thick = thick ? 1 : 0;
    m_context.fine = shape.fine ? 1 : 0;
    m_context.mapWidth = image.width;
    m_context.mapHeight = image.height;
    m_context.mapStride = image.width;
    m_context.mapRows = image.height;
    m_context.width = shape.width;
    m_context.height = shape.height;
    m_context.bytesPerRow = shape.bytesPerRow;
}

bool PieceCutter::Cut(uint8_t* mask)
{
    FillContext& context = m_context;
    const int32_t width = m_image.width;
    const int32_t height = m_image.height;
    const uint32_t piecesBefore = m_pieces.Count();
    context.knifeMask = mask;
    if (context.fine) {
        context.CloseRowEnds();
    }
    if (!Check(20)) {
        return false;
    }
    MemoryBuffer regionMap;
    if (!regionMap.AllocateZeroed(uint32_t(uint64_t(width) * uint64_t(height)))) {
        return Fail(CutFailure::kOutOfMemory);
    }
    context.regionMap = regionMap.GetData();
    if (!Check(25)) {
        return false;
    }
    if (!CloseHoles()) {
        return false;
    }
    if (context.smooth && context.thick &&
        !KnifeEdgeSettler::Settle(m_pool, context.knifeMask, context.regionMap, width, height)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    if (!Check(50)) {
        return false;
    }
    if (context.thick && !AddKnifePiece()) {
        return false;
    }
    const bool filled =
        Check(55) && ((context.fine || context.thick) && m_pool.GetWorkers() > 1 ? FillAreasOnWorkers() : FillAreas());
    if (!filled) {
        return false;
    }
    if (!context.thick) {
        PieceGapCloser gaps(m_pool, m_pieces, piecesBefore, m_image);
        if (!gaps.Close(context.regionMap)) {
            return Fail(gaps.GetFailure());
        }
    }
    m_progress.Step(95);
    (void)m_progress.Cancelled();
    return true;
}

bool PieceCutter::Fail(CutFailure failure)
{
    m_failure = failure;
    return false;
}

bool PieceCutter::Take(PieceRecord&& piece)
{
    return m_pieces.Take(std::move(piece), m_image.planeCount) || Fail(CutFailure::kOutOfMemory);
}

// A pixel is closed only when all four of its neighbours are knife. Closing
// it never changes what a neighbour sees: a neighbour that is clear would
// have kept it open. So every row depends only on the mask as it was, and
// bands of rows closed side by side give the bytes of one pass from the top,
// when each band reads the rows just outside it as they were.
bool PieceCutter::CloseHoles()
{
    const FillContext& context = m_context;
    const int32_t height = context.height;
    const int32_t rowBytes = context.fine ? context.bytesPerRow : context.width;
    const int32_t bands = std::min(kHoleBands, height);
    const auto rowAt = [&](int32_t y) { return context.knifeMask + int64_t(y) * rowBytes; };
    const auto bandTop = [&](int64_t band) { return int32_t(int64_t(height) * band / bands); };
    // Before anything changes: the row above each band and its first row
    // (which the band above reads as its row below).
    MemoryBuffer edges;
    if (edges.Allocate(uint32_t(uint64_t(2) * uint64_t(bands) * uint64_t(rowBytes))) == nullptr) {
        return Fail(CutFailure::kOutOfMemory);
    }
    const auto edgeRow = [&](int64_t band, int32_t which) { return edges.GetData() + (2 * band + which) * rowBytes; };
    for (int32_t band = 0; band < bands; ++band) {
        const int32_t top = bandTop(band);
        if (top > 0) {
            std::memcpy(edgeRow(band, 0), rowAt(top - 1), size_t(rowBytes));
        }
        std::memcpy(edgeRow(band, 1), rowAt(top), size_t(rowBytes));
    }
    const bool smooth = context.smooth != 0;
    const bool fine = context.fine != 0;
    const int32_t width = context.width;
    return m_pool.Run(
        bands,
        [&](int64_t band, int32_t) {
            const int32_t top = bandTop(band);
            const int32_t bottom = bandTop(band + 1);
            for (int32_t y = top; y < bottom; ++y) {
                uint8_t* row = rowAt(y);
                const uint8_t* above = y == top ? (top > 0 ? edgeRow(band, 0) : nullptr) : row - rowBytes;
                const uint8_t* below =
                    y + 1 == bottom ? (bottom < height ? edgeRow(band + 1, 1) : nullptr) : row + rowBytes;
                if (fine) {
                    KnifeBitArea::CloseHoles(row, above, below, rowBytes);
                } else {
                    CloseByteRow(row, above, below, width, smooth);
                }
            }
            return true;
        },
        [&](int64_t finished) { return Check(25 + 25.0 * double(finished) / bands); });
}

bool PieceCutter::AddKnifePiece()
{
    uint8_t* knifeMask = m_context.knifeMask;
    uint8_t* regionMap = m_context.regionMap;
    const int32_t width = m_image.width;
    const int32_t height = m_image.height;
    const uint8_t* coverage = m_image.coverage;
    const int32_t coverageStride = m_image.coverageStride;
    if (coverage == nullptr) {
        return m_pieces.Add(knifeMask, width, height, PixelRect{0, 0, width, height}, false, m_image) ||
               Fail(CutFailure::kOutOfMemory);
    }
    // Each band of rows weighs its own pixels and finds their bounds; the
    // bounds are joined after.
    const int32_t bands = std::min(height, m_pool.GetWorkers() * 4);
    std::vector<PixelRect> found;
    if (!TryResize(found, size_t(bands))) {
        return Fail(CutFailure::kOutOfMemory);
    }
    m_pool.RunAll(bands, [&](int64_t band, int32_t) {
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
    return m_pieces.Add(regionMap, width, height, PixelRect{left, top, right, bottom}, true, m_image) ||
           Fail(CutFailure::kOutOfMemory);
}

bool PieceCutter::FillAreas()
{
    const FillContext& context = m_context;
    const int32_t rows = context.height;
    const int32_t columns = context.width;
    for (int32_t y = 0; y < rows; ++y) {
        const double percent = 55 + 40.0 * (y + 1) / rows;
        m_progress.Step(percent);
        if (m_progress.Cancelled()) {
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
            m_progress.Step(percent);
            if (m_progress.Cancelled()) {
                return false;
            }
            if (!FillAreaInPlace(x, y)) {
                return false;
            }
            if (m_pieces.OverLimit()) {
                return Fail(CutFailure::kTooManyPieces);
            }
        }
    }
    return true;
}

bool PieceCutter::FillAreaInPlace(int32_t x, int32_t y)
{
    FillContext& context = m_context;
    context.ResetBounds();
    if (context.fine) {
        KnifeBitArea area(context.knifeMask, context.bytesPerRow, context.width, context.height);
        m_geometry.FloodFillWith(
            area, [&](int32_t px, int32_t py, int32_t n) { context.FillBitRun(px, py, n); }, x, y);
    } else {
        auto test = [&](int32_t px, int32_t py) { return context.ByteBoundary(px, py); };
        Geometry2D::PixelArea<decltype(test)> area{test};
        m_geometry.FloodFillWith(
            area, [&](int32_t px, int32_t py, int32_t n) { context.FillByteRun(px, py, n); }, x, y);
    }
    if (context.minX >= context.maxX || context.minY >= context.maxY) {
        return true;
    }
    return AreaToPiece();
}

bool PieceCutter::FillAreasOnWorkers()
{
    ThreadPool& pool = m_pool;
    const FillContext& context = m_context;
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
        return FillAreas();
    }
    // Room for every area's piece (up to the limit's refusal) at once, so
    // that taking them moves no list; without it the list grows as it goes.
    m_pieces.Reserve(std::min<size_t>(areas.size(), size_t(m_pieces.GetLimit()) + 1));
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
                cut->failed = !MakeAreaPiece(alone, cut->piece, cut->made);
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
            m_progress.Step(percentAt(row));
            if (m_progress.Cancelled()) {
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
            m_progress.Step(percentAt(y));
            if (m_progress.Cancelled()) {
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
            if (cut->made && !Take(std::move(cut->piece))) {
                return Taken::kStopped;
            }
            if (m_pieces.OverLimit()) {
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
            if (!FillAreaInPlace(runs.RunAt(area.run).from, area.y)) {
                return false;
            }
            if (m_pieces.OverLimit()) {
                return Fail(CutFailure::kTooManyPieces);
            }
            ++next;
        } else if (!ran) {
            return Fail(CutFailure::kOutOfMemory);  // a worker could not go on
        }
    }
    return stepRowsTo(rows - 1);
}

bool PieceCutter::AreaToPiece()
{
    FillContext& context = m_context;
    PieceRecord piece;
    bool made = false;
    if (!MakeAreaPiece(context, piece, made)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    if (!made) {
        return true;
    }
    for (int32_t y = piece.box.top; y < piece.box.bottom; ++y) {
        std::memset(context.MapRow(y) + (piece.box.left - context.mapLeft), 0, size_t(piece.Width()));
    }
    return Take(std::move(piece));
}

bool PieceCutter::MakeAreaPiece(const FillContext& context, PieceRecord& piece, bool& made) const
{
    const uint8_t* coverage = m_image.coverage;
    const int32_t coverageStride = m_image.coverageStride;
    made = false;
    int32_t left = std::max(context.minX, 0);
    int32_t top = std::max(context.minY, 0);
    int32_t right = std::min(context.maxX, context.mapWidth);
    int32_t bottom = std::min(context.maxY, context.mapHeight);
    if (left >= right || top >= bottom) {
        return true;
    }
    const auto mapAt = [&](int32_t x, int32_t y) { return context.MapRow(y) + (x - context.mapLeft); };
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
    return m_pieces.Make(mapAt(left, top), context.mapStride, PixelRect{left, top, right, bottom}, m_image, piece);
}
