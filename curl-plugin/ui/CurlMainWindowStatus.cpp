// The main window's status line: hints for what the pointer is over, faded
// in and out on a window timer, and the progress of long work.

#include "curl-plugin/ui/CurlHints.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "framework/controls/StaticText.h"
#include "framework/host/PluginApp.h"

namespace {

constexpr uint8_t kNoZone = 255;
// Hint type of an empty place: no control there.
constexpr uint8_t kZoneType = 255;
// The window's name and mode as its hints are asked for: it has one mode.
constexpr const char* kWindowName = "Main";
constexpr uint8_t kNoMode = 0;
constexpr uint32_t kProgressLineSize = 512;

// The zone the pointer was last found in, kept while the plug-in is loaded.
uint8_t g_rememberedZone = kNoZone;

}  // namespace

uint8_t CurlMainWindow::GetRememberedZone()
{
    return g_rememberedZone;
}

void CurlMainWindow::SetStatusText(const char* text)
{
    if (text != nullptr)
        m_status.SetText(text);
}

void CurlMainWindow::ShowHint(const char* name, uint8_t type)
{
    SetStatusText(PluginApp::FindHint(kWindowName, name != nullptr ? name : "", kNoMode, type));
}

bool CurlMainWindow::OnHoverControl(int32_t id)
{
    SetStatusText(PluginApp::FindControlHint(kWindowName, id >= 0 ? GetControl(id) : nullptr, kNoMode));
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
    if (m_quality)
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
        (void)m_status.Step();  // a changed look repaints itself
    return false;
}

void CurlMainWindow::ShowProgressText(const char* text, uint8_t percent)
{
    if (!m_statusLine)
        return;
    char line[kProgressLineSize];
    CurlHints::FormatProgressLine(text != nullptr ? text : "", percent, line, kProgressLineSize);
    // The last hint fades back in once the timers run again.
    m_status.ShowPassing(line, true);
    ControlRect rect;
    m_statusLine->GetRect(rect);
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
    if (percent % 2 == 0)
        InvalidateArea(rect.left, rect.top, rect.right, rect.bottom);
    if (percent % 20 == 0)
        PumpPaintMessages();
}

void CurlMainWindow::ClearProgressLine()
{
    if (!m_statusLine)
        return;
    const String hint = m_status.GetPending();
    m_status.ShowNow(hint.CStr());
    ControlRect rect;
    m_statusLine->GetRect(rect);
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
}
