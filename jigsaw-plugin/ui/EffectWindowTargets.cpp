// EffectWindow: the blocks computed for the target pieces (the start block,
// or values between start and end across the pieces), the update
// scheduling and the pushes into the main preview, OK and Cancel.
#include <algorithm>

#include "framework/base/Arith.h"
#include "framework/base/CrtRandom.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/ui/EffectHost.h"
#include "jigsaw-plugin/ui/EffectWindow.h"

EffectTargets::CopyEffect EffectWindow::Copier() const
{
    return [this](EffectBlocks& to, const EffectBlocks& from) { CopyEffect(to, from); };
}

bool EffectWindow::CollectTargets()
{
    const int32_t anchor = m_host != nullptr ? m_host->GetAnchorPiece() : -1;
    return m_targets.Collect(*m_engine, anchor, Copier());
}

int32_t EffectWindow::Interpolate(int32_t start, int32_t end, double t, int32_t low, int32_t high)
{
    const float value = float(double(start) + double(end - start) * t);
    return std::clamp(FloatToInt(value), low, high);
}

void EffectWindow::InterpolateBlock(double t, EffectBlocks& out) const
{
    CopyEffect(out, m_start);
    for (int row = 0; row < m_rows.GetCount(); ++row) {
        const EffectRows::Desc& desc = m_rows.At(row).desc;
        SetParam(out, row, Interpolate(GetParam(m_start, row), GetParam(m_end, row), t, desc.low, desc.high));
    }
    InterpolateExtra(t, out);
    SetEnabled(out);
}

void EffectWindow::MergeVaried(const EffectBlocks& interpolated, const EffectBlocks& saved, EffectBlocks& out) const
{
    AutoBase(saved, out);
    for (int row = 0; row < m_rows.GetCount(); ++row)
        SetParam(out, row, GetParam(m_rows.IsVaried(row) ? interpolated : saved, row));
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
            CopyEffect(m_targets.Computed(i), m_start);
    } else {
        const uint8_t direction = GetAutoDirection();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = m_targets.Pieces().GetAt(i);
            double t = 0.0;
            if (direction == EffectTargets::kRandom) {
                t = std::min(1.0, double(CrtRandom::Next()) / kRandomDivisor);
            } else {
                const PieceRecord& piece = *m_engine->GetPiece(index);
                t = m_targets.DirectionParameter(direction, (piece.box.left + piece.box.right) * 0.5,
                                                 (piece.box.top + piece.box.bottom) * 0.5);
            }
            ComputeAutoBlock(index, t, m_targets.Computed(i));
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
    m_targets.ShowComputed(*m_engine, force || IsAutoPreview(), Copier());
    m_host->RenderPieces(m_targets.Pieces(), true);
}

void EffectWindow::OnOk()
{
    if (m_valuesComputed == 0)
        ComputePieceValues();
    m_targets.ShowComputed(*m_engine, true, Copier());
    m_host->RenderPieces(m_targets.Pieces(), false);
    StorePlacement();
}

void EffectWindow::OnCancel()
{
    m_targets.ShowComputed(*m_engine, false, Copier());
    m_host->RenderPieces(m_targets.Pieces(), false);
}
