#include "jigsaw-plugin/engine/JigsawEngine.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "framework/base/TryGrow.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"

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

void JigsawEngine::FillContext::ResetBounds()
{
    minX = minY = 1000000;
    maxX = maxY = -1000000;
}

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

void JigsawEngine::FreePieces()
{
    m_pieces.clear();
    m_pieces.shrink_to_fit();
}

void JigsawEngine::ReleasePieceMemory()
{
    m_maskBlocks.LetGo();
    m_imageBlocks.LetGo();
}

void JigsawEngine::ReleaseSources()
{
    for (PieceRecord& piece : m_pieces) {
        piece.mask.Free();
        std::fill(std::begin(piece.sourcePlanes), std::end(piece.sourcePlanes), nullptr);
        piece.coverage = nullptr;
    }
    m_maskBlocks.LetGo();
}
