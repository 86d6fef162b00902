// EffectWindow: the target pieces, the blocks computed for them (the start
// block, or values between start and end across the pieces), the update
// scheduling and the pushes into the main preview, OK and Cancel.
#include <algorithm>
#include <cmath>

#include "framework/base/Arith.h"
#include "framework/base/CrtRandom.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/ui/EffectHost.h"
#include "jigsaw-plugin/ui/EffectWindow.h"

namespace {

constexpr double kBoxStart = 1000000.0;

}  // namespace

bool EffectWindow::CollectTargets()
{
    m_targets.Clear();
    const uint32_t count = m_engine->GetPieceCount();
    if (count == 0)
        return false;
    m_centreBox[0] = m_centreBox[1] = kBoxStart;
    m_centreBox[2] = m_centreBox[3] = -kBoxStart;
    if (!m_targets.Reserve(count))
        return false;
    bool anySelected = false;
    for (uint32_t i = 0; i < count && !anySelected; ++i)
        anySelected = m_engine->GetPiece(i)->selected != 0;
    for (uint32_t i = 0; i < count; ++i) {
        PieceRecord& piece = *m_engine->GetPiece(i);
        if (anySelected && piece.selected == 0)
            continue;
        m_targets.Append(i);
        CopyEffect(piece.saved, piece.rendered);
        CopyEffect(piece.current, piece.rendered);
        const double x = (piece.left + piece.right) * 0.5;
        const double y = (piece.top + piece.bottom) * 0.5;
        m_centreBox[0] = std::min(m_centreBox[0], x);
        m_centreBox[1] = std::min(m_centreBox[1], y);
        m_centreBox[2] = std::max(m_centreBox[2], x);
        m_centreBox[3] = std::max(m_centreBox[3], y);
    }
    // The controls load from the reference piece's saved block. An anchor
    // that is no target would otherwise show what it had when some earlier
    // window opened over it, not what it has now.
    const int32_t anchor = m_host != nullptr ? m_host->GetAnchorPiece() : -1;
    if (uint32_t(anchor) < count && anySelected && m_engine->GetPiece(uint32_t(anchor))->selected == 0) {
        PieceRecord& piece = *m_engine->GetPiece(uint32_t(anchor));
        CopyEffect(piece.saved, piece.rendered);
    }
    const uint64_t bytes = uint64_t(m_targets.GetCount()) * sizeof(EffectBlocks);
    if (bytes > UINT32_MAX || m_computedBuffer.Allocate(uint32_t(bytes)) == nullptr)
        return false;
    m_computed = reinterpret_cast<EffectBlocks*>(m_computedBuffer.GetData());
    for (uint32_t i = 0; i < m_targets.GetCount(); ++i)
        new (&m_computed[i]) EffectBlocks(m_engine->GetPiece(m_targets.GetAt(i))->saved);
    return true;
}

uint32_t EffectWindow::ReferencePiece() const
{
    const int32_t anchor = m_host != nullptr ? m_host->GetAnchorPiece() : -1;
    if (uint32_t(anchor) < m_engine->GetPieceCount())
        return uint32_t(anchor);
    return m_targets.GetCount() > 0 ? m_targets.GetAt(0) : 0;
}

int32_t EffectWindow::Interpolate(int32_t start, int32_t end, double t, int32_t low, int32_t high)
{
    const float value = float(double(start) + double(end - start) * t);
    return std::clamp(FloatToInt(value), low, high);
}

// P0 (t = 0) lies opposite the arrow, P1 (t = 1) where it points. When the
// two coincide (every centre in one column for a sideways arrow) there is
// no line: every piece takes the start values.
double EffectWindow::DirectionParameter(uint8_t direction, double x, double y) const
{
    const double minX = m_centreBox[0], minY = m_centreBox[1], maxX = m_centreBox[2], maxY = m_centreBox[3];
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

void EffectWindow::InterpolateBlock(double t, EffectBlocks& out) const
{
    CopyEffect(out, m_start);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const RowDesc& desc = m_rows[row].desc;
        SetParam(out, int(row),
                 Interpolate(GetParam(m_start, int(row)), GetParam(m_end, int(row)), t, desc.low, desc.high));
    }
    InterpolateExtra(t, out);
    SetEnabled(out);
}

void EffectWindow::MergeVaried(const EffectBlocks& interpolated, const EffectBlocks& saved, EffectBlocks& out) const
{
    AutoBase(saved, out);
    for (size_t row = 0; row < m_rows.size(); ++row)
        SetParam(out, int(row), GetParam(IsRowVaried(int(row)) ? interpolated : saved, int(row)));
}

void EffectWindow::MergeThreeByteBlock(bool useFirst, bool useSecond, const uint8_t* interpolated, const uint8_t* saved,
                                       uint8_t* out)
{
    if (useFirst && useSecond) {
        for (int k = 0; k < 3; ++k)
            out[k] = interpolated[k];
    } else {
        for (int k = 0; k < 3; ++k)
            out[k] = saved[k];
        if (useFirst)
            out[1] = interpolated[1];
        if (useSecond)
            out[2] = interpolated[2];
    }
    out[0] = 1;
}

void EffectWindow::ComputeAutoBlock(uint32_t piece, double t, EffectBlocks& out) const
{
    EffectBlocks interpolated;
    InterpolateBlock(t, interpolated);
    MergeVaried(interpolated, m_engine->GetPiece(piece)->saved, out);
    SetEnabled(out);
}

void EffectWindow::ComputePieceValues()
{
    const uint32_t count = m_targets.GetCount();
    if (!IsAutoAdjust()) {
        SetEnabled(m_start);
        for (uint32_t i = 0; i < count; ++i)
            CopyEffect(m_computed[i], m_start);
    } else {
        const uint8_t direction = GetAutoDirection();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = m_targets.GetAt(i);
            double t = 0.0;
            if (direction == kRandom) {
                t = std::min(1.0, double(CrtRandom::Next()) / kRandomDivisor);
            } else {
                const PieceRecord& piece = *m_engine->GetPiece(index);
                t = DirectionParameter(direction, (piece.left + piece.right) * 0.5, (piece.top + piece.bottom) * 0.5);
            }
            ComputeAutoBlock(index, t, m_computed[i]);
        }
    }
    m_valuesComputed = 1;
}

// Every change recomputes the blocks at once; the main preview follows
// after the delay (or at once for 0).
void EffectWindow::ScheduleUpdate(uint16_t delay)
{
    StopTimer(kUpdateTimer);
    ComputePieceValues();
    if (delay == kUpdateLater) {
        (void)StartTimer(kUpdateDelay, kUpdateTimer);  // fails only without a window, which has nothing to time then
    } else if (delay == 0) {
        // Until the window is up (the main window has not yet disabled its
        // own controls) the push waits for the timer: a rendering that pumps
        // messages must not run inside the window's creation.
        if (m_created == 0 || m_inCreate != 0) {
            // Fails only without a window, which has nothing to time then.
            (void)StartTimer(kUpdateDelay, kUpdateTimer);
        } else if (IsAutoPreview()) {
            EnableOkCancel(false);
            PushToMainPreview(false);
        }
    } else {
        (void)StartTimer(delay, kUpdateTimer);  // fails only without a window, which has nothing to time then
    }
}

void EffectWindow::PushToMainPreview(bool force)
{
    if (m_valuesComputed == 0)
        ComputePieceValues();
    const bool computed = force || IsAutoPreview();
    for (uint32_t i = 0; i < m_targets.GetCount(); ++i) {
        PieceRecord& piece = *m_engine->GetPiece(m_targets.GetAt(i));
        CopyEffect(piece.current, computed ? m_computed[i] : piece.saved);
    }
    m_host->RenderPieces(m_targets, true, true);
}

void EffectWindow::OnOk()
{
    if (m_valuesComputed == 0)
        ComputePieceValues();
    for (uint32_t i = 0; i < m_targets.GetCount(); ++i)
        CopyEffect(m_engine->GetPiece(m_targets.GetAt(i))->current, m_computed[i]);
    m_host->RenderPieces(m_targets, true, false);
    StorePlacement();
}

void EffectWindow::OnCancel()
{
    for (uint32_t i = 0; i < m_targets.GetCount(); ++i) {
        PieceRecord& piece = *m_engine->GetPiece(m_targets.GetAt(i));
        CopyEffect(piece.current, piece.saved);
    }
    m_host->RenderPieces(m_targets, true, false);
}
