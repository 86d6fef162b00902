/*
 * Moves a text control's opacity through a small state machine, one change per Step. SetText only
 * stores the pending text and starts the fade-out; Step does the rest. ShowNow and ShowPassing set
 * full opacity and the text directly. Without an attached control Step does nothing.
 */
#include "framework/controls/StatusFade.h"

#include <algorithm>

#include "framework/controls/StaticText.h"

namespace {

constexpr int kFadeInStep = 40;
constexpr int kFadeOutStep = 65;
constexpr uint8_t kOpaque = 255;

}  // namespace

void StatusFade::SetLayout(int16_t marginX, int16_t marginY, uint16_t lineHeight)
{
    m_ownLayout = true;
    m_marginX = marginX;
    m_marginY = marginY;
    m_lineHeight = lineHeight;
}

void StatusFade::SetText(const char* text)
{
    const String next(text != nullptr ? text : "");
    // The comparison is with the pending text, not the one on show, so repeating a text during its
    // fade does not restart it.
    const bool same = m_match == kExactCase ? m_pending == next : m_pending.CompareNoCase(next) == 0;
    if (same)
        return;
    m_pending = next;
    m_state = kFadingOut;
}

void StatusFade::ShowNow(const char* text)
{
    m_pending = String(text != nullptr ? text : "");
    m_state = kIdle;
    if (m_text == nullptr)
        return;
    m_text->SetTextOpacity(kOpaque);
    Show(m_pending.CStr());
}

void StatusFade::ShowPassing(const char* text, bool fadeBack)
{
    m_state = fadeBack ? kFadingOut : kIdle;
    if (m_text == nullptr)
        return;
    m_text->SetTextOpacity(kOpaque);
    Show(text != nullptr ? text : "");
}

void StatusFade::Show(const char* text)
{
    if (m_ownLayout)
        m_text->SetText(text, m_marginX, m_marginY, m_lineHeight);
    else
        m_text->UpdateText(text);
    m_text->Redraw();
}

bool StatusFade::Step()
{
    if (m_text == nullptr || m_state == kIdle)
        return false;
    const int opacity = m_text->GetTextOpacity();
    if (m_state == kFadingIn) {
        // Full opacity is noticed one tick after it was reached; that tick changes nothing and
        // answers false.
        if (opacity == kOpaque)
            m_state = kIdle;
        else
            m_text->SetTextOpacity(uint8_t(std::min(opacity + kFadeInStep, int(kOpaque))));
        return m_state != kIdle;
    }
    // From 255 the fade goes 190, 125, 60, 0. The next tick swaps the text while it is invisible,
    // and the rise goes 40, 80 and so on to 240, then 255.
    if (opacity == 0) {
        Show(m_pending.CStr());
        m_state = kFadingIn;
    } else {
        m_text->SetTextOpacity(uint8_t(std::max(opacity - kFadeOutStep, 0)));
    }
    return true;
}
