/*
 * Composes the progress text with its bar, hands it to the fader and repaints the control's
 * rectangle at every tenth percent. Until Attach has given it a control, progress is dropped.
 */
#include "jigsaw-plugin/ui/MainStatusLine.h"

#include <algorithm>
#include <cstdio>

#include "framework/controls/StaticText.h"
#include "framework/windows/SkinWindow.h"

namespace {

constexpr int32_t kProgressLineMax = 256;

}  // namespace

void MainStatusLine::Attach(StaticText* text)
{
    m_text = text;
    m_fade.Attach(text);
    m_fade.SetLayout(0, 0, 12);
}

void MainStatusLine::ShowProgressText(const char* text, uint8_t percent)
{
    if (m_text == nullptr)
        return;
    char line[kProgressLineMax];
    int used = std::snprintf(line, sizeof line, "%s %d%%\n", text != nullptr ? text : "", int(percent));
    // snprintf returns the length the full text needs, which may exceed the buffer; the clamp
    // keeps the later writes inside it.
    used = std::clamp(used, 0, kProgressLineMax - 1);
    if (percent > 0) {
        // One stroke for every second percent: 4 gives two strokes, at 0 and 2.
        for (int i = 0; i <= percent && used + 1 < kProgressLineMax; ++i)
            line[used++] = (i % 2 == 0 && i < percent) ? '|' : ' ';
        line[used] = '\0';
    }
    m_fade.ShowPassing(line, false);
    if (percent % 10 == 0) {
        ControlRect rect;
        m_text->GetRect(rect);
        m_window.ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
        m_window.InvalidateArea(rect.left, rect.top, rect.right, rect.bottom);
    }
}
