#include <algorithm>
#include <cstring>

#include "framework/base/Arith.h"
#include "framework/base/TryGrow.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/engine/ProgressRange.h"

namespace {

// The mask is drawn in this many bands of rows (fewer for a lower mask):
// progress moves and cancelling is asked about once a band.
constexpr int32_t kKnifeBands = 100;
// Knives placed by one worker at a time.
constexpr int64_t kKnivesPerItem = 256;

}  // namespace

void JigsawEngine::StepProgress(double percent, double from, double to)
{
    ProgressRange(m_progress, from, to).Step(percent);
}

uint8_t JigsawEngine::SubRange(uint8_t from, uint8_t to, double percent)
{
    return uint8_t(std::clamp(TruncToInt(from + (double(to) - from) * percent * 0.01), 0, 255));
}

bool JigsawEngine::RasterizeKnives(int32_t width, int32_t height, uint8_t* buffer, int32_t stride, uint8_t progressFrom,
                                   uint8_t progressTo)
{
    ThreadPool pool;
    MemoryBuffer places;
    return buffer != nullptr && width > 0 && height > 0 && stride > 0 && ProvideKnifePlaces(places) &&
           RasterizeKnives(pool, width, height, buffer, stride, progressFrom, progressTo, places);
}

bool JigsawEngine::ProvideKnifePlaces(MemoryBuffer& places) const
{
    const uint64_t bytes = uint64_t(m_verticalKnives.size() + m_horizontalKnives.size()) * sizeof(PlacedKnife);
    return bytes <= UINT32_MAX &&
           (places.GetSize() >= bytes || places.Allocate(uint32_t(bytes)) != nullptr || bytes == 0);
}

bool JigsawEngine::PlaceKnives(ThreadPool& pool, int32_t width, int32_t height, PlacedKnife* knives,
                               KnifePathStore* paths)
{
    const uint32_t a = m_verticalCount;
    const uint32_t b = m_horizontalCount;
    const auto count = int64_t(m_verticalKnives.size() + m_horizontalKnives.size());
    PlacedKnife* next = knives;
    for (uint32_t r = 0; r <= b; ++r) {
        for (uint32_t i = 0; i < a; ++i) {
            PlacedKnife& k = *next++;
            k = PlacedKnife{&m_verticalKnives[r * a + i], 0, 0, 0, 0, 0, 0, 0, 0};
            KnotPosition(i + 1, r, width, height, k.x0, k.y0);
            KnotPosition(i + 1, r + 1, width, height, k.x1, k.y1);
        }
    }
    for (uint32_t r = 0; r < b; ++r) {
        for (uint32_t c = 0; c <= a; ++c) {
            PlacedKnife& k = *next++;
            k = PlacedKnife{&m_horizontalKnives[r * (a + 1) + c], 0, 0, 0, 0, 0, 0, 0, 0};
            KnotPosition(c, r + 1, width, height, k.x0, k.y0);
            KnotPosition(c + 1, r + 1, width, height, k.x1, k.y1);
        }
    }
    return pool.Run((count + kKnivesPerItem - 1) / kKnivesPerItem, [&](int64_t item, int32_t worker) {
        KnifePen& pen = *m_bandPens[size_t(worker)];
        const int64_t end = std::min(count, (item + 1) * kKnivesPerItem);
        for (int64_t i = item * kKnivesPerItem; i < end; ++i) {
            PlacedKnife& k = knives[i];
            if (paths != nullptr && KeepBitPath(pen, *paths, size_t(item), k)) {
                continue;
            }
            if (!pen.Rows(*k.knife, k.x0, k.y0, k.x1, k.y1, m_knifeThickness, k.top, k.bottom)) {
                k.top = k.bottom = 0;
            }
        }
        return true;
    });
}

bool JigsawEngine::KeepBitPath(KnifePen& pen, KnifePathStore& paths, size_t group, PlacedKnife& k) const
{
    const int32_t* pixels = nullptr;
    int32_t count = 0;
    if (!pen.BitPath(*k.knife, k.x0, k.y0, k.x1, k.y1, m_knifeThickness, pixels, count)) {
        return false;
    }
    // A path of one pixel has no line to draw.
    if (count < 2) {
        k.top = k.bottom = 0;
        return true;
    }
    if (!paths.Add(group, pixels, count, k.pathOffset, k.pathSize)) {
        return false;
    }
    int32_t low = pixels[1];
    int32_t high = pixels[1];
    for (int32_t i = 1; i < count; ++i) {
        low = std::min(low, pixels[2 * i + 1]);
        high = std::max(high, pixels[2 * i + 1]);
    }
    k.top = low;
    k.bottom = high == INT32_MAX ? INT32_MAX : high + 1;
    return true;
}

bool JigsawEngine::ProvideBandPens(int32_t count, uint8_t* buffer, int32_t stride, int32_t width, int32_t height)
{
    if (!TryGrowOwners(m_bandPens, size_t(count))) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        MaskCanvas& canvas = m_bandPens[size_t(i)]->Canvas();
        canvas.SetOneBit(m_pen.Canvas().IsOneBit());
        if (!canvas.AttachBuffer(buffer, stride, width, height)) {
            return false;
        }
    }
    return true;
}

// Cancellation is asked at the start, before drawing, and whenever the
// drawing's own percentage moves to a new whole percent as the knives are
// drawn one by one (about a hundred times a run, however narrow the
// caller's range), at the same points for any worker count. Many workers
// clear the mask band by band just before drawing into it, while its rows
// are at hand.
bool JigsawEngine::RasterizeKnives(ThreadPool& pool, int32_t width, int32_t height, uint8_t* buffer, int32_t stride,
                                   uint8_t progressFrom, uint8_t progressTo, MemoryBuffer& places)
{
    if (buffer == nullptr || width <= 0 || height <= 0 || stride <= 0) {
        return false;
    }
    StepProgress(0, progressFrom, progressTo);
    if (Cancelled()) {
        return false;
    }
    const bool inBands = pool.GetWorkers() > 1;
    if (!inBands) {
        std::memset(buffer, 0, size_t(height) * size_t(stride));
    }
    if (Cancelled()) {
        return false;
    }
    StepProgress(5, progressFrom, progressTo);
    if (!m_pen.Canvas().AttachBuffer(buffer, stride, width, height)) {
        return false;
    }
    m_pen.Canvas().SetClipRect(kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    const bool drawn = !inBands
                           ? DrawKnivesInOrder(width, height, progressFrom, progressTo)
                           : DrawKnivesInBands(pool, width, height, buffer, stride, progressFrom, progressTo, places);
    if (!drawn) {
        return false;
    }
    StepProgress(100, progressFrom, progressTo);
    return true;
}

bool JigsawEngine::KnifeDrawn(double& percent, double step, uint8_t progressFrom, uint8_t progressTo)
{
    const int32_t before = TruncToInt(percent);
    percent += step;
    if (TruncToInt(percent) == before) {
        return true;
    }
    StepProgress(percent, progressFrom, progressTo);
    return !Cancelled();
}

// One worker draws every knife in order over the whole mask.
bool JigsawEngine::DrawKnivesInOrder(int32_t width, int32_t height, uint8_t progressFrom, uint8_t progressTo)
{
    const size_t knives = m_verticalKnives.size() + m_horizontalKnives.size();
    const double step = knives == 0 ? 0.0 : 95.0 / double(knives);
    double p = 5.0;
    const auto advance = [&]() { return KnifeDrawn(p, step, progressFrom, progressTo); };
    const uint32_t a = m_verticalCount;
    const uint32_t b = m_horizontalCount;
    for (uint32_t r = 0; r <= b; ++r) {
        for (uint32_t i = 0; i < a; ++i) {
            double x0, y0, x1, y1;
            KnotPosition(i + 1, r, width, height, x0, y0);
            KnotPosition(i + 1, r + 1, width, height, x1, y1);
            BuildKnifeCurve(&m_verticalKnives[r * a + i], x0, y0, x1, y1);
            if (!advance()) {
                return false;
            }
        }
    }
    for (uint32_t r = 0; r < b; ++r) {
        for (uint32_t c = 0; c <= a; ++c) {
            double x0, y0, x1, y1;
            KnotPosition(c, r + 1, width, height, x0, y0);
            KnotPosition(c + 1, r + 1, width, height, x1, y1);
            BuildKnifeCurve(&m_horizontalKnives[r * (a + 1) + c], x0, y0, x1, y1);
            if (!advance()) {
                return false;
            }
        }
    }
    return true;
}

// Many workers draw the mask in bands of rows, each band clipped to its rows
// with every knife that reaches them: a pixel's coverage is the largest any
// knife gives it, whatever the order, so the bands give the bytes of one
// pass over all knives. The finished bands stand for as large a share of the
// knives, whose questions are asked as drawing them in order asks them.
bool JigsawEngine::DrawKnivesInBands(ThreadPool& pool, int32_t width, int32_t height, uint8_t* buffer, int32_t stride,
                                     uint8_t progressFrom, uint8_t progressTo, MemoryBuffer& places)
{
    auto* knives = reinterpret_cast<PlacedKnife*>(places.GetData());
    const auto knifeCount = int64_t(m_verticalKnives.size() + m_horizontalKnives.size());
    if (knifeCount == 0) {
        std::memset(buffer, 0, size_t(height) * size_t(stride));
        return true;
    }
    // A bit mask's knives are traced once, not in every band they cross.
    KnifePathStore paths;
    const bool traced =
        m_pen.Canvas().IsOneBit() && paths.SetGroups(size_t((knifeCount + kKnivesPerItem - 1) / kKnivesPerItem));
    if (!ProvideBandPens(pool.GetWorkers(), buffer, stride, width, height) ||
        !PlaceKnives(pool, width, height, knives, traced ? &paths : nullptr)) {
        return false;
    }
    const int32_t bands = std::min(kKnifeBands, height);
    const double step = 95.0 / double(knifeCount);
    double p = 5.0;
    int64_t passed = 0;  // knives whose questions were asked
    const bool smooth = m_antiAliasing != 0;
    return pool.Run(
        bands,
        [&](int64_t band, int32_t worker) {
            const auto top = int32_t(int64_t(height) * band / bands);
            const auto bottom = int32_t(int64_t(height) * (band + 1) / bands);
            // Row by row: short clears leave the rows in this core's cache for
            // the knives, where one long clear of the band may pass it by.
            for (int32_t y = top; y < bottom; ++y) {
                std::memset(buffer + int64_t(y) * stride, 0, size_t(stride));
            }
            KnifePen& pen = *m_bandPens[size_t(worker)];
            pen.Canvas().SetClipRect(0, top, width, bottom);
            for (int64_t i = 0; i < knifeCount; ++i) {
                const PlacedKnife& k = knives[i];
                if (k.top >= bottom || k.bottom <= top) {
                    continue;
                }
                if (k.pathSize != 0) {
                    KnifePathStore::Draw(paths.Group(size_t(i / kKnivesPerItem)) + k.pathOffset, k.pathSize,
                                         pen.Canvas());
                } else {
                    pen.Draw(*k.knife, k.x0, k.y0, k.x1, k.y1, m_knifeThickness, smooth);
                }
            }
            return true;
        },
        [&](int64_t finished) {
            for (const int64_t end = knifeCount * finished / bands; passed < end; ++passed) {
                if (!KnifeDrawn(p, step, progressFrom, progressTo)) {
                    return false;
                }
            }
            return true;
        });
}

void JigsawEngine::BuildKnifeCurve(const KnifeCurve* knife, double x0, double y0, double x1, double y1)
{
    if (knife != nullptr) {
        m_pen.Draw(*knife, x0, y0, x1, y1, m_knifeThickness, m_antiAliasing != 0);
    }
}
