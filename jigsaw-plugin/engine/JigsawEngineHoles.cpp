#include <algorithm>
#include <cstring>

#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/engine/KnifeBitArea.h"

namespace {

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

// A pixel is closed only when all four of its neighbours are knife. Closing
// it never changes what a neighbour sees: a neighbour that is clear would
// have kept it open. So every row depends only on the mask as it was, and
// bands of rows closed side by side give the bytes of one pass from the top,
// when each band reads the rows just outside it as they were.
bool JigsawEngine::CloseHoles(ThreadPool& pool, FillContext& context, double from, double to)
{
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
    const bool smooth = m_antiAliasing != 0;
    const bool fine = context.fine != 0;
    const int32_t width = context.width;
    return pool.Run(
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
        [&](int64_t finished) {
            StepProgress(25 + 25.0 * double(finished) / bands, from, to);
            return !Cancelled();
        });
}
