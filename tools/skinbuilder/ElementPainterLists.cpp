/*
 * Paints one list box as a full-size image per state, records the images under the box's folder
 * and adds a preview layer. Attributes are read and checked before painting starts, so a bad line
 * fails before an image is recorded. Canvases and shapes share window coordinates, which lets the
 * preview copy its selected row straight out of the selected image. A failure while recording
 * returns false at once and takes nothing back here.
 */
#include "tools/skinbuilder/ElementPainter.h"

#include <algorithm>
#include <cmath>

// List boxes: the frame, the item states and the selection foregrounds.

bool ElementPainter::ListBox(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Lists", folder))
        return false;
    PixelRect area = r.Rect(1);
    const int rowHeight = r.AttrInt("rows", 16, 4, 200);
    const int rowOffset = r.AttrInt("rowoffset", 2, 0, 100);
    const std::string sample = r.Attr("sample");
    std::vector<int> textOffset = r.AttrInts("textoffset", 2, 0, 100);
    const std::string fontName = r.Attr("font", "label");
    // Skipped after an earlier failure, so that one stays the failure reported. The font must
    // exist even when there is no sample.
    if (r.Ok() && !m_theme.Font(fontName))
        return r.Fail("unknown font '" + fontName + "'");
    if (!r.CheckAllUsed())
        return false;
    const float l = float(area.left), t = float(area.top), rr = float(area.right), b = float(area.bottom);
    Shape box = Shape::Rect(l, t, rr, b);
    auto filled = [&](const ::Paint& paint) {
        Canvas canvas(area.left, area.top, area.right, area.bottom);
        canvas.Fill(box, paint);
        return canvas;
    };
    const Color white = m_theme.Get("white");
    Canvas normal = filled(Paint::Vertical(t, b, white, m_theme.Get("paperLight")));
    Canvas highlighted = filled(white);
    Canvas working = filled(white);
    working.Fill(Shape::Rect(l, t, l + 2, b), m_theme.Get("accent").WithAlpha(0.5f));
    // Selected rows take their band from the same rows of this image: one band
    // per row, lit on top.
    Canvas selected(area.left, area.top, area.right, area.bottom);
    const Color accent = m_theme.Get("accent");
    // Starting one row early fills the strip above the first row. With top 10, offset 2 and height
    // 16 the bands start at -4, 12 and 28, and clipping leaves rows 10 and 11 of the first. The
    // gradient spans the unclipped band, so a cut band keeps its shading.
    for (int y = area.top + rowOffset - rowHeight; y < area.bottom; y += rowHeight) {
        Shape band = Shape::Rect(l, float(y), rr, float(y + rowHeight)).Intersected(box);
        selected.Fill(band,
                      Paint::Vertical(float(y), float(y + rowHeight), accent.Lighter(0.08f), accent.Lighter(-0.06f)));
        selected.Fill(Shape::Rect(l, float(y), rr, float(y + 1)).Intersected(box), white.WithAlpha(0.18f));
    }
    const struct {
        const char* key;
        const Canvas& image;
    } images[] = {{"Background_Normal", normal},
                  {"Background_Highlighted", highlighted},
                  {"Background_Working", working},
                  {"Background_Selected", selected}};
    for (const auto& image : images) {
        if (!Image(folder + ">" + image.key, image.image, area))
            return false;
    }
    // Foregrounds are flat colour over the whole area, in the same ink and white the preview uses
    // for plain and selected text.
    if (!Image(folder + ">Foreground_Normal", filled(m_theme.Get("ink")), area) ||
        !Image(folder + ">Foreground_Selected", filled(white), area))
        return false;
    RectRecords(folder, area);
    art.interactive.push_back(area);
    Canvas preview = filled(white);
    if (!sample.empty()) {
        ArtFont* font = m_theme.Font(fontName);
        int tx = textOffset.empty() ? 6 : textOffset[0], ty = textOffset.empty() ? rowOffset : textOffset[1];
        int row = 0;
        for (const std::string& item : LineReader::Split(sample, '|')) {
            int y = area.top + ty + row * rowHeight;
            // A row that starts inside the box is drawn even if it ends below it; later items are
            // dropped.
            if (y >= area.bottom)
                break;
            Color text = m_theme.Get("ink");
            if (row == 0) {
                Canvas band = selected;
                // One row high and shortened at the bottom edge, so only the first item's row is
                // copied from the selected image.
                Canvas cut(area.left, y, area.right, std::min(area.bottom, y + rowHeight));
                cut.CopyFrom(band);
                preview.Draw(cut);
                text = white;
            }
            font->Draw(preview, area.left + tx, y + font->Ascent(), item, text);
            ++row;
        }
    }
    art.previewLayers.push_back(std::move(preview));
    return true;
}
