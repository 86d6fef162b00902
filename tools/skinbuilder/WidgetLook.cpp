/*
 * Turns a button's style, segment part, visual state and on flag into pixels on a canvas. Names
 * from a description are parsed to enums first; FaceShape gives the outline, and Draw passes it to
 * the face painter before the icon and label go on top. The content colour repeats the face's own
 * tests for accented and ink-filled buttons, so the two must change together or labels lose their
 * contrast. Colours and fonts are looked up in the theme by name at each draw.
 */
#include "tools/skinbuilder/WidgetLook.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsLcd(ButtonStyle style)
{
    return style == ButtonStyle::kLcd || style == ButtonStyle::kLcdPrimary || style == ButtonStyle::kLcdCheck;
}

// kPrimary is accented whatever `on` says; segments and check boxes only while on. For other
// styles outside the LCD group `on` changes nothing, so a kPush button looks the same either way.
bool Accented(ButtonStyle style, bool on)
{
    return style == ButtonStyle::kPrimary || (on && (style == ButtonStyle::kSegment || style == ButtonStyle::kCheck));
}

}  // namespace

// Matches the whole text, case included, against the table. On failure `out` keeps its old value,
// so the caller has to look at the result. A new style needs a row here before a description can
// name it.
bool WidgetLook::ParseStyle(const std::string& text, ButtonStyle& out)
{
    static const struct {
        const char* name;
        ButtonStyle style;
    } kStyles[] = {{"push", ButtonStyle::kPush},
                   {"primary", ButtonStyle::kPrimary},
                   {"tool", ButtonStyle::kTool},
                   {"close", ButtonStyle::kClose},
                   {"menu", ButtonStyle::kMenu},
                   {"segment", ButtonStyle::kSegment},
                   {"arrow", ButtonStyle::kArrow},
                   {"flat", ButtonStyle::kFlat},
                   {"check", ButtonStyle::kCheck},
                   {"lcd", ButtonStyle::kLcd},
                   {"lcdprimary", ButtonStyle::kLcdPrimary},
                   {"lcdcheck", ButtonStyle::kLcdCheck}};
    for (const auto& entry : kStyles) {
        if (text == entry.name) {
            out = entry.style;
            return true;
        }
    }
    return false;
}

bool WidgetLook::ParseSegment(const std::string& text, SegmentPart& out)
{
    static const struct {
        const char* name;
        SegmentPart part;
    } kParts[] = {{"single", SegmentPart::kSingle}, {"left", SegmentPart::kLeft}, {"middle", SegmentPart::kMiddle},
                  {"right", SegmentPart::kRight},   {"top", SegmentPart::kTop},   {"bottom", SegmentPart::kBottom}};
    for (const auto& entry : kParts) {
        if (text == entry.name) {
            out = entry.part;
            return true;
        }
    }
    return false;
}

// Works in pixel edges, with right and bottom just past the last pixel. The order of the tests
// matters, since some styles would match more than one of them.
Shape WidgetLook::FaceShape(const PixelRect& rect, ButtonStyle style, SegmentPart part) const
{
    float l = float(rect.left), t = float(rect.top), r = float(rect.right), b = float(rect.bottom);
    if (style == ButtonStyle::kTool || style == ButtonStyle::kClose) {
        // The circle takes half the shorter side and sits in the middle: a rect from (10, 10) to
        // (40, 30) gives centre (25, 20) and radius 10.
        float d = std::min(r - l, b - t) / 2;
        return Shape::Circle((l + r) / 2, (t + b) / 2, d);
    }
    if (style == ButtonStyle::kArrow)
        return Shape::RoundRect(l, t, r, b, 2);
    // Tested before IsLcd, which is also true for kLcdCheck; that is why the LCD check box gives
    // up its bottom pixel row while the other LCD keys use the full height.
    if (style == ButtonStyle::kCheck || style == ButtonStyle::kLcdCheck)
        return Shape::RoundRect(l, t, r, b - 1, 3);
    if (IsLcd(style))
        return Shape::RoundRect(l, t, r, b, 3);
    // Leave a pixel at the bottom for the face's shadow.
    b -= 1;
    const float radius = 4;
    Shape clip = Shape::Rect(l, t, r, b);
    switch (part) {
    case SegmentPart::kSingle: return Shape::RoundRect(l, t, r, b, radius);
    // The rounded rect is made one radius too long on the side that joins a neighbour, then cut
    // back. With l = 0 and r = 50 it runs to 54, its right corners curve between 50 and 54, and
    // the clip at 50 leaves a straight edge there.
    case SegmentPart::kLeft: return Shape::RoundRect(l, t, r + radius, b, radius).Intersected(clip);
    case SegmentPart::kRight: return Shape::RoundRect(l - radius, t, r, b, radius).Intersected(clip);
    case SegmentPart::kMiddle: return clip;
    case SegmentPart::kTop: return Shape::RoundRect(l, t, r, b + radius, radius).Intersected(clip);
    case SegmentPart::kBottom: return Shape::RoundRect(l, t - radius, r, b, radius).Intersected(clip);
    }
    // Reached only when `part` holds none of the listed values; the face is then a plain
    // rectangle.
    return clip;
}

// The face goes first because its fill would cover the label. kPressedOut has no branch of its own
// in the face code, so a button whose press has left it is drawn with its normal face.
void WidgetLook::Draw(Canvas& canvas, const PixelRect& rect, ButtonStyle style, SegmentPart part, VisualState state,
                      bool on, const ButtonContent& content)
{
    Shape shape = FaceShape(rect, style, part);
    DrawFace(canvas, rect, shape, style, state, on);
    DrawContent(canvas, rect, style, state, on, content);
}

void WidgetLook::DrawFace(Canvas& canvas, const PixelRect& rect, const Shape& shape, ButtonStyle style,
                          VisualState state, bool on)
{
    const float top = float(rect.top), bottom = float(rect.bottom);
    const Color shadow = m_theme.Get("shadow");
    const Color white = m_theme.Get("white");
    // These styles have a face only while highlighted or pressed. In the other states nothing is
    // painted and the canvas below shows through.
    if (style == ButtonStyle::kTool || style == ButtonStyle::kClose || style == ButtonStyle::kFlat) {
        if (state == VisualState::kHighlighted) {
            Color fill = style == ButtonStyle::kClose ? m_theme.Get("accent") : m_theme.Get("faceShade");
            canvas.Fill(shape, fill);
        } else if (state == VisualState::kPressed) {
            Color fill =
                style == ButtonStyle::kClose ? m_theme.Get("accentDark") : m_theme.Get("faceBorder").WithAlpha(0.6f);
            canvas.Fill(shape, fill);
            canvas.InnerShadow(shape, 0, 1, 1, shadow.WithAlpha(0.3f));
        }
        return;
    }
    if (IsLcd(style)) {
        DrawLcdFace(canvas, shape, style, state, on);
        return;
    }
    if (Accented(style, on)) {
        Color light = m_theme.Get("accentLight"), base = m_theme.Get("accent"), dark = m_theme.Get("accentDark");
        // Leaves before the drop shadow and the top light, so a disabled accent button looks flat
        // as well as pale.
        if (state == VisualState::kDisabled) {
            canvas.Fill(shape, Paint::Vertical(top, bottom, light.Mix(white, 0.45f), base.Mix(white, 0.45f)));
            // Shrinking by half a pixel before stroking keeps the border inside the shape and on
            // whole pixels: with the left edge at 10 the stroke is centred on 10.5 and covers 10
            // to 11. The other borders in this class work the same way.
            canvas.Fill(shape.Grown(-0.5f).Stroked(1), dark.WithAlpha(0.35f));
            return;
        }
        // The shadow is laid down before the fill, which hides all of it but the part that falls
        // below the face, in the row FaceShape left free.
        canvas.DropShadow(shape, 0, 1, 1, shadow.WithAlpha(0.25f));
        Paint fill = Paint::Vertical(top, bottom, light, base);
        // Pressed swaps the gradient, dark at the top and base at the bottom, so that the face
        // seems to sink; the inner shadow below adds to this.
        if (state == VisualState::kHighlighted)
            fill = Paint::Vertical(top, bottom, light.Lighter(0.18f), base.Lighter(0.12f));
        else if (state == VisualState::kPressed)
            fill = Paint::Vertical(top, bottom, dark, base);
        canvas.Fill(shape, fill);
        if (state == VisualState::kPressed) {
            canvas.InnerShadow(shape, 0, 1, 2, shadow.WithAlpha(0.35f));
        } else {
            Shape inner = shape.Grown(-1);
            // A light line just inside the border, kept to the top three rows. With top = 10 it
            // covers 10.5 to 11.5, and the border painted afterwards takes 10 to 11, so the border
            // has to come last.
            canvas.Fill(inner.Stroked(1).Intersected(Shape::Rect(float(rect.left), top, float(rect.right), top + 3)),
                        white.WithAlpha(0.35f));
        }
        canvas.Fill(shape.Grown(-0.5f).Stroked(1), dark);
        return;
    }
    // Plain face: paper-white with a soft top light and a sand border.
    Color face = m_theme.Get("face"), shade = m_theme.Get("faceShade"), border = m_theme.Get("faceBorder");
    if (state == VisualState::kDisabled) {
        canvas.Fill(shape, m_theme.Get("paperLight"));
        canvas.Fill(shape.Grown(-0.5f).Stroked(1), border.WithAlpha(0.5f));
        return;
    }
    canvas.DropShadow(shape, 0, 1, 1, shadow.WithAlpha(0.16f));
    Paint fill = Paint::Vertical(top, bottom, face, shade);
    Color line = border;
    if (state == VisualState::kHighlighted) {
        fill = Paint::Vertical(top, bottom, face.Lighter(0.5f), shade.Lighter(0.35f));
        line = border.Mix(m_theme.Get("accent"), 0.55f);
    } else if (state == VisualState::kPressed) {
        fill = Paint::Vertical(top, bottom, shade.Lighter(-0.06f), shade);
        line = border.Lighter(-0.12f);
    }
    canvas.Fill(shape, fill);
    if (state == VisualState::kPressed) {
        canvas.InnerShadow(shape, 0, 1, 2, shadow.WithAlpha(0.28f));
    } else {
        Shape inner = shape.Grown(-1);
        canvas.Fill(inner.Stroked(1).Intersected(Shape::Rect(float(rect.left), top, float(rect.right), top + 3)),
                    white.WithAlpha(0.8f));
    }
    canvas.Fill(shape.Grown(-0.5f).Stroked(1), line);
}

// Soft keys of a liquid-crystal display: ink outlines on the display's
// green, filled with ink where they are the default, pressed or checked.
bool WidgetLook::LcdFilled(ButtonStyle style, VisualState state, bool on)
{
    // Both the face and ContentColor ask this, so the text turns to the display colour exactly
    // when ink lies under it. A disabled kLcdPrimary falls back to an outline, but a checked
    // kLcdCheck stays filled even when disabled.
    return state == VisualState::kPressed || (style == ButtonStyle::kLcdPrimary && state != VisualState::kDisabled) ||
           (style == ButtonStyle::kLcdCheck && on);
}

void WidgetLook::DrawLcdFace(Canvas& canvas, const Shape& shape, ButtonStyle style, VisualState state, bool on)
{
    const Color ink = m_theme.Get("lcdInk");
    if (LcdFilled(style, state, on)) {
        // A pressed key is filled too but is never highlighted at the same moment, so the lighter
        // ink is seen only on default and checked keys under the mouse.
        Color fill = state == VisualState::kHighlighted ? ink.Mix(m_theme.Get("lcd"), 0.18f) : ink;
        canvas.Fill(shape, fill.WithAlpha(0.88f));
        if (state == VisualState::kPressed)
            canvas.InnerShadow(shape, 0, 1, 2, m_theme.Get("shadow").WithAlpha(0.5f));
        return;
    }
    if (state == VisualState::kHighlighted)
        canvas.Fill(shape, ink.WithAlpha(0.12f));
    const float width = style == ButtonStyle::kLcdCheck ? 1.5f : 1.2f;
    // The outline moves in by half its width, 0.6 for a width of 1.2, so the stroke ends at the
    // shape's edge.
    canvas.Fill(shape.Grown(-width / 2).Stroked(width), ink.WithAlpha(state == VisualState::kDisabled ? 0.35f : 0.8f));
}

// The first matching test wins, in the same order as the face. A disabled check box that is on
// therefore gets white at 0.85, to suit its accent fill, and not the faint colour of other
// disabled buttons.
Color WidgetLook::ContentColor(ButtonStyle style, VisualState state, bool on) const
{
    const bool disabled = state == VisualState::kDisabled;
    if (IsLcd(style)) {
        if (LcdFilled(style, state, on))
            return m_theme.Get("lcd");
        return m_theme.Get("lcdInk").WithAlpha(disabled ? 0.4f : 1.0f);
    }
    if (Accented(style, on))
        return m_theme.Get("white").WithAlpha(disabled ? 0.85f : 1.0f);
    if (disabled)
        return m_theme.Get("faint");
    switch (style) {
    // White is used only where DrawFace has put an accent fill below. Normal and pressed-out have
    // no fill, and disabled has already returned.
    case ButtonStyle::kClose:
        return state == VisualState::kNormal || state == VisualState::kPressedOut ? m_theme.Get("muted")
                                                                                  : m_theme.Get("white");
    case ButtonStyle::kTool:
    case ButtonStyle::kFlat:
        return state == VisualState::kNormal || state == VisualState::kPressedOut ? m_theme.Get("muted")
                                                                                  : m_theme.Get("ink");
    default: break;
    }
    // A selected segment never gets this far, because Accented has caught it; this mutes the
    // unselected ones at rest.
    if (style == ButtonStyle::kSegment && state == VisualState::kNormal)
        return m_theme.Get("muted");
    return m_theme.Get("ink");
}

void WidgetLook::DrawContent(Canvas& canvas, const PixelRect& rect, ButtonStyle style, VisualState state, bool on,
                             const ButtonContent& content)
{
    const Color color = ContentColor(style, state, on);
    // The content of a pressed button moves down one pixel with the face, except for the round
    // tool and close buttons.
    const bool pushed = state == VisualState::kPressed && style != ButtonStyle::kTool && style != ButtonStyle::kClose;
    const float shift = pushed ? 1.0f : 0.0f;
    // For the styles not named here the centre lies half a pixel higher, since a face such as
    // kPush leaves its last row to the shadow. With top 10 and bottom 34, kPush gives 21.5 and
    // kTool 22; a push adds 1.
    const float cy = (rect.top + rect.bottom -
                      (style == ButtonStyle::kArrow || style == ButtonStyle::kTool || style == ButtonStyle::kClose ||
                               style == ButtonStyle::kFlat
                           ? 0
                           : 1)) /
                         2.0f +
                     shift;
    std::string fontName = content.font;
    if (fontName.empty())
        fontName = style == ButtonStyle::kPrimary || IsLcd(style) ? "strong" : "label";
    ArtFont* font = m_theme.Font(fontName);
    // Without a given size the icon fits the shorter side less 6, at most 16: a 20 by 18 button
    // gets 12, a 30 by 30 one gets 16.
    const float iconSize =
        content.iconSize > 0 ? content.iconSize : std::min(16.0f, float(std::min(rect.Width(), rect.Height())) - 6);
    const bool chevron = style == ButtonStyle::kMenu;
    // An unknown font counts as no text. The zero width also guards the drawing below, which uses
    // `font` without testing it again.
    int textWidth = content.label.empty() || !font ? 0 : font->Measure(content.label);
    float iconWidth = content.icon.empty() ? 0 : iconSize;
    float gap = (textWidth && iconWidth) ? 5 : 0;
    float chevronWidth = chevron ? 12 : 0;
    float total = iconWidth + gap + textWidth;
    // Icon, gap and label are centred as one group in the space left of the chevron. In a rect
    // from 0 to 100 a label 40 wide starts at 30, or at 24 on a kMenu button, where 12 pixels are
    // set aside.
    float x = (rect.left + rect.right - chevronWidth) / 2.0f - total / 2.0f;
    // A check box shows its mark only when it is on.
    if (!content.icon.empty() && ((style != ButtonStyle::kCheck && style != ButtonStyle::kLcdCheck) || on)) {
        m_icons.Draw(canvas, content.icon, x + iconWidth / 2, cy, iconSize, color);
        x += iconWidth + gap;
    }
    if (textWidth) {
        // Centres the capitals on cy and rounds to a whole pixel row: cy = 21.5 with a cap height
        // of 9 gives baseline 26.
        int baseline = int(std::floor(cy + font->CapHeight() / 2.0f + 0.5f));
        font->Draw(canvas, int(std::lround(x)), baseline, content.label, color);
    }
    // The chevron stands at a fixed distance from the right edge, whatever the label's width, and
    // is a little fainter than the label through its alpha.
    if (chevron)
        m_icons.Draw(canvas, "chevron", rect.right - 11.0f, cy + 0.5f, 14, color.WithAlpha(color.a * 0.8f));
}
