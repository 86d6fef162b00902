/*
 * Draws static images from one of several sources and records the result. StaticImage reads the
 * attributes that decide the source, lays an optional veil, and takes the first match: picture,
 * file, badge, pill or frame, cells, and otherwise a panel from DrawnImage. Which attributes are
 * allowed depends on the source, so each branch, or the helper it calls, reads its own and refuses
 * leftovers before drawing. The finished canvas is recorded as Normal, on request again as a faded
 * Disabled, and then handed over as a preview layer.
 */
#include "tools/skinbuilder/ElementPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/skinbuilder/PngFile.h"

// Static images: a picture from a file, a badge, a drawn picture (piece or
// knob), a pill or frame, a grid of cells, or a panel drawn from attributes.

// A piece of a landscape puzzle for the effect windows to work on: sky,
// sun, hills and a meadow on a raised jigsaw piece, so that colour, blur and
// bevel changes all show. Outside the piece stays clear.
void ElementPainter::DrawPiecePicture(Canvas& canvas, float l, float t, float r, float b)
{
    const float w = r - l, h = b - t;
    // All measures follow from the shorter side, so the motif keeps its proportions in a wide or
    // tall area. In a 100 by 100 area half is 30 and the centre lies at 47,53.
    const float half = std::min(w, h) * 0.3f;
    const float cx = l + w * 0.47f, cy = t + h * 0.53f;
    Shape piece = IconPainter::PieceShape(cx, cy, half);
    // These two only place the ends of the colour gradients; they do not limit the shape.
    const float top = cy - half * 1.8f, bottom = cy + half * 1.1f;
    canvas.DropShadow(piece, 1, 2, 3, m_theme.Get("shadow").WithAlpha(0.35f));
    // Painted from back to front: sky, sun, far hill, near hill, red dot. Each layer covers the
    // ones before it, so the order matters, and the parts laid over the sky are intersected with
    // the piece so that nothing spills past its outline.
    canvas.Fill(piece,
                Paint::Vertical(top, cy + half * 0.2f, Color{0.20f, 0.45f, 0.85f, 1}, Color{0.75f, 0.88f, 0.98f, 1}));
    canvas.Fill(Shape::Circle(cx + half * 0.45f, cy - half * 0.45f, half * 0.28f).Intersected(piece),
                Paint::Radial(cx + half * 0.45f, cy - half * 0.45f, half * 0.3f, Color{1, 0.95f, 0.6f, 1},
                              Color{1, 0.7f, 0.15f, 1}));
    Shape far = Shape::Ellipse(cx - half * 0.6f, cy + half * 0.55f, half * 1.3f, half * 0.75f);
    canvas.Fill(far.Intersected(piece),
                Paint::Vertical(cy - half * 0.2f, bottom, Color{0.35f, 0.6f, 0.3f, 1}, Color{0.15f, 0.35f, 0.2f, 1}));
    Shape near = Shape::Ellipse(cx + half * 0.9f, cy + half * 1.25f, half * 1.6f, half * 0.85f);
    canvas.Fill(near.Intersected(piece),
                Paint::Vertical(cy + half * 0.3f, bottom, Color{0.95f, 0.75f, 0.25f, 1}, Color{0.75f, 0.3f, 0.12f, 1}));
    canvas.Fill(Shape::Circle(cx - half * 0.35f, cy + half * 0.62f, half * 0.12f).Intersected(piece),
                Color{0.85f, 0.1f, 0.2f, 1});
    // The outline comes last, otherwise the hills would paint over it.
    canvas.Fill(piece.Grown(-0.5f).Stroked(1), m_theme.Get("shadow").WithAlpha(0.6f));
}

// A handle to drag: a light disc with the accent's ring.
void ElementPainter::DrawKnob(Canvas& canvas, float l, float t, float r, float b)
{
    // The 2 pixels taken off the radius leave room for the shadow and the ring: a 40 by 30 area
    // gives a radius of 13.
    const float cx = (l + r) / 2, cy = (t + b) / 2, radius = std::min(r - l, b - t) / 2 - 2;
    Shape disc = Shape::Circle(cx, cy, radius);
    canvas.DropShadow(disc, 0, 1, 2, m_theme.Get("shadow").WithAlpha(0.4f));
    canvas.Fill(disc, Paint::Vertical(cy - radius, cy + radius, m_theme.Get("white"), m_theme.Get("faceShade")));
    // The ring is 2 wide around a line half a pixel inside the disc, so it reaches half a pixel
    // beyond the disc's edge.
    canvas.Fill(disc.Grown(-0.5f).Stroked(2), m_theme.Get("accent"));
    canvas.Fill(Shape::Circle(cx, cy, 2), m_theme.Get("accentDark"));
}

// A lit label (the accent's pill with its icon and text in white), or a
// frame over what lies beneath (its edge, a light line inside, the middle
// clear).
bool ElementPainter::PillOrFrame(LineReader& r, Canvas& normal, const PixelRect& rect)
{
    // A line with both pill and frame gets the pill. All three attributes are read before
    // CheckAllUsed, since what is read later would count as left over.
    std::string pill = r.Attr("pill");
    std::string icon = r.Attr("icon");
    std::string frame = r.Attr("frame");
    if (!icon.empty() && !IconPainter::IsKnown(icon))
        return r.Fail("unknown icon '" + icon + "'");
    Color frameColor;
    if (r.Ok() && !frame.empty() && !m_theme.ParseColor(frame, frameColor))
        return r.Fail("bad frame colour '" + frame + "'");
    if (!r.CheckAllUsed())
        return false;
    const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
    if (!pill.empty()) {
        Shape shape = Shape::RoundRect(l + 0.5f, t + 0.5f, rr - 0.5f, b - 0.5f, (b - t) / 2);
        normal.DropShadow(shape, 0, 1, 2, m_theme.Get("shadow").WithAlpha(0.25f));
        normal.Fill(shape, Paint::Vertical(t, b, m_theme.Get("accentLight"), m_theme.Get("accentDark")));
        normal.Fill(shape.Grown(-0.5f).Stroked(1), m_theme.Get("accentDark"));
        // A faint white band over the upper half makes the pill look lit from above.
        normal.Fill(Shape::RoundRect(l + 2, t + 1.5f, rr - 2, (t + b) / 2, (b - t) / 4),
                    m_theme.Get("white").WithAlpha(0.18f));
        ArtFont* strong = m_theme.Font("strong");
        // Icon and text are centred as one group. At height 30 the icon is 18.6 and the gap 24; a
        // text 60 wide makes a group of 84, which in a pill from 0 to 200 starts at 58, with the
        // icon centred at 67.3 and the text at 82.
        const float size = (b - t) * 0.62f;
        const int gap = icon.empty() ? 0 : int(size) + 6;
        const int width = strong->Measure(pill) + gap;
        const int x = int((l + rr - width) / 2);
        const float cy = (t + b) / 2;
        if (!icon.empty())
            m_icons.Draw(normal, icon, float(x) + size / 2, cy, size, m_theme.Get("white"));
        // The baseline lies half a capital's height below the middle, which centres the capitals
        // vertically.
        strong->Draw(normal, x + gap, int(cy + strong->CapHeight() / 2.0f), pill, m_theme.Get("white"));
    } else {
        Shape outer = Shape::Rect(l, t, rr, b);
        normal.Fill(outer.Without(Shape::Rect(l + 1, t + 1, rr - 1, b - 1)), frameColor);
        // The two rectangles share their right and bottom edges, so the difference is a one-pixel
        // line along the top and left only.
        normal.Fill(Shape::Rect(l + 1, t + 1, rr - 1, b - 1).Without(Shape::Rect(l + 2, t + 2, rr - 1, b - 1)),
                    m_theme.Get("white").WithAlpha(0.7f));
    }
    return true;
}

// Equal cards in a grid, 3 pixels in from each cell's edges: places that
// the program fills, with its selection frames over them.
bool ElementPainter::Cells(LineReader& r, Canvas& normal, const PixelRect& rect)
{
    std::string cells = r.Attr("cells");
    int columns = 0, rows = 0;
    // Both numbers have to be read, and the lower limit of 1 also protects the divisions below
    // from zero.
    if (std::sscanf(cells.c_str(), "%dx%d", &columns, &rows) != 2 || columns < 1 || rows < 1 || columns > 64 ||
        rows > 64)
        return r.Fail("cells wants COLUMNSxROWS, got '" + cells + "'");
    if (!r.CheckAllUsed())
        return false;
    const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
    // Cell sizes stay fractional, so the grid fills the area even when it does not divide evenly.
    // With 3 columns in a width of 300, cells are 100 wide and cards 94, starting at 3, 103 and
    // 203: 6 pixels between neighbours, 3 at the borders.
    const float w = (rr - l) / float(columns), h = (b - t) / float(rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const float cl = l + w * float(column) + 3, ct = t + h * float(row) + 3;
            Shape card = Shape::RoundRect(cl, ct, cl + w - 6, ct + h - 6, 4);
            normal.DropShadow(card, 0, 1, 2, m_theme.Get("shadow").WithAlpha(0.12f));
            normal.Fill(card, Paint::Vertical(ct, ct + h - 6, m_theme.Get("white"), m_theme.Get("paperLight")));
            normal.Fill(card.Grown(-0.5f).Stroked(1), m_theme.Get("faceBorder").WithAlpha(0.8f));
        }
    return true;
}

// Nothing is recorded until the chosen source has drawn without an error, so a line refused there
// adds no image.
bool ElementPainter::StaticImage(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Static Images", folder))
        return false;
    PixelRect rect = r.Rect(1);
    std::string file = r.Attr("file");
    std::string title = r.Attr("badge");
    std::string text = r.Attr("text");
    std::string picture = r.Attr("picture");
    const bool disabled = r.AttrFlag("disabled", false);
    if (!picture.empty() && picture != "piece" && picture != "knob")
        return r.Fail("unknown picture '" + picture + "' (piece or knob)");
    Canvas normal(rect.left, rect.top, rect.right, rect.bottom);
    // A veil dims what lies beneath the whole area (a cover over controls).
    const std::string veilText = r.Attr("veil");
    // The veil goes on first so that the chosen content lies over it. With no other attribute the
    // line ends in DrawnImage, whose defaults add nothing, and the image is the veil alone.
    if (!veilText.empty()) {
        Color veil;
        if (!m_theme.ParseColor(veilText, veil))
            return r.Fail("bad veil colour '" + veilText + "'");
        normal.Fill(Shape::Rect(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)), veil);
    }
    if (!picture.empty()) {
        if (!r.CheckAllUsed())
            return false;
        const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
        if (picture == "piece")
            DrawPiecePicture(normal, l, t, rr, b);
        else
            DrawKnob(normal, l, t, rr, b);
    } else if (!file.empty()) {
        // Checked before the file is opened, so a faulty line fails without reading from disk.
        if (!r.CheckAllUsed())
            return false;
        Canvas loaded;
        std::string error;
        // The rectangle's corner is passed along so that the loaded canvas shares the window
        // coordinates of the one it is drawn into.
        if (!PngFile::Read(Resolve(file), rect.left, rect.top, loaded, error))
            return r.Fail(error);
        normal.Draw(loaded);
    } else if (!title.empty()) {
        if (!r.CheckAllUsed())
            return false;
        Badge(normal, rect, title, text);
    } else if (r.Has("pill") || r.Has("frame")) {
        if (!PillOrFrame(r, normal, rect))
            return false;
    } else if (r.Has("cells")) {
        if (!Cells(r, normal, rect))
            return false;
    } else if (!DrawnImage(r, normal, rect)) {
        // DrawnImage has no condition of its own: it takes what no earlier branch claimed, and its
        // own check then refuses attributes it does not know.
        return false;
    }
    if (!Image(folder + ">Normal", normal, rect))
        return false;
    if (disabled) {
        // The faded copy is drawn into a new, clear canvas, so a fully opaque pixel ends up at 0.4
        // alpha.
        Canvas faded(rect.left, rect.top, rect.right, rect.bottom);
        faded.Draw(normal, 0.4f);
        if (!Image(folder + ">Disabled", faded, rect))
            return false;
    }
    // Moving gives the canvas away, so both images have to be recorded before this.
    art.previewLayers.push_back(std::move(normal));
    return true;
}

// The card's size follows from its text, not from the area. A title 80 wide over two lines of at
// most 120 gives width 120 and height 58, so a card of 156 by 74; in a 200 by 100 area at 0,0 it
// spans 22,13 to 178,87, with baselines at 37, 53 and 69.
void ElementPainter::Badge(Canvas& normal, const PixelRect& rect, const std::string& title, const std::string& text)
{
    // A card centred in the area; the rest of the area stays transparent.
    ArtFont* strong = m_theme.Font("strong");
    ArtFont* label = m_theme.Font("label");
    // A vertical bar in the text starts a new line.
    std::vector<std::string> lines = LineReader::Split(text, '|');
    int width = strong->Measure(title);
    for (const std::string& line : lines)
        width = std::max(width, label->Measure(line));
    int height = 26 + 16 * int(lines.size());
    float cx = (rect.left + rect.right) / 2.0f, cy = (rect.top + rect.bottom) / 2.0f;
    // Rounding down puts the card's edges on whole pixels, which keeps its one-pixel border sharp.
    float l = std::floor(cx - width / 2.0f - 18), t = std::floor(cy - height / 2.0f - 8);
    float rr = l + width + 36, b = t + height + 16;
    Shape card = Shape::RoundRect(l, t, rr, b, 8);
    normal.DropShadow(card, 0, 2, 4, m_theme.Get("shadow").WithAlpha(0.3f));
    normal.Fill(card, Paint::Vertical(t, b, m_theme.Get("paperLight"), m_theme.Get("paper")));
    normal.Fill(card.Grown(-0.5f).Stroked(1), m_theme.Get("edge"));
    // The accent strip is clipped to the card, otherwise its ends would stick out of the rounded
    // corners.
    normal.Fill(Shape::RoundRect(l, t, rr, t + 4, 2).Intersected(card), m_theme.Get("accent"));
    int baseline = int(t) + 24;
    strong->Draw(normal, int(cx - strong->Measure(title) / 2.0f), baseline, title, m_theme.Get("ink"));
    for (const std::string& line : lines) {
        // The step comes before the drawing, so the first line already sits 16 below the title.
        baseline += 16;
        label->Draw(normal, int(cx - label->Measure(line) / 2.0f), baseline, line, m_theme.Get("muted"));
    }
}

// A picture drawn from attributes, in this order: a panel (fill, border,
// inner shadow), an icon or the logo, a one-line label, a gloss over the
// top half, and a hole cut through everything.
bool ElementPainter::DrawnImage(LineReader& r, Canvas& canvas, const PixelRect& rect)
{
    const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
    const float radius = float(r.AttrNumber("radius", 0, 0, 200));
    const std::string fillText = r.Attr("fill");
    const std::string borderText = r.Attr("border");
    const float borderWidth = float(r.AttrNumber("borderwidth", 1, 0.5, 20));
    const int inner = r.AttrInt("inner", 0, 0, 40);
    const std::string icon = r.Attr("icon");
    // Without iconsize the icon is as large as the shorter side of the area allows.
    const float iconSize = float(r.AttrNumber("iconsize", std::min(rect.Width(), rect.Height()), 4, 1024));
    const float logo = float(r.AttrNumber("logo", 0, 0, 1024));
    const std::string colorText = r.Attr("color", "ink");
    const std::string label = r.Attr("label");
    const std::string fontName = r.Attr("font", "label");
    const std::string align = r.Attr("align", "center");
    const int tracking = r.AttrInt("tracking", 0, -5, 40);
    const double gloss = r.AttrNumber("gloss", 0, 0, 1);
    // The empty default stands for no hole, which the size test at the end relies on.
    const PixelRect hole = r.AttrRect("hole", PixelRect{});
    Paint fill, color;
    Color border;
    // The r.Ok() in these tests keeps the first error: once a read has failed, later checks add no
    // message of their own.
    if (r.Ok() && !fillText.empty() && !m_theme.ParsePaint(fillText, l, t, rr, b, fill))
        return r.Fail("bad fill '" + fillText + "'");
    if (r.Ok() && !borderText.empty() && !m_theme.ParseColor(borderText, border))
        return r.Fail("bad border colour '" + borderText + "'");
    // Parsed even when neither icon nor label is given, so a bad colour is refused in any case.
    if (r.Ok() && !m_theme.ParsePaint(colorText, l, t, rr, b, color))
        return r.Fail("bad color '" + colorText + "'");
    if (r.Ok() && !icon.empty() && !IconPainter::IsKnown(icon))
        return r.Fail("unknown icon '" + icon + "'");
    // A missing font is an error only when there is a label, so the pointer may be null from here
    // on and is used only inside the label block.
    ArtFont* font = m_theme.Font(fontName);
    if (r.Ok() && !label.empty() && !font)
        return r.Fail("unknown font '" + fontName + "'");
    if (r.Ok() && align != "left" && align != "center" && align != "right")
        return r.Fail("align must be left, center or right");
    if (!r.CheckAllUsed())
        return false;
    const Shape panel = Shape::RoundRect(l, t, rr, b, radius);
    if (!fillText.empty())
        canvas.Fill(panel, fill);
    // The inner shadow has to follow the fill, which would cover it, and precede the border, which
    // is to stay unshaded.
    if (inner)
        canvas.InnerShadow(panel, 0, 1, inner, m_theme.Get("shadow").WithAlpha(0.35f));
    // Shrinking by half the width keeps the border inside the panel: at width 4 it covers the
    // outermost 4 pixels.
    if (!borderText.empty())
        canvas.Fill(panel.Grown(-borderWidth / 2).Stroked(borderWidth), border);
    const float cx = (l + rr) / 2, cy = (t + b) / 2;
    if (!icon.empty())
        m_icons.Draw(canvas, icon, cx, cy, iconSize, color);
    if (logo > 0)
        m_icons.DrawLogo(canvas, cx, cy, logo, true);
    if (!label.empty()) {
        const int width = font->Measure(label, tracking);
        // In an area from 0 to 100 a label 41 wide starts at 4 for left, at 55 for right, and at
        // 29.5 rounded to 30 for center.
        const int x = align == "left"    ? rect.left + 4
                      : align == "right" ? rect.right - 4 - width
                                         : int(std::lround(cx - width / 2.0f));
        font->Draw(canvas, x, int(std::lround(cy + font->CapHeight() / 2.0f)), label, color, tracking);
    }
    if (gloss > 0) {
        const Color white = m_theme.Get("white");
        // The white fades from the gloss value at the top edge to nothing at the middle, so no
        // line shows where it ends. Clipping to the panel leaves rounded corners clear.
        canvas.Fill(Shape::Rect(l, t, rr, (t + b) / 2).Intersected(panel),
                    Paint::Vertical(t, (t + b) / 2, white.WithAlpha(float(gloss)), white.WithAlpha(0)));
    }
    // Comes last because a mask affects only what is already on the canvas. That includes a veil
    // StaticImage laid down before, so the hole opens it too.
    if (hole.Width() > 0 && hole.Height() > 0) {
        Shape cut = Shape::Rect(float(hole.left), float(hole.top), float(hole.right), float(hole.bottom));
        canvas.Mask(Shape::Rect(l, t, rr, b).Without(cut));
    }
    return true;
}
