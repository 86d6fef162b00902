/*
 * Paints progress bars and rulers, which both check their arguments and folder, read attributes,
 * refuse leftovers and only then draw and record. A progress bar is stored as its completely
 * filled picture plus a map with one byte per pixel that gives the order of revealing. A ruler is
 * stored as a plain plane of colour and marked as interactive; it adds no preview layer.
 */
#include "tools/skinbuilder/ElementPainter.h"

#include <algorithm>
#include <cmath>

// Progress bars and rulers.

bool ElementPainter::Progress(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Progresses", folder))
        return false;
    PixelRect rect = r.Rect(1);
    const std::string from = r.Attr("from", "left");
    if (from != "left" && from != "right" && from != "center")
        return r.Fail("from must be left, right or center");
    const bool lcd = r.Attr("look", "paper") == "lcd";
    if (r.Ok() && lcd && !m_theme.HasColor("lcdInk"))
        return r.Fail("look=lcd needs the colour lcdInk in the palette");
    if (!r.CheckAllUsed())
        return false;
    const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
    Canvas bar(rect.left, rect.top, rect.right, rect.bottom);
    if (lcd) {
        // A display's bar: ink blocks with gaps, as its segments would show.
        const Color ink = m_theme.Get("lcdInk");
        // Blocks are 7 wide and start 9 apart, and the last is cut at the right edge: a bar from 0
        // to 20 gets 0-7, 9-16 and 18-20.
        for (float x = l; x < rr; x += 9)
            bar.Fill(Shape::Rect(x, t, std::min(x + 7, rr), b), ink.WithAlpha(0.85f));
    } else {
        Shape pill = Shape::RoundRect(l, t, rr, b, (b - t) / 2);
        bar.Fill(pill, Paint::Vertical(t, b, m_theme.Get("accentLight"), m_theme.Get("accent")));
        // Moving the outline in by half its width keeps the whole stroke inside the pill.
        bar.Fill(pill.Grown(-0.5f).Stroked(1), m_theme.Get("accentDark"));
    }
    if (!Image(folder + ">Normal", bar, rect))
        return false;
    std::vector<uint8_t> order;
    const int w = rect.Width();
    for (int y = 0; y < rect.Height(); ++y) {
        for (int x = 0; x < w; ++x) {
            // Runs from 0 at the left to 1 at the right; a width of 1 would divide by zero and
            // gets 0. At width 5 the row is 0, 64, 128, 191, 255 from the left, the reverse from
            // the right, and 255, 128, 0, 128, 255 from the center.
            double t01 = w > 1 ? double(x) / (w - 1) : 0;
            if (from == "right")
                t01 = 1 - t01;
            else if (from == "center")
                t01 = std::abs(2 * t01 - 1);
            order.push_back(uint8_t(std::lround(t01 * 255)));
        }
    }
    if (!m_records.AddImage(folder + ">Data", rect.left, rect.top, rect.right, rect.bottom, order))
        return r.Fail("cannot compress the reveal map");
    // The bar is moved away here, so it has to be recorded before this.
    art.previewLayers.push_back(std::move(bar));
    return true;
}

bool ElementPainter::Ruler(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Static Images", folder))
        return false;
    PixelRect rect = r.Rect(1);
    std::string colorText = r.Attr("color", "ink");
    Color color;
    if (r.Ok() && !m_theme.ParseColor(colorText, color))
        return r.Fail("bad color '" + colorText + "'");
    if (!r.CheckAllUsed())
        return false;
    // The ruler redraws the alpha; the colour planes give its marks' colour.
    Canvas canvas(rect.left, rect.top, rect.right, rect.bottom);
    // Forcing the alpha to 1 drops any transparency given in the colour.
    canvas.Fill(Shape::Rect(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)),
                color.WithAlpha(1));
    art.interactive.push_back(rect);
    return Image(folder + ">Normal", canvas, rect);
}
