#include "framework/controls/StatusFade.h"

#include <algorithm>

#include "framework/controls/StaticText.h"

namespace {

constexpr int kFadeInStep = 40;
constexpr int kFadeOutStep = 65;
constexpr uint8_t kOpaque = 255;

}  // namespace

void StatusFade::SetText(const char* text)
{
    const String next(text != nullptr ? text : "");
    if (m_pending.CompareNoCase(next) == 0)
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
    m_text->UpdateText(m_pending.CStr());
    m_text->Redraw();
}

bool StatusFade::Step()
{
    if (m_text == nullptr || m_state == kIdle)
        return false;
    const int opacity = m_text->GetTextOpacity();
    if (m_state == kFadingIn) {
        if (opacity == kOpaque)
            m_state = kIdle;
        else
            m_text->SetTextOpacity(uint8_t(std::min(opacity + kFadeInStep, int(kOpaque))));
        return m_state != kIdle;
    }
    if (opacity == 0) {
        m_text->UpdateText(m_pending.CStr());
        m_state = kFadingIn;
    } else {
        m_text->SetTextOpacity(uint8_t(std::max(opacity - kFadeOutStep, 0)));
    }
    return true;
}
