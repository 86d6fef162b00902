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
    // Room first: when memory runs out the engine keeps the grid it had.
    if (!TryReserve(m_knots, KnifeLayout::KnotCount(a, b)) ||
        !TryReserve(m_verticalKnives, KnifeLayout::VerticalCount(a, b)) ||
        !TryReserve(m_horizontalKnives, KnifeLayout::HorizontalCount(a, b))) {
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
    if (!SetGrid(uint16_t(a + 1), uint16_t(b + 1))) {
        return false;
    }
    std::copy(layout.vLinePos, layout.vLinePos + a, m_verticalPositions);
    std::copy(layout.hLinePos, layout.hLinePos + b, m_horizontalPositions);
    for (size_t i = 0; i < m_knots.size(); ++i) {
        m_knots[i] = KnotOffset{layout.knots[i].dx, layout.knots[i].dy};
    }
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
    LayoutBlob::Contents contents;
    if (!LayoutBlob::Read(data, size, contents) || (contents.listsPieces && contents.recordsDropped)) {
        return false;
    }
    if (!SetLayout(contents.layout)) {
        return false;
    }
    layoutMode = contents.savedInLayoutMode != 0;
    records = std::move(contents.records);
    return true;
}

void JigsawEngine::FreePieces()
{
    m_pieces.clear();
    m_pieces.shrink_to_fit();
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
