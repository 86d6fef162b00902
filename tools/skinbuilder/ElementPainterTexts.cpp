/*
 * Handles edits and static texts. An edit records just its rectangle and draws its fill and sample
 * in the preview. A static text records a painted rectangle as its image, and its sample is then
 * cut out of that same canvas by CutText. Because the cut overwrites the canvas, the image has to
 * be recorded first.
 */
#include "tools/skinbuilder/ElementPainter.h"

#include <algorithm>
#include <cmath>

// Edits and static texts.

bool ElementPainter::Edit(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Edits", folder))
        return false;
    PixelRect rect = r.Rect(1);
    // The value is not needed here; reading it marks the attribute as used for CheckAllUsed.
    r.AttrFlag("frame", true);
    std::string sample = r.Attr("sample");
    std::string fontName = r.Attr("font", "Edit Font");
    // May be null as long as there is no sample, since the font is used for the sample alone.
    ArtFont* font = m_theme.Font(fontName);
    if (r.Ok() && !sample.empty() && !font)
        return r.Fail("unknown font '" + fontName + "' for the sample");
    if (!r.CheckAllUsed())
        return false;
    RectRecords(folder, rect);
    art.interactive.push_back(rect);
    Canvas preview(rect.left, rect.top, rect.right, rect.bottom);
    preview.Fill(Shape::Rect(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)), m_editFill);
    if (!sample.empty()) {
        // Centres the capitals, not the whole line: top 10, bottom 30 and cap height 8 give
        // baseline 24, with 6 pixels above and below.
        int baseline = (rect.top + rect.bottom + font->CapHeight()) / 2;
        font->Draw(preview, rect.left + 4, baseline, sample, m_editText);
    }
    art.previewLayers.push_back(std::move(preview));
    return true;
}

// Replaces the canvas with its own colours seen through the text. The font must exist, which
// StaticText checks beforehand.
void ElementPainter::CutText(Canvas& canvas, const std::string& fontName, int x, int top, const std::string& text)
{
    // A static text keeps its image's colours and takes its alpha from the glyphs.
    ArtFont* font = m_theme.Font(fontName);
    // Has the same bounds as the canvas so that pixels can be matched one to one; just the alpha
    // of the black glyphs is read.
    Canvas glyphs(canvas.Left(), canvas.Top(), canvas.Right(), canvas.Bottom());
    int lineTop = top;
    for (const std::string& line : LineReader::Split(text, '\n')) {
        font->Draw(glyphs, x, lineTop + font->Ascent(), line, Color{0, 0, 0, 1});
        // Lines are 15 pixels apart whatever the font.
        lineTop += 15;
    }
    Canvas cut(canvas.Left(), canvas.Top(), canvas.Right(), canvas.Bottom());
    for (int y = canvas.Top(); y < canvas.Bottom(); ++y) {
        for (int px = canvas.Left(); px < canvas.Right(); ++px) {
            float alpha = glyphs.PixelAt(px, y).a;
            // The image's own alpha is replaced by 1, so coverage comes from the glyph alone.
            // Pixels without a glyph stay transparent.
            if (alpha > 0)
                cut.Blend(px, y, canvas.PixelAt(px, y).WithAlpha(1), alpha);
        }
    }
    canvas = std::move(cut);
}

bool ElementPainter::StaticText(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Static Texts", folder))
        return false;
    PixelRect rect = r.Rect(1);
    const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
    ::Paint paint, disabled;
    std::string colorText = r.Attr("color", "ink");
    std::string disabledText = r.Attr("disabledcolor");
    // The rectangle goes along with the text so that the paint can be laid out over it.
    if (r.Ok() && !m_theme.ParsePaint(colorText, l, t, rr, b, paint))
        return r.Fail("bad color '" + colorText + "'");
    if (r.Ok() && !disabledText.empty() && !m_theme.ParsePaint(disabledText, l, t, rr, b, disabled))
        return r.Fail("bad disabledcolor '" + disabledText + "'");
    std::string sample = r.Attr("sample");
    std::string fontName = r.Attr("font", "label");
    std::vector<int> margin = r.AttrInts("margin", 2, -100, 100);
    if (r.Ok() && !m_theme.Font(fontName))
        return r.Fail("unknown font '" + fontName + "'");
    if (!r.CheckAllUsed())
        return false;
    Shape box = Shape::Rect(l, t, rr, b);
    Canvas normal(rect.left, rect.top, rect.right, rect.bottom);
    normal.Fill(box, paint);
    if (!Image(folder + ">Normal", normal, rect))
        return false;
    // Without disabledcolor no disabled image is recorded.
    if (!disabledText.empty()) {
        Canvas faded(rect.left, rect.top, rect.right, rect.bottom);
        faded.Fill(box, disabled);
        if (!Image(folder + ">Disabled", faded, rect))
            return false;
    }
    if (!sample.empty()) {
        int mx = margin.empty() ? 0 : margin[0], my = margin.empty() ? 0 : margin[1];
        // The normal image is already recorded, so it can be cut and then moved into the preview.
        CutText(normal, fontName, rect.left + mx, rect.top + my, sample);
        art.previewLayers.push_back(std::move(normal));
    }
    return true;
}
