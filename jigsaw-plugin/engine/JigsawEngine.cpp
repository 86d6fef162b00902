#include "jigsaw-plugin/engine/JigsawEngine.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "framework/base/TryGrow.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/engine/ProgressRange.h"

namespace {

// Knives a worker builds at a time from a layout.
constexpr uint64_t kKnivesAPart = 1024;
// From a blob, whose knives are new to the engine: the first touch of their
// pages is most of the work, and smaller parts keep the workers evenly busy.
constexpr uint32_t kBlobKnivesAPart = 256;

// The engine's knife for one of the window's knives: flips applied (U
// mirrored and the order reversed, H negated), then the knob size about
// the mean U. Hidden knives are switched off.
void BuildEngineKnife(const KnifeSegment& segment, uint32_t knobSize, KnifeCurve& knife)
{
    const int32_t n = segment.hidden ? 0 : int32_t(std::min<uint32_t>(segment.anchorCount, KnifeCurve::kMaxAnchors));
    // The unused anchors are cleared, so that equal knives are equal bytes.
    std::fill(knife.u + n, std::end(knife.u), 0.0f);
    std::fill(knife.h + n, std::end(knife.h), 0.0f);
    std::fill(knife.s + n, std::end(knife.s), 0.0f);
    if (segment.hidden) {
        knife.count = KnifeCurve::kHidden;
        return;
    }
    knife.count = n;
    const float mean = segment.flipU ? 1.0f - segment.meanU : segment.meanU;
    const bool scale = knobSize != 100;
    const double k = knobSize * 0.01;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t source = segment.flipU ? n - 1 - j : j;
        float u = segment.flipU ? 1.0f - segment.u[source] : segment.u[source];
        float h = segment.flipH ? -segment.h[source] : segment.h[source];
        if (scale) {
            h = float(k * h);
            u = float(mean + k * (double(u) - mean));
        }
        knife.u[j] = u;
        knife.h[j] = h;
        knife.s[j] = segment.s[source];
    }
}

// Room for the knots and knives of a grid of a x b lines, before anything
// changes: when memory runs out the engine keeps the grid it had.
bool ReserveGrid(std::vector<KnotOffset>& knots, std::vector<KnifeCurve>& vertical,
                 std::vector<KnifeCurve>& horizontal, uint32_t a, uint32_t b)
{
    return TryReserve(knots, KnifeLayout::KnotCount(a, b)) && TryReserve(vertical, KnifeLayout::VerticalCount(a, b)) &&
           TryReserve(horizontal, KnifeLayout::HorizontalCount(a, b));
}

// The first `count` line positions; the others 0, as after SetGrid.
void SetPositions(float (&positions)[KnifeLayout::kMaxLines], const float* from, uint32_t count)
{
    std::copy(from, from + count, positions);
    std::fill(positions + count, std::end(positions), 0.0f);
}

// `count` knives in reserved room, every one of which BuildEngineKnife
// writes next: those added are not cleared first.
void SizeForBuilding(std::vector<KnifeCurve>& knives, size_t count)
{
    if (knives.size() > count) {
        knives.erase(knives.begin() + std::ptrdiff_t(count), knives.end());
    }
    while (knives.size() < count) {
        knives.emplace_back(KnifeCurve::ForOverwrite{});
    }
}

}  // namespace

JigsawEngine::JigsawEngine()
{
    m_workspaces.push_back(std::make_unique<PieceWorkspace>());
}

JigsawEngine::~JigsawEngine()
{
    FreePieces();
}

bool JigsawEngine::SetGrid(uint16_t columns, uint16_t rows)
{
    const auto lines = [](uint16_t count) { return uint16_t(std::clamp<int>(int(count) - 1, 0, kMaxLines)); };
    const uint16_t a = lines(columns);
    const uint16_t b = lines(rows);
    if (!ReserveGrid(m_knots, m_verticalKnives, m_horizontalKnives, a, b)) {
        return false;
    }
    m_verticalCount = a;
    m_horizontalCount = b;
    std::fill(std::begin(m_verticalPositions), std::end(m_verticalPositions), 0.0f);
    std::fill(std::begin(m_horizontalPositions), std::end(m_horizontalPositions), 0.0f);
    m_knots.assign(KnifeLayout::KnotCount(a, b), KnotOffset{});
    m_verticalKnives.assign(KnifeLayout::VerticalCount(a, b), KnifeCurve{});
    m_horizontalKnives.assign(KnifeLayout::HorizontalCount(a, b), KnifeCurve{});
    return true;
}

void JigsawEngine::KnotPosition(uint32_t column, uint32_t row, double width, double height, double& x, double& y) const
{
    const uint32_t knot = row * GetKnotColumns() + column;
    const KnotOffset offset = knot < m_knots.size() ? m_knots[knot] : KnotOffset{};
    x = KnifeLayout::KnotPlace(column, m_verticalCount, m_verticalPositions, offset.dx, width);
    y = KnifeLayout::KnotPlace(row, m_horizontalCount, m_horizontalPositions, offset.dy, height);
}

bool JigsawEngine::SetLayout(const KnifeLayout& layout)
{
    const uint32_t a = layout.vLineCount;
    const uint32_t b = layout.hLineCount;
    if (a > kMaxLines || b > kMaxLines || layout.knots.size() != KnifeLayout::KnotCount(a, b) ||
        layout.vSegments.size() != KnifeLayout::VerticalCount(a, b) ||
        layout.hSegments.size() != KnifeLayout::HorizontalCount(a, b) || layout.knifeThickness > 0xFFFF) {
        return false;
    }
    if (!ReserveGrid(m_knots, m_verticalKnives, m_horizontalKnives, a, b)) {
        return false;
    }
    m_verticalCount = uint16_t(a);
    m_horizontalCount = uint16_t(b);
    SetPositions(m_verticalPositions, layout.vLinePos, a);
    SetPositions(m_horizontalPositions, layout.hLinePos, b);
    m_knots.clear();
    for (const GridNode& knot : layout.knots) {
        m_knots.push_back(KnotOffset{knot.dx, knot.dy});
    }
    SizeForBuilding(m_verticalKnives, layout.vSegments.size());
    SizeForBuilding(m_horizontalKnives, layout.hSegments.size());
    // A large layout has tens of thousands of knives: each is built on its
    // own, so they are built in parts on the workers.
    const uint64_t horizontal = m_horizontalKnives.size();
    const uint64_t all = horizontal + m_verticalKnives.size();
    ThreadPool::ForParts(all, kKnivesAPart, [&](uint64_t begin, uint64_t end) {
        for (uint64_t i = begin; i < end; ++i) {
            if (i < horizontal) {
                BuildEngineKnife(layout.hSegments[i], layout.knobSize, m_horizontalKnives[i]);
            } else {
                BuildEngineKnife(layout.vSegments[i - horizontal], layout.knobSize, m_verticalKnives[i - horizontal]);
            }
        }
    });
    m_knifeThickness = uint16_t(layout.knifeThickness);
    m_antiAliasing = layout.antiAliasing;
    return true;
}

bool JigsawEngine::LoadLayoutBlob(const uint8_t* data, size_t size, bool& layoutMode,
                                  std::vector<PieceEffects>& records)
{
    records.clear();
    // The knives are read from the blob's bytes straight into the engine's
    // form, part by part on the workers; the frame has checked them all.
    LayoutBlob::Frame frame;
    if (!LayoutBlob::ReadFrame(data, size, kBlobKnivesAPart, frame) ||
        (frame.listsPieces && frame.recordsDropped)) {
        return false;
    }
    const uint32_t a = frame.vLineCount;
    const uint32_t b = frame.hLineCount;
    if (!ReserveGrid(m_knots, m_verticalKnives, m_horizontalKnives, a, b)) {
        return false;
    }
    m_verticalCount = uint16_t(a);
    m_horizontalCount = uint16_t(b);
    SetPositions(m_verticalPositions, frame.vLinePos, a);
    SetPositions(m_horizontalPositions, frame.hLinePos, b);
    m_knots.swap(frame.knots);
    SizeForBuilding(m_verticalKnives, KnifeLayout::VerticalCount(a, b));
    SizeForBuilding(m_horizontalKnives, KnifeLayout::HorizontalCount(a, b));
    const uint64_t verticalParts = frame.verticalParts.size();
    ThreadPool::ForParts(verticalParts + frame.horizontalParts.size(), 1, [&](uint64_t part, uint64_t) {
        const bool vertical = part < verticalParts;
        const uint64_t index = vertical ? part : part - verticalParts;
        std::vector<KnifeCurve>& knives = vertical ? m_verticalKnives : m_horizontalKnives;
        size_t at = vertical ? frame.verticalParts[index] : frame.horizontalParts[index];
        const uint64_t end = std::min<uint64_t>((index + 1) * kBlobKnivesAPart, knives.size());
        KnifeSegment segment;
        for (uint64_t i = index * kBlobKnivesAPart; i < end; ++i) {
            LayoutBlob::ReadKnife(data, size, at, segment);
            BuildEngineKnife(segment, frame.knobSize, knives[i]);
        }
    });
    m_knifeThickness = uint16_t(frame.knifeThickness);
    m_antiAliasing = frame.antiAliasing;
    layoutMode = frame.savedInLayoutMode != 0;
    records = std::move(frame.records);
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
    const ProgressRange progress(m_progress, progressFrom, progressTo);
    m_pieces.StartCut(planeCount);
    if (!progress.Check(0)) {
        return false;
    }
    const uint32_t piecesBefore = GetPieceCount();
    const bool smooth = m_antiAliasing != 0;
    const bool thick = m_knifeThickness > 0;
    const PieceCutter::MaskShape shape = PieceCutter::ShapeOf(width, height, smooth, thick);
    // The mask is not had zeroed: the drawing clears each band of rows just
    // before it draws there. Fresh pages that a drawing first read as zero
    // and then wrote would cost a copy and a flush of every core's address
    // cache each.
    MemoryBuffer knifeMask;
    MemoryBuffer knifePlaces;
    const uint64_t maskSize = uint64_t(shape.bytesPerRow) * uint64_t(shape.height);
    if (maskSize > UINT32_MAX || !knifeMask.Allocate(uint32_t(maskSize)) || !ProvideKnifePlaces(knifePlaces)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    if (!progress.Check(shape.fine ? 5 : 3)) {
        return false;
    }
    ThreadPool pool;
    if (!DrawCutKnives(pool, shape, knifeMask.GetData(), progressFrom, progressTo, knifePlaces)) {
        return false;
    }
    const CutImage image{width, height, coverage, coverageStride, planes, planeStride, planeCount};
    PieceCutter cutter(pool, m_geometry, m_pieces, image, progress, smooth, thick);
    if (!cutter.Cut(knifeMask.GetData())) {
        return Fail(cutter.GetFailure());
    }
    if (GetPieceCount() > piecesBefore && !GrowWorkBuffer()) {
        return false;
    }
    progress.Step(100);
    (void)progress.Cancelled();
    if (applyEffects) {
        // A piece whose effects cannot run keeps its plain pixels; the cut itself stands.
        (void)ApplyEffectsToPieces(nullptr, GetPieceCount(), nullptr);
    }
    return true;
}

// Soft hairline knives are drawn hard into a bit mask at four times the
// resolution, where the pieces take their soft edges from the samples.
bool JigsawEngine::DrawCutKnives(ThreadPool& pool, const PieceCutter::MaskShape& shape, uint8_t* mask,
                                 uint8_t progressFrom, uint8_t progressTo, MemoryBuffer& places)
{
    const uint8_t from = SubRange(progressFrom, progressTo, shape.fine ? 5 : 3);
    const uint8_t to = SubRange(progressFrom, progressTo, 20);
    if (!shape.fine) {
        return RasterizeKnives(pool, shape.width, shape.height, mask, shape.bytesPerRow, from, to, places);
    }
    Canvas().SetOneBit(true);
    m_antiAliasing = 0;
    const bool drawn = RasterizeKnives(pool, shape.width, shape.height, mask, shape.bytesPerRow, from, to, places);
    Canvas().SetOneBit(false);
    m_antiAliasing = 1;
    return drawn;
}

bool JigsawEngine::AddPiece(uint8_t* regionMap, int32_t mapStride, int32_t height, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, bool clearMap, const uint8_t* const* planes,
                            int32_t planeStride, uint8_t planeCount, const uint8_t* coverage, int32_t coverageStride)
{
    m_cutFailure = CutFailure::kNone;
    if (regionMap == nullptr || planes == nullptr || planeCount < 1 || planeCount > kMaxPlanes - 1) {
        return false;
    }
    const CutImage image{mapStride, height, coverage, coverageStride, planes, planeStride, planeCount};
    if (!m_pieces.Add(regionMap, mapStride, height, PixelRect{left, top, right, bottom}, clearMap, image)) {
        return Fail(CutFailure::kOutOfMemory);
    }
    return true;
}

bool JigsawEngine::Fail(CutFailure failure)
{
    m_cutFailure = failure;
    return false;
}

bool JigsawEngine::GrowWorkBuffer()
{
    if (!m_workspaces[0]->Lay(m_pieces.GetMaxWidth(), m_pieces.GetMaxHeight(), m_pieces.GetPlaneCount())) {
        return Fail(CutFailure::kOutOfMemory);
    }
    return true;
}
