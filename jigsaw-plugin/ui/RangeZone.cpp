/*
 * Shows a range of values as a translucent band across a rectangle of the skin. Create sizes a
 * sprite to that rectangle and adds it to the window; Draw and DrawSplit turn two values into
 * columns, on a linear or a two-part scale. Fill then rewrites only the sprite's alpha, and
 * Refresh composes and paints the rectangle again.
 */
#include "jigsaw-plugin/ui/RangeZone.h"

#include <algorithm>

#include "framework/windows/SkinWindow.h"

namespace {

constexpr int32_t kSplitLow = 100;
constexpr int32_t kSplitHigh = 999;

}  // namespace

bool RangeZone::Create(SkinWindow& window, const char* rectName)
{
    if (!window.GetSkinRect(rectName, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom) ||
        !m_sprite.CreateRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, kRgba))
        return false;
    m_sprite.Fill(kTransparentRed, kAllPlanes);
    m_window = &window;
    return window.AddSprite(&m_sprite) >= 0;
}

// Value 0 falls on the first column and `range` on the last: in a zone 201 wide, 50 of 100 gives
// column 100. The product is 64-bit so that it cannot overflow.
int32_t RangeZone::Column(int32_t value, int32_t range) const
{
    const int32_t w = m_rect.right - m_rect.left - 1;
    return range > 0 ? int32_t(int64_t(w) * value / range) : 0;
}

// Values up to 100 take the left half and the rest share the right. In a zone 201 wide, 100 gives
// column 100, and 500 gives 100 + 200 * 200 / 899 = 144.
int32_t RangeZone::SplitColumn(int32_t value) const
{
    const int32_t w = m_rect.right - m_rect.left - 1;
    if (value <= kSplitLow)
        return int32_t(int64_t(value) * w / (2 * kSplitLow));
    return kSplitLow * w / (2 * kSplitLow) + (value - kSplitLow) / 2 * w / (kSplitHigh - kSplitLow);
}

void RangeZone::Draw(int32_t a, int32_t b, int32_t range)
{
    // The values may come in either order. The end is exclusive, so the added 1 keeps one column
    // visible when both are equal.
    Fill(Column(std::min(a, b), range), Column(std::max(a, b), range) + 1);
}

void RangeZone::DrawSplit(int32_t a, int32_t b)
{
    Fill(SplitColumn(std::min(a, b)), SplitColumn(std::max(a, b)) + 1);
}

void RangeZone::Fill(int32_t from, int32_t to)
{
    if (m_sprite.IsEmpty())
        return;
    const int32_t width = m_sprite.GetWidth();
    const int32_t height = m_sprite.GetHeight();
    from = std::clamp(from, 0, width);
    // Clamping from `from` upwards keeps the band from being reversed.
    to = std::clamp(to, from, width);
    uint8_t* alpha = m_sprite.GetPlane(kAlphaPlaneIndex);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = alpha + size_t(y) * width;
        std::fill(row, row + width, uint8_t(0));
        std::fill(row + from, row + to, kBandAlpha);
    }
    Refresh();
}

void RangeZone::SetVisible(bool visible)
{
    if (m_sprite.IsVisible() == visible)
        return;
    m_sprite.SetVisible(visible);
    Refresh();
}

void RangeZone::Refresh()
{
    if (m_window == nullptr)
        return;
    m_window->ComposeRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    m_window->PaintRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}
