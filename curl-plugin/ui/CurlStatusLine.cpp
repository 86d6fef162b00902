/*
 * Drives the window's status text through a StatusFade, which holds the hint and any passing
 * progress line. Pointer moves are turned into zones, and a hint is asked for only when the zone
 * changes. Progress lines are painted directly, since the window's loop does not run during long
 * work, and ClearProgress brings the pending hint back. Create must succeed before hints are set.
 */
#include "curl-plugin/ui/CurlStatusLine.h"

#include "curl-plugin/filter/CurlHints.h"
#include "framework/controls/StaticText.h"
#include "framework/host/PluginApp.h"
#include "framework/windows/SkinWindow.h"

namespace {

constexpr uint16_t kTabStop = 190;
constexpr uint16_t kLineHeight = 15;
constexpr int16_t kMarginX = 7;
constexpr int16_t kMarginY = 3;

constexpr uint8_t kNoZone = 255;
// Hint type of an empty place: no control there.
constexpr uint8_t kZoneType = 255;
// The window's name and mode as its hints are asked for: it has one mode.
constexpr const char* kWindowName = "Main";
constexpr uint8_t kNoMode = 0;
constexpr uint32_t kProgressLineSize = 512;

// Being outside the class, the value outlives the window: a new status line starts with the last
// zone and asks for no hint while the pointer is still found there.
uint8_t g_rememberedZone = kNoZone;

}  // namespace

CurlStatusLine::CurlStatusLine(SkinWindow& window) : m_window(window)
{
    // The sinks receive this object's address, so the line must stay where it was built.
    m_hqProgress.SetLine(this);
    m_progress.SetLine(this);
    m_exportProgress.SetLine(this);
}

uint8_t CurlStatusLine::GetRememberedZone()
{
    return g_rememberedZone;
}

bool CurlStatusLine::Create(BitmapFont* font)
{
    if (!m_window.AddControl("Main_Status", kControlStaticText, m_text))
        return false;
    m_text->SetFont(font);
    m_text->AddTabStop(kTabStop);
    m_text->SetText("", kMarginX, kMarginY, kLineHeight);
    m_text->SetWrap(true);
    m_fade.Attach(m_text.Get());
    m_fade.SetMatch(StatusFade::kExactCase);
    return true;
}

void CurlStatusLine::SetText(const char* text)
{
    // A null text leaves the current hint standing.
    if (text != nullptr)
        m_fade.SetText(text);
}

void CurlStatusLine::ShowHint(const char* name, uint8_t type)
{
    SetText(PluginApp::FindHint(kWindowName, name != nullptr ? name : "", kNoMode, type));
}

const char* CurlStatusLine::HintFor(const SkinControl* control)
{
    return PluginApp::FindControlHint(kWindowName, control, kNoMode);
}

void CurlStatusLine::OnPointerMoved(int16_t x, int16_t y, bool overControl, const Zones& zones)
{
    if (overControl) {
        // Forgetting the zone makes its hint appear again when the pointer comes back from the
        // control to the same zone.
        g_rememberedZone = kNoZone;
        return;
    }
    uint8_t zone = kNoZone;
    const char* key = "";
    // Where zones overlap, the first match wins, in the order front, back, quality, level.
    if (zones.front.Contains(x, y)) {
        zone = 1;
        key = "Zone_ForeContent";
    } else if (zones.back.Contains(x, y)) {
        zone = 2;
        key = "Zone_BackContent";
    } else if (zones.quality.Contains(x, y)) {
        zone = 3;
        key = "Zone_Quality";
    } else if (zones.level.Contains(x, y)) {
        zone = 4;
        key = "Zone_LevelPreview";
    }
    // Moving from zone 1 to an empty place gives 255 and asks once for the hint of the empty key;
    // further moves there stop here.
    if (zone == g_rememberedZone)
        return;
    g_rememberedZone = zone;
    ShowHint(key, kZoneType);
}

void CurlStatusLine::Step()
{
    (void)m_fade.Step();  // a changed look repaints itself
}

// Uses m_text unchecked, so callers test it first.
void CurlStatusLine::PaintLine(bool invalidate)
{
    ControlRect rect;
    m_text->GetRect(rect);
    m_window.ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    m_window.PaintRect(rect.left, rect.top, rect.right, rect.bottom);
    if (invalidate)
        m_window.InvalidateArea(rect.left, rect.top, rect.right, rect.bottom);
}

void CurlStatusLine::ShowProgressText(const char* text, uint8_t percent)
{
    if (!m_text)
        return;
    char line[kProgressLineSize];
    CurlHints::FormatProgressLine(text != nullptr ? text : "", percent, line, kProgressLineSize);
    // The last hint fades back in once the timers run again.
    m_fade.ShowPassing(line, true);
    // At 40 percent the line is painted, invalidated and the messages are pumped; at 42 it is not
    // pumped, and at 41 only painted.
    PaintLine(percent % 2 == 0);
    if (percent % 20 == 0)
        PumpPaintMessages();
}

void CurlStatusLine::ClearProgress()
{
    if (!m_text)
        return;
    // Copied first, so that ShowNow is not handed a pointer into the text the fade itself holds.
    const String hint = m_fade.GetPending();
    m_fade.ShowNow(hint.CStr());
    PaintLine(false);
}
