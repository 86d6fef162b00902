/*
 * Draws the whole picture and then makes transparent the pixels whose map value lies above the
 * current level. SetValue drives it: it stores the value, calls Render, and reports the percent.
 * Level does the scaling for both, to 255 for the map and to 100 for the report.
 */
#include "framework/controls/ProgressBar.h"

#include <algorithm>

#include "framework/base/ErrorCode.h"
#include "framework/controls/ControlPaint.h"
#include "framework/controls/SkinKeys.h"

ProgressBar::ProgressBar()
{
    m_type = kControlProgressBar;
}

ProgressBar::~ProgressBar() = default;

bool ProgressBar::Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin)
{
    ClearError();
    if (!SkinControl::Create(owner, id, name, skin))
        return false;
    const String path = SkinKeys::Folder(*this);
    if (!m_normal.Load(*this, path, "Normal") || !m_data.Load(*this, path, "Data", 1)) {
        SetError(SkinFailure());
        return false;
    }
    // The sprite gets exactly the picture's rectangle, so Render can index its alpha plane from
    // the picture's left and top.
    m_barRect = m_normal.GetRect();
    if (!m_sprite.CreateRect(m_barRect.left, m_barRect.top, m_barRect.right, m_barRect.bottom, kRgba)) {
        SetError(m_sprite.GetError() ? m_sprite.GetError() : uint16_t(kErrorBadSkin));
        return false;
    }
    owner->AddSprite(&m_sprite);
    // Created before the first value, so that the bar is drawn at once.
    m_created = 1;
    SetValue(50.0);
    return true;
}

int32_t ProgressBar::Level(double value, double minimum, double maximum, int32_t scale)
{
    if (maximum == minimum)
        return 0;
    const double level = (value - minimum) / (maximum - minimum) * double(scale);
    // Written as a negation so that NaN, for which every comparison is false, ends here and does
    // not reach the integer conversion.
    if (!(level > 0.0))
        return 0;
    if (level >= double(scale))
        return scale;
    return int32_t(level);
}

void ProgressBar::Render()
{
    if (!m_created)
        return;
    // Has to come first each time: it brings back the alpha that an earlier, lower value had
    // cleared.
    m_normal.DrawInto(m_sprite, m_barRect);
    // Value 50 in 0 to 100 gives 127, so map values 128 to 255 are hidden. At the maximum no byte
    // exceeds 255 and the whole picture shows.
    const int32_t threshold = Level(m_value, m_minimum, m_maximum, 255);
    const ControlRect& n = m_normal.GetRect();
    const ControlRect& d = m_data.GetRect();
    // Only the overlap is visited, as the map may have another place or size than the picture.
    // Each index is taken from its own image's origin.
    const int32_t left = std::max(n.left, d.left);
    const int32_t top = std::max(n.top, d.top);
    const int32_t right = std::min(n.right, d.right);
    const int32_t bottom = std::min(n.bottom, d.bottom);
    uint8_t* alpha = m_sprite.GetPlane(3);
    const uint8_t* map = m_data.GetPlanes();
    const size_t width = m_sprite.GetWidth();
    const size_t mapWidth = size_t(m_data.GetWidth());
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            if (map[size_t(y - d.top) * mapWidth + size_t(x - d.left)] > threshold)
                alpha[size_t(y - n.top) * width + size_t(x - n.left)] = 0;
    Redraw();
}

void ProgressBar::SetValue(double value)
{
    m_value = value;
    if (!m_created)
        return;
    Render();
    m_percent = Level(m_value, m_minimum, m_maximum, 100);
    Notify(kNotifyValueChanged, &m_percent);
}

void ProgressBar::Redraw()
{
    if (m_created)
        RepaintRect(m_owner, m_barRect);
}

bool ProgressBar::SetVisible(bool visible)
{
    m_sprite.SetVisible(visible);
    Redraw();
    return true;
}
