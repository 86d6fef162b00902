#pragma once
#include <cstdint>

#include "framework/controls/RulerScale.h"
#include "framework/controls/RulerViewParams.h"
#include "framework/controls/StaticImage.h"
#include "framework/imaging/BitmapFont.h"

// A static image whose alpha is redrawn as a measuring scale for an image
// shown at some zoom and scroll: ticks and numbers in pixels, inches,
// centimetres, millimetres or percent, and a dotted cursor marker. The
// image's colours colour the marks. It lies along its longer side unless the
// view block gives its direction.
class Ruler : public StaticImage {
public:
    Ruler();
    ~Ruler() override;

    void Redraw() override;

    void SetFont(BitmapFont* font) { m_font = font; }
    void SetViewParams(const RulerViewParams& view, bool redraw);
    const RulerViewParams& GetViewParams() const { return m_view; }
    bool IsVertical() const
    {
        if (m_view.direction == kRulerHorizontal || m_view.direction == kRulerVertical)
            return m_view.direction == kRulerVertical;
        return m_sprite.GetWidth() < m_sprite.GetHeight();
    }

    void DrawPixelScale() { DrawScale(); }
    void DrawUnitScale() { DrawScale(); }
    const RulerScale& GetScale() const { return m_scale; }

private:
    void DrawScale();
    // Writes a value's digits upright into the alpha plane from `along`,
    // clipped to the ruler on both axes.
    void DrawNumber(int32_t along, int64_t value);
    uint8_t* AlphaAt(int32_t along, int32_t across);

    BitmapFont* m_font = nullptr;
    RulerViewParams m_view;
    RulerScale m_scale;
};
