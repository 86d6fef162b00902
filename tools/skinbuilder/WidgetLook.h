#pragma once
// How push buttons, toggles and segments look in each visual state: the
// face, its border and shading, and the colour of the label or icon.
#include <string>

#include "tools/skinbuilder/Canvas.h"
#include "tools/skinbuilder/IconPainter.h"
#include "tools/skinbuilder/LineReader.h"
#include "tools/skinbuilder/SkinTheme.h"

enum class VisualState {
    kNormal,
    kHighlighted,
    kPressed,
    kPressedOut,
    kDisabled
};

enum class ButtonStyle {
    kPush,
    kPrimary,
    kTool,
    kClose,
    kMenu,
    kSegment,
    kArrow,
    kFlat,
    kCheck,
    kLcd,
    kLcdPrimary,
    kLcdCheck  // soft keys on a display; the palette needs lcd, lcdInk
};

// Which corners of a segment are rounded: a row of segments reads as one control.
enum class SegmentPart {
    kSingle,
    kLeft,
    kMiddle,
    kRight,
    kTop,
    kBottom
};

struct ButtonContent {
    std::string label;
    std::string icon;
    std::string font;  // art font of the label; empty = the style's
    float iconSize = 0;  // 0 = fitted to the button
};

class WidgetLook {
public:
    explicit WidgetLook(const SkinTheme& theme) : m_theme(theme), m_icons(theme) {}

    [[nodiscard]] static bool ParseStyle(const std::string& text, ButtonStyle& out);
    static bool NeedsLcdColors(ButtonStyle style)
    {
        return style == ButtonStyle::kLcd || style == ButtonStyle::kLcdPrimary || style == ButtonStyle::kLcdCheck;
    }
    [[nodiscard]] static bool ParseSegment(const std::string& text, SegmentPart& out);

    // The face's outline; hit masks default to it.
    Shape FaceShape(const PixelRect& rect, ButtonStyle style, SegmentPart part) const;
    // Face and content of a button in a state; `on` is the checked or
    // selected plane of toggles and segments.
    void Draw(Canvas& canvas, const PixelRect& rect, ButtonStyle style, SegmentPart part, VisualState state, bool on,
              const ButtonContent& content);

private:
    void DrawFace(Canvas& canvas, const PixelRect& rect, const Shape& shape, ButtonStyle style, VisualState state,
                  bool on);
    void DrawContent(Canvas& canvas, const PixelRect& rect, ButtonStyle style, VisualState state, bool on,
                     const ButtonContent& content);
    Color ContentColor(ButtonStyle style, VisualState state, bool on) const;
    static bool LcdFilled(ButtonStyle style, VisualState state, bool on);
    void DrawLcdFace(Canvas& canvas, const Shape& shape, ButtonStyle style, VisualState state, bool on);

    const SkinTheme& m_theme;
    IconPainter m_icons;
};
