#include "jigsaw-plugin/ui/EffectTargets.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"

namespace {

constexpr double kBoxStart = 1000000.0;

}  // namespace

bool EffectTargets::Collect(JigsawEngine& engine, int32_t anchor, const CopyEffect& copy)
{
    m_pieces.Clear();
    const uint32_t count = engine.GetPieceCount();
    if (count == 0)
        return false;
    m_minX = m_minY = kBoxStart;
    m_maxX = m_maxY = -kBoxStart;
    if (!m_pieces.Reserve(count))
        return false;
    bool anySelected = false;
    for (uint32_t i = 0; i < count && !anySelected; ++i)
        anySelected = engine.GetPiece(i)->selected != 0;
    for (uint32_t i = 0; i < count; ++i) {
        PieceRecord& piece = *engine.GetPiece(i);
        if (anySelected && piece.selected == 0)
            continue;
        m_pieces.Append(i);
        copy(piece.saved, piece.rendered);
        copy(piece.current, piece.rendered);
        const double x = (piece.box.left + piece.box.right) * 0.5;
        const double y = (piece.box.top + piece.box.bottom) * 0.5;
        m_minX = std::min(m_minX, x);
        m_minY = std::min(m_minY, y);
        m_maxX = std::max(m_maxX, x);
        m_maxY = std::max(m_maxY, y);
    }
    // The controls load from the reference piece's saved block. An anchor
    // that is no target would otherwise show what it had when some earlier
    // window opened over it, not what it has now.
    if (uint32_t(anchor) < count && anySelected && engine.GetPiece(uint32_t(anchor))->selected == 0) {
        PieceRecord& piece = *engine.GetPiece(uint32_t(anchor));
        copy(piece.saved, piece.rendered);
    }
    const uint64_t bytes = uint64_t(m_pieces.GetCount()) * sizeof(EffectBlocks);
    if (bytes > UINT32_MAX || m_computedBuffer.Allocate(uint32_t(bytes)) == nullptr)
        return false;
    m_computed = reinterpret_cast<EffectBlocks*>(m_computedBuffer.GetData());
    for (uint32_t i = 0; i < m_pieces.GetCount(); ++i)
        new (&m_computed[i]) EffectBlocks(engine.GetPiece(m_pieces.GetAt(i))->saved);
    return true;
}

uint32_t EffectTargets::ReferencePiece(const JigsawEngine& engine, int32_t anchor) const
{
    if (uint32_t(anchor) < engine.GetPieceCount())
        return uint32_t(anchor);
    return m_pieces.GetCount() > 0 ? m_pieces.GetAt(0) : 0;
}

// P0 (t = 0) lies opposite the arrow, P1 (t = 1) where it points. When the
// two coincide (every centre in one column for a sideways arrow) there is
// no line: every piece takes the start values.
double EffectTargets::DirectionParameter(uint8_t direction, double x, double y) const
{
    const double minX = m_minX, minY = m_minY, maxX = m_maxX, maxY = m_maxY;
    double p0x = 0, p0y = 0, p1x = 0, p1y = 0;
    switch (direction) {
    case kTopLeft: p0x = maxX, p0y = maxY, p1x = minX, p1y = minY; break;
    case kTop: p0y = maxY, p1y = minY; break;
    case kTopRight: p0x = minX, p0y = maxY, p1x = maxX, p1y = minY; break;
    case kRight: p0x = minX, p1x = maxX; break;
    case kBottomRight: p0x = minX, p0y = minY, p1x = maxX, p1y = maxY; break;
    case kBottom: p0y = minY, p1y = maxY; break;
    case kBottomLeft: p0x = maxX, p0y = minY, p1x = minX, p1y = maxY; break;
    case kLeft: p0x = maxX, p1x = minX; break;
    default: return 0.0;
    }
    double distance = 0.0, t = 0.0;
    if (!Geometry2D::ProjectOnLine(p0x, p0y, p1x, p1y, x, y, distance, t) || !std::isfinite(t))
        return 0.0;
    return std::clamp(t, 0.0, 1.0);
}

void EffectTargets::ShowComputed(JigsawEngine& engine, bool computed, const CopyEffect& copy) const
{
    for (uint32_t i = 0; i < m_pieces.GetCount(); ++i) {
        PieceRecord& piece = *engine.GetPiece(m_pieces.GetAt(i));
        copy(piece.current, computed ? m_computed[i] : piece.saved);
    }
}
