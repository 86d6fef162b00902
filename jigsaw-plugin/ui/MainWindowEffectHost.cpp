/*
 * Answers the effect windows by passing each question or request on to the main window or to an
 * object reached through it. No copy is kept here: the filter and the engine are looked up at each
 * call, so a caller gets the window's current ones.
 */
#include "jigsaw-plugin/ui/MainWindowEffectHost.h"

#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

JigsawFilter* MainWindowEffectHost::GetEffectFilter()
{
    return m_window.GetFilter();
}

JigsawEngine* MainWindowEffectHost::GetEffectEngine()
{
    JigsawFilter* filter = m_window.GetFilter();
    // Without a filter there is no engine either, and the caller gets null.
    return filter != nullptr ? &filter->GetEngine() : nullptr;
}

uint8_t MainWindowEffectHost::GetEffectImageMode() const
{
    JigsawFilter* filter = m_window.GetFilter();
    return filter != nullptr ? filter->GetImageInfo()->colorMode : uint8_t(kHostColorRgb);
}

void MainWindowEffectHost::GetCheckerColors(uint32_t& first, uint32_t& second) const
{
    m_window.GetPieces().GetCheckerColors(first, second);
}

int32_t MainWindowEffectHost::GetAnchorPiece() const
{
    return m_window.GetPieceSelection().GetAnchor();
}

bool MainWindowEffectHost::IsRenderBusy() const
{
    return m_window.GetRenderQueue().IsBusy();
}

bool MainWindowEffectHost::RenderPieces(const UInt32Array& pieces, bool redraw, bool pump)
{
    return m_window.RenderPieces(pieces, redraw, pump);
}

void MainWindowEffectHost::EnableAfterEffect()
{
    m_window.EnableAfterEffect();
}

bool MainWindowEffectHost::ForwardAccelerator(uint16_t code, int32_t id, void* extra)
{
    // Goes in as a control notification, so OnControlNotify handles an accelerator pressed in an
    // effect window too.
    return m_window.OnControlNotify(code, id, nullptr, kControlNone, extra);
}
