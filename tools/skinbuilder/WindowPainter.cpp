/*
 * Paints one window from its description block and stores the results as image records.
 * PaintWindow starts a fresh m_art and goes through the lines twice, first for decorations and
 * element backgrounds, then for the elements themselves. It flattens base and ghost into the
 * background, and from that come the caption images, the drag mask and the preview. A failure
 * leaves its message in m_error and ends the window with false; records added up to then are not
 * taken back.
 */
#include "tools/skinbuilder/WindowPainter.h"

#include <algorithm>
#include <cmath>

#include "tools/skinbuilder/PngFile.h"

namespace {

// IsOneOf is given no length, so the closing nullptr marks the end. A keyword added here also
// needs a branch in Decorate, or it ends in the "unknown statement" failure there.
const char* const kDecorations[] = {"fill", "band",   "box",  "panel", "well",  "line",
                                    "text", "header", "icon", "logo",  "image", nullptr};

}  // namespace

WindowPainter::WindowPainter(const SkinTheme& theme, SkinRecords& records, ElementPainter& elements, std::string& error)
    : m_theme(theme), m_records(records), m_elements(elements), m_error(error), m_icons(theme)
{}

bool WindowPainter::IsDecoration(const std::string& keyword)
{
    return LineReader::IsOneOf(keyword, kDecorations);
}

// Built anew at each call from m_art and m_radius, so it is right only after PaintWindow has read
// the head line. The window fill, bands, edge, masks and drag area all use it and so agree on the
// corners.
Shape WindowPainter::Outline() const
{
    return Shape::RoundRect(0, 0, float(m_art.width), float(m_art.height), m_radius);
}

// A path starting with '/' is used as given; others are put under m_folder, so "a.png" in folder
// "art" becomes "art/a.png". When m_inputs is set the path is noted before the file is opened, so
// a file that cannot be read is listed too, and one used twice is listed twice.
std::string WindowPainter::Resolve(const std::string& file)
{
    std::string path = !file.empty() && file[0] == '/' ? file : m_folder + "/" + file;
    if (m_inputs)
        m_inputs->push_back(path);
    return path;
}

// Each branch reads and checks its whole line before it touches the canvas, so a line that fails
// leaves m_art.base as it was. CheckAllUsed has to follow the last Attr call, or an attribute not
// yet read would count as unknown.
bool WindowPainter::Decorate(const DescriptionLine& line)
{
    LineReader r(line, m_error);
    Canvas& c = m_art.base;
    const std::string& k = line.keyword;
    // The rectangle is the area the paint is laid over, so that a gradient can span the shape
    // being filled. Failures are reported here, and callers only return false.
    auto paintOf = [&](const std::string& text, float l, float t, float rr, float b, Paint& out) {
        if (m_theme.ParsePaint(text, l, t, rr, b, out))
            return true;
        return r.Fail("bad colour or paint '" + text + "'");
    };
    if (k == "fill") {
        Paint paint;
        // The order of the tests matters: Text(0) is read only once ExpectArgs has confirmed there
        // is an argument.
        if (!r.ExpectArgs(1, 1) || !paintOf(r.Text(0), 0, 0, float(m_art.width), float(m_art.height), paint) ||
            !r.CheckAllUsed())
            return false;
        c.Fill(Outline(), paint);
        return true;
    }
    if (k == "band") {
        if (!r.ExpectArgs(3, 3))
            return false;
        int top = r.Int(0, 0, m_art.height), bottom = r.Int(1, 0, m_art.height);
        std::string lineText = r.Attr("line");
        std::string at = r.Attr("at", "bottom");
        Paint paint;
        Color lineColor;
        if (!r.Ok() || !paintOf(r.Text(2), 0, float(top), float(m_art.width), float(bottom), paint))
            return false;
        if (!lineText.empty() && !m_theme.ParseColor(lineText, lineColor))
            return r.Fail("bad line colour '" + lineText + "'");
        if (at != "top" && at != "bottom")
            return r.Fail("at must be top or bottom");
        if (!r.CheckAllUsed())
            return false;
        // `bottom` is exclusive, so equal values would cover no row at all.
        if (bottom <= top)
            return r.Fail("the band is empty");
        Shape band = Shape::Rect(0, float(top), float(m_art.width), float(bottom)).Intersected(Outline());
        c.Fill(band, paint);
        if (!lineText.empty()) {
            // The line lies inside the band. For a band from 0 to 40 the default puts it on row
            // 39, and at=top on row 0.
            float y = at == "top" ? float(top) : float(bottom - 1);
            c.Fill(Shape::Rect(0, y, float(m_art.width), y + 1).Intersected(Outline()), lineColor);
        }
        return true;
    }
    // One branch serves three keywords that differ mainly in their defaults. A panel is a raised
    // sheet with fill, border and shadow, a well is sunk with an inner shadow, and a box without
    // attributes draws nothing.
    if (k == "box" || k == "panel" || k == "well") {
        if (!r.ExpectArgs(4, 4))
            return false;
        PixelRect rect = r.Rect(0);
        const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
        const float radius = float(r.AttrNumber("radius", k == "panel" ? 6 : k == "well" ? 3 : 0, 0, 200));
        std::string fillText = r.Attr("fill", k == "panel" ? "paperLight" : k == "well" ? "well" : "");
        std::string borderText = r.Attr("border", k == "panel" ? "faceBorder@0.7" : k == "well" ? "wellBorder" : "");
        const int shadow = r.AttrInt("shadow", k == "panel" ? 2 : 0, 0, 40);
        const int inner = r.AttrInt("inner", k == "well" ? 2 : 0, 0, 40);
        Paint fill;
        Color border;
        // An empty text means the part is absent: it is neither parsed here nor painted below. The
        // same holds for the border.
        if (!r.Ok() || (!fillText.empty() && !paintOf(fillText, l, t, rr, b, fill)))
            return false;
        if (!borderText.empty() && !m_theme.ParseColor(borderText, border))
            return r.Fail("bad border colour '" + borderText + "'");
        if (!r.CheckAllUsed())
            return false;
        Shape shape = Shape::RoundRect(l, t, rr, b, radius);
        // From here the order is the stacking order: outer shadow, rim, fill, inner shadow,
        // border. The inner shadow would vanish under the fill if it came earlier.
        if (shadow)
            c.DropShadow(shape, 0, 1, shadow, m_theme.Get("shadow").WithAlpha(0.14f));
        // A light shape one pixel larger than the well. An opaque fill then covers all of it but a
        // thin rim, which makes the well look cut into the surface.
        if (k == "well")
            c.Fill(shape.Grown(1), m_theme.Get("white").WithAlpha(0.6f));
        if (!fillText.empty())
            c.Fill(shape, fill);
        if (inner)
            c.InnerShadow(shape, 0, 1, inner, m_theme.Get("shadow").WithAlpha(0.25f));
        if (!borderText.empty())
            c.Fill(shape.Grown(-0.5f).Stroked(1), border);
        return true;
    }
    if (k == "line") {
        if (!r.ExpectArgs(4, 4))
            return false;
        float x0 = float(r.Int(0, 0, 32767)), y0 = float(r.Int(1, 0, 32767));
        float x1 = float(r.Int(2, 0, 32767)), y1 = float(r.Int(3, 0, 32767));
        std::string colorText = r.Attr("color", "faceBorder");
        const float width = float(r.AttrNumber("width", 1, 0.1, 50));
        Color color;
        if (r.Ok() && !m_theme.ParseColor(colorText, color))
            return r.Fail("bad colour '" + colorText + "'");
        if (!r.CheckAllUsed())
            return false;
        // Lines run along pixel centres; whole widths stay crisp.
        c.Fill(Shape::Capsule(x0 + 0.5f, y0 + 0.5f, x1 + 0.5f, y1 + 0.5f, width), color);
        return true;
    }
    if (k == "text" || k == "header") {
        // A header has one argument more, the right end of its rule, which moves the text from
        // argument 2 to 3.
        const bool header = k == "header";
        if (!r.ExpectArgs(header ? 4 : 3, header ? 4 : 3))
            return false;
        int x = r.Int(0, 0, 32767), y = r.Int(1, 0, 32767);
        int right = header ? r.Int(2, 0, 32767) : 0;
        std::string text = r.Text(header ? 3 : 2);
        std::string fontName = r.Attr("font", header ? "small" : "label");
        std::string colorText = r.Attr("color", header ? "accentDark" : "ink");
        std::string align = r.Attr("align", "left");
        const int tracking = r.AttrInt("tracking", header ? 1 : 0, -5, 20);
        Paint paint;
        if (!r.Ok())
            return false;
        ArtFont* font = m_theme.Font(fontName);
        if (!font)
            return r.Fail("unknown font '" + fontName + "'");
        // y is the baseline, so the paint runs from the top of the letters to the bottom of their
        // descenders. Its width is a fixed 200 pixels from x, whatever the text's length or
        // alignment.
        if (!paintOf(colorText, float(x), float(y - font->Ascent()), float(x + 200), float(y + font->Descent()), paint))
            return false;
        if (align != "left" && align != "center" && align != "right")
            return r.Fail("align must be left, center or right");
        if (!r.CheckAllUsed())
            return false;
        int width = font->Measure(text, tracking);
        // x is the left end, middle or right end of the text. With x = 100 and a width of 41 the
        // start is 100, 80 or 59.
        int start = align == "center" ? x - width / 2 : align == "right" ? x - width : x;
        font->Draw(c, start, y, text, paint, tracking);
        // The rule begins 6 pixels after the text and is left out when it would be shorter than 3.
        // With start 20 and width 60 it needs `right` to be at least 89, and then runs from 86 to
        // 89.
        if (header && right > start + width + 8) {
            // Half the cap height above the baseline, so the rule meets the middle of the
            // capitals. The added 0.5 puts the edges of both one-pixel strips on whole rows.
            float ly = float(y - font->CapHeight() / 2) + 0.5f;
            c.Fill(Shape::Rect(float(start + width + 6), ly - 0.5f, float(right), ly + 0.5f),
                   m_theme.Get("faceBorder").WithAlpha(0.7f));
            // The light row directly below the sand one makes the rule look engraved.
            c.Fill(Shape::Rect(float(start + width + 6), ly + 0.5f, float(right), ly + 1.5f),
                   m_theme.Get("white").WithAlpha(0.7f));
        }
        return true;
    }
    if (k == "icon") {
        if (!r.ExpectArgs(4, 4))
            return false;
        std::string name = r.Text(0);
        float cx = float(r.Number(1, 0, 32767)), cy = float(r.Number(2, 0, 32767)), size = float(r.Number(3, 1, 512));
        std::string colorText = r.Attr("color", "muted");
        Color color;
        // Name and colour are judged only while the line is still good. After an earlier error
        // these tests are skipped, and CheckAllUsed is relied on to return false.
        if (r.Ok() && !IconPainter::IsKnown(name))
            return r.Fail("unknown icon '" + name + "'");
        if (r.Ok() && !m_theme.ParseColor(colorText, color))
            return r.Fail("bad colour '" + colorText + "'");
        if (!r.CheckAllUsed())
            return false;
        m_icons.Draw(c, name, cx, cy, size, color);
        return true;
    }
    if (k == "logo") {
        if (!r.ExpectArgs(3, 3))
            return false;
        float cx = float(r.Number(0, 0, 32767)), cy = float(r.Number(1, 0, 32767)), size = float(r.Number(2, 4, 1024));
        if (!r.CheckAllUsed())
            return false;
        m_icons.DrawLogo(c, cx, cy, size, true);
        return true;
    }
    if (k == "image") {
        if (!r.ExpectArgs(3, 3))
            return false;
        int x = r.Int(0, 0, 32767), y = r.Int(1, 0, 32767);
        std::string file = r.Text(2);
        if (!r.CheckAllUsed())
            return false;
        Canvas picture;
        std::string error;
        // The position goes into the read and the picture carries it, which is why the Draw below
        // takes no coordinates.
        if (!PngFile::Read(Resolve(file), x, y, picture, error))
            return r.Fail(error);
        c.Draw(picture);
        return true;
    }
    return r.Fail("unknown statement");
}

// Stores the caption strip twice, for the active and the inactive window. `background` must be the
// finished, masked one, since each image starts as a copy of it.
bool WindowPainter::Caption(const DescriptionLine& line, const Canvas& background)
{
    LineReader r(line, m_error);
    if (!r.ExpectArgs(4, 4))
        return false;
    PixelRect rect = r.Rect(0);
    std::string title = r.Attr("title");
    std::string subtitle = r.Attr("subtitle");
    const bool logo = r.AttrFlag("logo", true);
    if (!r.CheckAllUsed())
        return false;
    if (rect.right > m_art.width || rect.bottom > m_art.height)
        return r.Fail("the caption reaches outside the window");
    ArtFont* titleFont = m_theme.Font("title");
    ArtFont* small = m_theme.Font("label");
    const std::string folder = "UIResources>Windows>" + m_art.name;
    // The active version comes first, but each pass starts from a new canvas, so nothing of it
    // shows in the inactive one.
    for (int active = 1; active >= 0; --active) {
        Canvas caption(rect.left, rect.top, rect.right, rect.bottom);
        // The canvas covers only the caption's rect yet keeps window coordinates, so the drawing
        // below needs no offset.
        caption.CopyFrom(background);
        const int cy = (rect.top + rect.bottom) / 2;
        // With rect.left = 0 the title starts at 14, or with the logo, centred at 24, it starts at
        // 42.
        int x = rect.left + 14;
        if (logo) {
            m_icons.DrawLogo(caption, float(x + 10), float(cy), 24, active != 0);
            x += 28;
        }
        if (!title.empty()) {
            Color color = active ? m_theme.Get("ink") : m_theme.Get("muted");
            int baseline = cy + titleFont->CapHeight() / 2;
            titleFont->Draw(caption, x, baseline, title, color);
            // The subtitle follows 7 pixels after the title and shares its baseline. It is drawn
            // only when there is a title.
            x += titleFont->Measure(title) + 7;
            if (!subtitle.empty())
                small->Draw(caption, x, baseline, subtitle, active ? m_theme.Get("muted") : m_theme.Get("faint"));
        }
        if (!m_records.AddImage(folder + (active ? ">Caption_Active" : ">Caption_Inactive"), rect.left, rect.top,
                                rect.right, rect.bottom, caption.Planes(rect.left, rect.top, rect.right, rect.bottom)))
            return r.Fail("cannot compress the caption");
        // Kept for the preview, which shows the window as active. The move empties `caption`, so
        // it must come after its planes have been stored.
        if (active)
            m_caption = std::move(caption);
    }
    return true;
}

// Builds a mask with one byte per pixel, row by row: 255 where the window can be dragged, 0
// elsewhere. It reads m_art.interactive, so the elements must have been painted before.
bool WindowPainter::DragArea(const DescriptionLine& line)
{
    LineReader r(line, m_error);
    if (!r.ExpectArgs(4, 4))
        return false;
    PixelRect rect = r.Rect(0);
    if (!r.CheckAllUsed())
        return false;
    // Controls must stay clickable: the window treats drag points as its caption.
    std::vector<uint8_t> mask;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            bool control = std::any_of(m_art.interactive.begin(), m_art.interactive.end(), [&](const PixelRect& c) {
                // Controls are widened by one pixel on each side: one from 10 to 30 blocks columns
                // 9 to 30.
                return x >= c.left - 1 && x < c.right + 1 && y >= c.top - 1 && y < c.bottom + 1;
            });
            // Pixels less than half covered by the window's outline, such as those in a rounded
            // corner, do not drag either.
            mask.push_back(control || Outline().Coverage(x, y) < 0.5f ? 0 : 255);
        }
    }
    if (!m_records.AddImage("UIResources>Windows>" + m_art.name + ">Drag_Area", rect.left, rect.top, rect.right,
                            rect.bottom, mask))
        return r.Fail("cannot compress the drag area");
    return true;
}

// The steps depend on each other: the head sets the size and radius that Outline needs, the
// caption needs the finished background, and the drag area needs the controls' rectangles.
bool WindowPainter::PaintWindow(const WindowBlock& block)
{
    LineReader head(block.head, m_error);
    if (!head.ExpectArgs(3, 3))
        return false;
    m_art = WindowArt{};
    m_art.name = head.Text(0);
    m_art.width = head.Int(1, 1, 4000);
    m_art.height = head.Int(2, 1, 4000);
    m_radius = float(head.AttrNumber("radius", 0, 0, 200));
    std::string edgeText = head.Attr("edge", "edge");
    Color edge;
    if (head.Ok() && !m_theme.ParseColor(edgeText, edge))
        return head.Fail("bad edge colour '" + edgeText + "'");
    if (!head.CheckAllUsed())
        return false;
    const std::string folder = "UIResources>Windows>" + m_art.name;
    // Checked before AddFolder, because afterwards the folder would exist for every window and the
    // test would always fail.
    if (m_records.Has(folder))
        return head.Fail("window '" + m_art.name + "' is defined twice");
    m_records.AddFolder(folder);
    m_art.base = Canvas(0, 0, m_art.width, m_art.height);
    m_art.ghost = Canvas(0, 0, m_art.width, m_art.height);
    // Without this a window that has no caption would show the previous window's caption in its
    // preview.
    m_caption = Canvas();

    const DescriptionLine* caption = nullptr;
    const DescriptionLine* drag = nullptr;
    for (const DescriptionLine& line : block.items) {
        if (line.keyword == "caption" || line.keyword == "drag") {
            // `slot` refers to one of the two pointers, so the test for a repeat and the
            // assignment serve both keywords. The lines are only remembered here, and their place
            // in the block does not matter.
            const DescriptionLine*& slot = line.keyword == "caption" ? caption : drag;
            if (slot) {
                LineReader r(line, m_error);
                return r.Fail("given twice");
            }
            slot = &line;
        } else if (IsDecoration(line.keyword)) {
            // Decorations and element backgrounds are drawn in the order of the lines, so later
            // ones lie over earlier ones.
            if (!Decorate(line))
                return false;
        } else if (ElementPainter::IsElement(line.keyword)) {
            if (!m_elements.DrawBackground(line, m_art))
                return false;
        } else {
            LineReader r(line, m_error);
            return r.Fail("unknown statement");
        }
    }
    // A second pass, so that by the time an element is painted m_art holds all decorations,
    // including those listed after it.
    for (const DescriptionLine& line : block.items) {
        if (ElementPainter::IsElement(line.keyword) && !m_elements.PaintElement(line, m_art))
            return false;
    }

    Canvas background(0, 0, m_art.width, m_art.height);
    background.Draw(m_art.base);
    // The ghost layer is merged only here and m_art.base stays free of it.
    background.Draw(m_art.ghost);
    // The edge lies on the outermost pixel inside the outline and goes over all decorations. The
    // mask that follows clears what reaches past the rounded corners.
    background.Fill(Outline().Grown(-0.5f).Stroked(1), edge);
    background.Mask(Outline());
    if (!m_records.AddImage(folder + ">Background", 0, 0, m_art.width, m_art.height,
                            background.Planes(0, 0, m_art.width, m_art.height))) {
        m_error = "cannot compress the background of " + m_art.name;
        return false;
    }
    if (caption && !Caption(*caption, background))
        return false;
    if (drag && !DragArea(*drag))
        return false;

    // Stacked from back to front: background, active caption, then the controls' layers in their
    // order. An earlier failure returns before this point and leaves the old preview in place.
    m_preview = Canvas(0, 0, m_art.width, m_art.height);
    m_preview.Draw(background);
    m_preview.Draw(m_caption);
    for (const Canvas& layer : m_art.previewLayers)
        m_preview.Draw(layer);
    // Masked again, because the caption and the layers were drawn after the background's own mask
    // and could reach into the corners.
    m_preview.Mask(Outline());
    return true;
}
