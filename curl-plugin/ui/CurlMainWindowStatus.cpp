// The main window's status line: hints for what the pointer is over, faded
// in and out on a window timer, and the progress of long work.
#include <algorithm>

#include "curl-plugin/ui/CurlHints.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "framework/host/PluginApp.h"
#include "framework/controls/StaticText.h"

namespace {

constexpr uint8_t kFadeIdle = 0;
constexpr uint8_t kFadingIn = 1;
constexpr uint8_t kFadingOut = 2;
constexpr uint8_t kFadeInStep = 40;
constexpr uint8_t kFadeOutStep = 65;
constexpr uint8_t kNoZone = 255;
// Hint type of an empty place: no control there.
constexpr uint8_t kNothingType = 128;
constexpr uint8_t kZoneType = 255;
// The window's name and mode as its hints are asked for: it has one mode.
constexpr const char* kWindowName = "Main";
constexpr uint8_t kNoMode = 0;
constexpr uint32_t kProgressLineSize = 512;

// The zone the pointer was last found in, kept while the plug-in is loaded.
uint8_t g_rememberedZone = kNoZone;

} // namespace

uint8_t CurlMainWindow::GetRememberedZone()
{
    return g_rememberedZone;
}

void CurlMainWindow::SetStatusText(const char* text)
{
    if (text == nullptr || m_statusText == String(text))
        return;
    m_statusText = String(text);
    m_fadeState = kFadingOut;
}

void CurlMainWindow::ShowHint(const char* name, uint8_t type)
{
    SetStatusText(PluginApp::FindHint(kWindowName, name != nullptr ? name : "", kNoMode, type));
}

bool CurlMainWindow::OnHoverControl(int32_t id)
{
    const SkinControl* control = GetControl(id);
    if (id < 0 || control == nullptr)
        ShowHint("", kNothingType);
    else
        ShowHint(control->GetName(), control->GetType());
    return true;
}

bool CurlMainWindow::OnMouseMove(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (GetHoveredControl() >= 0) {
        g_rememberedZone = kNoZone;
        return false;
    }
    uint8_t zone = kNoZone;
    const char* key = "";
    ControlRect quality;
    if (m_quality != nullptr)
        m_quality->GetRect(quality);
    const Rect qualityRect{quality.left, quality.top, quality.right, quality.bottom};
    if (m_frontRect.Contains(x, y)) {
        zone = 1;
        key = "Zone_ForeContent";
    } else if (m_backRect.Contains(x, y)) {
        zone = 2;
        key = "Zone_BackContent";
    } else if (qualityRect.Contains(x, y)) {
        zone = 3;
        key = "Zone_Quality";
    } else if (m_zoneRect.Contains(x, y)) {
        zone = 4;
        key = "Zone_LevelPreview";
    }
    if (zone == g_rememberedZone)
        return false;
    g_rememberedZone = zone;
    ShowHint(key, kZoneType);
    return false;
}

bool CurlMainWindow::OnTimer(uint16_t id)
{
    if (id == kMainStatusFadeTimer)
        FadeStep();
    return false;
}

void CurlMainWindow::FadeStep()
{
    if (m_status == nullptr)
        return;
    const uint8_t opacity = m_status->GetTextOpacity();
    switch (m_fadeState) {
    case kFadingIn:
        if (opacity == 255)
            m_fadeState = kFadeIdle;
        else
            m_status->SetTextOpacity(static_cast<uint8_t>(std::min(opacity + kFadeInStep, 255)));
        return;
    case kFadingOut:
        if (opacity == 0) {
            m_fadeState = kFadingIn;
            m_status->UpdateText(m_statusText.CStr());
        } else {
            m_status->SetTextOpacity(static_cast<uint8_t>(std::max(opacity - kFadeOutStep, 0)));
        }
        return;
    default:
        return;
    }
}

void CurlMainWindow::ShowProgressText(const char* text, uint8_t percent)
{
    if (m_status == nullptr)
        return;
    char line[kProgressLineSize];
    CurlHints::FormatProgressLine(text != nullptr ? text : "", percent, line, kProgressLineSize);
    m_fadeState = kFadingOut;
    m_status->SetTextOpacity(255);
    m_status->UpdateText(line);
    ControlRect rect;
    m_status->GetRect(rect);
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
    if (percent % 2 == 0)
        InvalidateArea(rect.left, rect.top, rect.right, rect.bottom);
    if (percent % 20 == 0)
        PumpPaintMessages();
}

void CurlMainWindow::ClearProgressLine()
{
    if (m_status == nullptr)
        return;
    m_fadeState = kFadeIdle;
    m_status->SetTextOpacity(255);
    m_status->UpdateText(m_statusText.CStr());
    ControlRect rect;
    m_status->GetRect(rect);
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
}

// The pump drops the keys it does not let through: an Escape waiting for the
// next cancel poll is noted first, so that the pump does not swallow it.
void CurlMainWindow::PumpPaintMessages()
{
    if (IsEscapePending()) {
        m_escapeSeen = 1;
        FlushInput();
    }
    PumpMessages(this, false, true, false, false);
}

bool CurlMainWindow::TakeEscape()
{
    const bool pending = IsEscapePending();
    if (!pending && m_escapeSeen == 0)
        return false;
    if (pending)
        FlushInput();
    m_escapeSeen = 0;
    return true;
}
