/*
 * Looks up hint texts in the application and feeds them to a fade. The window has to pass its
 * timer ticks to OnTimer, since the fade is stepped nowhere else here.
 */
#include "framework/host/HintStatusLine.h"

#include "framework/host/PluginApp.h"
#include "framework/windows/SkinControl.h"
#include "framework/windows/SkinWindow.h"

void HintStatusLine::Start(SkinWindow& window)
{
    (void)window.StartTimer(kPeriod, m_timerId);  // fails only without a window, which has nothing to time then
}

void HintStatusLine::Stop(SkinWindow& window)
{
    window.StopTimer(m_timerId);
}

bool HintStatusLine::OnTimer(uint16_t id)
{
    // Another timer's tick is left for the window to handle.
    if (id != m_timerId)
        return false;
    (void)m_fade.Step();  // a changed look repaints itself
    return true;
}

void HintStatusLine::ShowControlHint(const SkinControl* control, uint8_t mode)
{
    if (m_hintKey != nullptr)
        SetText(PluginApp::FindControlHint(m_hintKey, control, mode));
}

void HintStatusLine::ShowEnabledHint(const SkinControl* control)
{
    // The null test comes first, so a missing control is not asked for its state and gets mode 1.
    ShowControlHint(control, control == nullptr || control->IsEnabled() ? 1 : 0);
}

void HintStatusLine::ShowHint(const char* element, uint8_t mode, uint8_t type)
{
    if (m_hintKey != nullptr)
        SetText(PluginApp::FindHint(m_hintKey, element, mode, type));
}

void HintStatusLine::SetText(const char* text)
{
    if (text != nullptr)
        m_fade.SetText(text);
}
