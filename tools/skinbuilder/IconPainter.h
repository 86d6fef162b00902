#pragma once
// The small pictures of the skin, drawn from shapes: arrows, flips, close and
// help marks, the product logo (the theme's mark). Every icon is centred on (cx, cy) and
// scaled to `size` pixels.
#include <string>

#include "tools/skinbuilder/Canvas.h"
#include "tools/skinbuilder/SkinTheme.h"

class IconPainter {
public:
    explicit IconPainter(const SkinTheme& theme) : m_theme(theme) {}

    static bool IsKnown(const std::string& name);
    void Draw(Canvas& canvas, const std::string& name, float cx, float cy, float size, const Paint& paint);
    // The product mark of the theme: a sheet of paper with its corner
    // turned over, or a jigsaw piece.
    void DrawLogo(Canvas& canvas, float cx, float cy, float size, bool active);
    // A square jigsaw piece of half side h around (cx, cy), knobs out of its
    // top and right sides, sockets into its left and bottom ones.
    static Shape PieceShape(float cx, float cy, float h);

private:
    void DrawPageLogo(Canvas& canvas, float cx, float cy, float s, bool active);
    void DrawPieceLogo(Canvas& canvas, float cx, float cy, float s, bool active);
    void Arrow(Canvas& canvas, float x0, float y0, float x1, float y1, float width, float head, const Paint& paint);

    const SkinTheme& m_theme;
};
