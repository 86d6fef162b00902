#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "framework/controls/StatusFade.h"
#include "framework/windows/ControlRef.h"
#include "framework/windows/StatusLine.h"
#include "framework/windows/StatusLineProgress.h"
#include "framework/windows/WorkPump.h"

class BitmapFont;
class SkinControl;
class SkinWindow;
class StaticText;

// The main window's status line, the static text Main_Status: hints that
// fade out and in on the window's fade timer, the places of the window that
// have hints of their own, and progress lines shown at once while long work
// blocks the window's loop. The window's progress sinks report to it.
class CurlStatusLine : public StatusLine {
public:
    // The places the pointer can be over without a control there.
    struct Zones {
        PixelRect front;
        PixelRect back;
        PixelRect quality;
        PixelRect level;
    };

    explicit CurlStatusLine(SkinWindow& window);

    [[nodiscard]] bool Create(BitmapFont* font);

    // The hint fades in unless it is the pending text already.
    void SetText(const char* text);
    // The hint of a control of the window, or of none (null).
    static const char* HintFor(const SkinControl* control);
    // The zone's hint when the pointer entered another zone or left them;
    // over a control the control's hint shows instead.
    void OnPointerMoved(int16_t x, int16_t y, bool overControl, const Zones& zones);
    // One tick of the fade timer.
    void Step();

    // Work that stopped part way leaves no percentage behind: the line
    // shows its hint again.
    void ClearProgress();
    void ShowProgressText(const char* text, uint8_t percent) override;
    void PumpPaintMessages() override { m_pump.Pump(m_window); }
    [[nodiscard]] bool TakeEscape() override { return m_pump.TakeEscape(); }
    // Forgets an Escape pressed before the work began.
    void ForgetEscape() { m_pump.ForgetEscape(); }

    // The high-quality preview's sink is never cancelled, so that Escape does
    // not stop it; the export's sink lets Escape stop the export.
    StatusLineProgress& GetHqProgress() { return m_hqProgress; }
    StatusLineProgress& GetProgress() { return m_progress; }
    StatusLineProgress& GetExportProgress() { return m_exportProgress; }

    const String& GetText() const { return m_fade.GetPending(); }
    uint8_t GetFadeState() const { return m_fade.GetState(); }
    // The zone the pointer was last found in, kept while the plug-in is
    // loaded: 1 front, 2 back, 3 quality, 4 level preview, 255 none.
    static uint8_t GetRememberedZone();

private:
    void ShowHint(const char* name, uint8_t type);
    void PaintLine(bool invalidate);

    SkinWindow& m_window;
    ControlRef<StaticText> m_text;
    StatusFade m_fade;
    WorkPump m_pump;
    StatusLineProgress m_hqProgress{StatusLineProgress::kShowOnly, "HQ Rendering..."};
    StatusLineProgress m_progress;
    StatusLineProgress m_exportProgress{StatusLineProgress::kAbortable};
};
