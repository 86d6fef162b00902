#include "jigsaw-plugin/engine/PieceGapCloser.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/ThreadPool.h"
#include "framework/base/TryGrow.h"
#include "jigsaw-plugin/engine/PieceList.h"

// Hairline knives give their pixels to the areas beside them: a knife pixel
// (or, at four times the resolution, a sample) next to an area's run joins
// that area, and a pixel the knife splits is shared by the areas on its two
// sides. Where knives bunch, running side by side, crossing in loops or
// along the image's edge, the knife is more than one pixel (sample) thick:
// the pixels inside it lie next to no run, and a pixel that a single area
// reaches keeps only that area's part of it. Once every area is a piece,
// each pixel that one piece alone holds becomes that piece's whole, and
// each pixel that none holds goes to the piece nearest to it, so that the
// pieces tile the image.

namespace {

// What a fill gives a pixel it reaches is at least one sample's part (16)
// before the coverage weighs it: from this coverage on, a pixel is held by
// every piece whose area reached it, so what the pieces hold tells the gaps.
constexpr uint8_t kLeastCoverage = 16;
// The reach map counts the pieces holding a pixel up to this.
constexpr uint8_t kShared = 2;
constexpr int32_t kReachBandsPerWorker = 4;
// Pieces a worker fills at a time.
constexpr uint64_t kPiecesPerPart = 64;
// Owner map of the gaps' area: 0 no piece, else a piece's index + 1, marked
// when a gap took it; a gap no piece has taken yet.
constexpr uint32_t kTakenGap = 0x80000000u;
constexpr uint32_t kOpenGap = 0xFFFFFFFFu;

// What a pixel is worth to the piece that has it whole.
uint8_t WholeOf(const uint8_t* coverage, int32_t coverageStride, int32_t x, int32_t y)
{
    return coverage == nullptr ? uint8_t(255) : coverage[int64_t(y) * coverageStride + x];
}

bool IsGapPixel(const uint8_t* reach, int32_t width, const uint8_t* coverage, int32_t coverageStride, int32_t x,
                int32_t y)
{
    return reach[int64_t(y) * width + x] == 0 && WholeOf(coverage, coverageStride, x, y) >= kLeastCoverage;
}

}  // namespace

bool PieceGapCloser::Close(uint8_t* reach)
{
    PixelRect gaps;
    uint64_t gapCount = 0;
    if (!CountReach(reach, gaps, gapCount)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    FillSolePixels(reach);
    if (gaps.IsEmpty()) {
        return true;
    }
    // Knives so close that no area lies between them leave no piece to take
    // the gaps.
    if (m_pieces.Count() == m_firstPiece) {
        return Fail(CutFailure::kTooFineGrid);
    }
    const PixelRect area{std::max(gaps.left - 1, 0), std::max(gaps.top - 1, 0), std::min(gaps.right + 1, m_image.width),
                         std::min(gaps.bottom + 1, m_image.height)};
    return GiveGapsToPieces(reach, area, gapCount);
}

bool PieceGapCloser::CountReach(uint8_t* reach, PixelRect& gaps, uint64_t& gapCount) const
{
    const CutImage& cut = m_image;
    const int32_t width = cut.width;
    const int32_t bands = std::min(cut.height, m_pool.GetWorkers() * kReachBandsPerWorker);
    const auto bandTop = [&](int64_t band) { return int32_t(int64_t(cut.height) * band / bands); };
    struct Found {
        PixelRect bounds;
        uint64_t count;
    };
    std::vector<Found> found;
    if (!TryResize(found, size_t(bands))) {
        return false;
    }
    (void)m_pool.Run(bands, [&](int64_t band, int32_t) {
        const int32_t top = bandTop(band);
        const int32_t bottom = bandTop(band + 1);
        std::memset(reach + int64_t(top) * width, 0, size_t(int64_t(bottom - top) * width));
        for (size_t i = m_firstPiece; i < m_pieces.Count(); ++i) {
            const PieceRecord& piece = m_pieces[i];
            for (int32_t y = std::max(top, piece.box.top); y < std::min(bottom, piece.box.bottom); ++y) {
                const uint8_t* maskRow = piece.mask.GetData() + int64_t(y - piece.box.top) * piece.Width();
                uint8_t* reachRow = reach + int64_t(y) * width + piece.box.left;
                for (int32_t x = 0; x < piece.Width(); ++x) {
                    if (maskRow[x] != 0 && reachRow[x] < kShared) {
                        ++reachRow[x];
                    }
                }
            }
        }
        Found& here = found[size_t(band)];
        here = Found{PixelRect{width, bottom, 0, top}, 0};
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t* reachRow = reach + int64_t(y) * width;
            for (int32_t x = 0; x < width; ++x) {
                if (reachRow[x] == 0 && IsGapPixel(reach, width, cut.coverage, cut.coverageStride, x, y)) {
                    const PixelRect& b = here.bounds;
                    here.bounds = PixelRect{std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), y + 1};
                    ++here.count;
                }
            }
        }
        return true;
    });
    gaps = PixelRect{width, cut.height, 0, 0};
    gapCount = 0;
    for (const Found& band : found) {
        const PixelRect& b = band.bounds;
        if (!b.IsEmpty()) {
            gaps = PixelRect{std::min(gaps.left, b.left), std::min(gaps.top, b.top), std::max(gaps.right, b.right),
                             std::max(gaps.bottom, b.bottom)};
        }
        gapCount += band.count;
    }
    return true;
}

void PieceGapCloser::FillSolePixels(const uint8_t* reach)
{
    const CutImage& cut = m_image;
    m_pool.RunInParts(m_pieces.Count() - m_firstPiece, kPiecesPerPart, [&](uint64_t begin, uint64_t end) {
        for (uint64_t i = begin; i < end; ++i) {
            PieceRecord& piece = m_pieces[m_firstPiece + i];
            for (int32_t y = piece.box.top; y < piece.box.bottom; ++y) {
                uint8_t* maskRow = piece.mask.GetData() + int64_t(y - piece.box.top) * piece.Width();
                const uint8_t* reachRow = reach + int64_t(y) * cut.width + piece.box.left;
                for (int32_t x = 0; x < piece.Width(); ++x) {
                    if (maskRow[x] == 0 || reachRow[x] != 1) {
                        continue;
                    }
                    const uint8_t whole = WholeOf(cut.coverage, cut.coverageStride, piece.box.left + x, y);
                    if (whole >= kLeastCoverage && maskRow[x] < whole) {
                        maskRow[x] = whole;
                    }
                }
            }
        }
    });
}

// Each gap goes to the nearest piece it reaches through gaps: a gap beside a
// piece takes the first piece beside it (left, above, right, below), and
// every other gap the piece of the gap beside it that took one first. Every
// piece that takes gaps is made again over its larger box.
bool PieceGapCloser::GiveGapsToPieces(const uint8_t* reach, const PixelRect& area, uint64_t gapCount)
{
    const CutImage& cut = m_image;
    const int32_t w = area.Width();
    const int32_t h = area.Height();
    const uint64_t ownerBytes = uint64_t(w) * uint64_t(h) * sizeof(uint32_t);
    MemoryBuffer ownerBuffer;
    if (ownerBytes > UINT32_MAX || ownerBuffer.AllocateZeroed(uint32_t(ownerBytes)) == nullptr) {
        return Fail(CutFailure::kOutOfMemory);
    }
    auto* owners = reinterpret_cast<uint32_t*>(ownerBuffer.GetData());
    for (size_t i = m_firstPiece; i < m_pieces.Count(); ++i) {
        const PieceRecord& piece = m_pieces[i];
        for (int32_t y = std::max(area.top, piece.box.top); y < std::min(area.bottom, piece.box.bottom); ++y) {
            for (int32_t x = std::max(area.left, piece.box.left); x < std::min(area.right, piece.box.right); ++x) {
                uint32_t& owner = owners[int64_t(y - area.top) * w + (x - area.left)];
                const uint8_t held =
                    piece.mask.GetData()[int64_t(y - piece.box.top) * piece.Width() + (x - piece.box.left)];
                if (owner == 0 && held != 0) {
                    owner = uint32_t(i + 1);
                }
            }
        }
    }
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            if (IsGapPixel(reach, cut.width, cut.coverage, cut.coverageStride, x, y)) {
                owners[int64_t(y - area.top) * w + (x - area.left)] = kOpenGap;
            }
        }
    }
    // The gaps beside a piece take it first, in row order; then the gaps
    // beside those, in the order they were taken.
    std::vector<uint32_t> taken;
    if (!TryReserve(taken, size_t(gapCount))) {
        return Fail(CutFailure::kOutOfMemory);
    }
    const auto neighbours = [&](uint32_t at, auto&& visit) {
        const auto x = int32_t(at % uint32_t(w));
        const auto y = int32_t(at / uint32_t(w));
        if (x > 0) {
            visit(at - 1);
        }
        if (y > 0) {
            visit(at - uint32_t(w));
        }
        if (x + 1 < w) {
            visit(at + 1);
        }
        if (y + 1 < h) {
            visit(at + uint32_t(w));
        }
    };
    for (uint32_t at = 0; at < uint32_t(w) * uint32_t(h); ++at) {
        if (owners[at] != kOpenGap) {
            continue;
        }
        uint32_t piece = 0;
        neighbours(at, [&](uint32_t next) {
            // Not a gap: a piece's pixel or one of no piece (0).
            if (piece == 0 && (owners[next] & kTakenGap) == 0) {
                piece = owners[next];
            }
        });
        if (piece != 0) {
            owners[at] = piece | kTakenGap;
            taken.push_back(at);
        }
    }
    for (size_t i = 0; i < taken.size(); ++i) {
        const uint32_t owner = owners[taken[i]];
        neighbours(taken[i], [&](uint32_t next) {
            if (owners[next] == kOpenGap) {
                owners[next] = owner;
                taken.push_back(next);
            }
        });
    }
    if (std::find(owners, owners + int64_t(w) * h, kOpenGap) != owners + int64_t(w) * h) {
        return Fail(CutFailure::kTooFineGrid);
    }
    // Each piece's gaps together, in the order of their places.
    std::sort(taken.begin(), taken.end(), [&](uint32_t a, uint32_t b) {
        return std::pair{owners[a], a} < std::pair{owners[b], b};
    });
    for (size_t begin = 0; begin < taken.size();) {
        const uint32_t owner = owners[taken[begin]];
        size_t end = begin;
        while (end < taken.size() && owners[taken[end]] == owner) {
            ++end;
        }
        if (!GrowPiece((owner & ~kTakenGap) - 1, area, taken.data() + begin, end - begin)) {
            return Fail(CutFailure::kOutOfMemory);
        }
        begin = end;
    }
    return true;
}

// The piece made again over its box and the gaps' places (within `area`,
// rows area.Width() apart), each gap its whole.
bool PieceGapCloser::GrowPiece(uint32_t index, const PixelRect& area, const uint32_t* gaps, size_t count)
{
    const CutImage& cut = m_image;
    const PieceRecord& piece = m_pieces[index];
    const auto placeOf = [&](uint32_t at, int32_t& x, int32_t& y) {
        x = area.left + int32_t(at % uint32_t(area.Width()));
        y = area.top + int32_t(at / uint32_t(area.Width()));
    };
    PixelRect box = piece.box;
    for (size_t i = 0; i < count; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        placeOf(gaps[i], x, y);
        box = PixelRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                        std::max(box.bottom, y + 1)};
    }
    MemoryBuffer map;
    if (map.AllocateZeroed(uint32_t(uint64_t(box.Width()) * uint64_t(box.Height()))) == nullptr) {
        return false;
    }
    const auto mapAt = [&](int32_t x, int32_t y) {
        return map.GetData() + int64_t(y - box.top) * box.Width() + (x - box.left);
    };
    for (int32_t y = piece.box.top; y < piece.box.bottom; ++y) {
        std::memcpy(mapAt(piece.box.left, y), piece.mask.GetData() + int64_t(y - piece.box.top) * piece.Width(),
                    size_t(piece.Width()));
    }
    for (size_t i = 0; i < count; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        placeOf(gaps[i], x, y);
        *mapAt(x, y) = WholeOf(cut.coverage, cut.coverageStride, x, y);
    }
    PieceRecord grown;
    if (!m_pieces.Make(map.GetData(), box.Width(), box, cut, grown)) {
        return false;
    }
    m_pieces.Replace(index, std::move(grown));
    return true;
}

bool PieceGapCloser::Fail(CutFailure failure)
{
    m_failure = failure;
    return false;
}
