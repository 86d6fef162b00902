/*
 * Turns one description line per element into skin records and, where wanted, into layers of a
 * preview picture. PaintElement hands the line to Dispatch, which picks the painter by keyword;
 * NamedRect shows the usual path: check the arguments, claim a record folder, read the attributes,
 * then write the records under that folder. DrawBackground is a separate step that paints edit
 * frames into the window's base canvas. Failures return false and leave their message in the
 * shared error string.
 */
#include "tools/skinbuilder/ElementPainter.h"

#include <algorithm>

namespace {

// The null pointer ends the list for IsOneOf. A keyword added here also needs a branch in
// Dispatch, or its lines are recognized and then refused as unknown.
const char* const kElements[] = {"button",    "check", "radio",    "edit",  "statictext", "staticimage", "slider",
                                 "scrollbar", "list",  "progress", "ruler", "rect",       nullptr};

}  // namespace

ElementPainter::ElementPainter(const SkinTheme& theme, SkinRecords& records, std::string& error)
    : m_theme(theme), m_records(records), m_error(error), m_look(theme), m_icons(theme)
{}

bool ElementPainter::IsElement(const std::string& keyword)
{
    return LineReader::IsOneOf(keyword, kElements);
}

// A path with a leading slash is taken as it stands; any other is looked up below m_folder. Each
// resolved path is also noted in m_inputs when a list is set.
std::string ElementPainter::Resolve(const std::string& file)
{
    std::string path = !file.empty() && file[0] == '/' ? file : m_folder + "/" + file;
    if (m_inputs)
        m_inputs->push_back(path);
    return path;
}

bool ElementPainter::Folder(LineReader& r, WindowArt& art, const char* kind, std::string& out)
{
    std::string name = r.Text(0);
    if (!r.Ok())
        return false;
    // '>' separates the levels of a record path, so a name that contains it would create extra
    // levels.
    if (name.empty() || name.find('>') != std::string::npos)
        return r.Fail("'" + name + "' is not a usable element name");
    out = std::string("UIResources>") + kind + ">" + name;
    // The kind is part of the key, so a button and a rectangle may share a name while two
    // rectangles may not. The set catches repeats within this window, the records those from other
    // windows.
    if (!art.elements.insert(out).second)
        return r.Fail("'" + name + "' is defined twice");
    if (m_records.Has(out))
        return r.Fail("'" + name + "' is already defined by another window");
    m_records.AddFolder(out);
    return true;
}

bool ElementPainter::Image(const std::string& path, const Canvas& canvas, const PixelRect& rect)
{
    if (m_records.AddImage(path, rect.left, rect.top, rect.right, rect.bottom,
                           canvas.Planes(rect.left, rect.top, rect.right, rect.bottom)))
        return true;
    m_error = "cannot compress " + path;
    return false;
}

// Writes a single plane with one byte per pixel, row by row, where Image writes four planes.
// Coverage is cut hard at one half: 0.5 gives 255 and 0.49 gives 0.
bool ElementPainter::Mask(const std::string& path, const Shape& shape, const PixelRect& rect)
{
    std::vector<uint8_t> plane;
    plane.reserve(size_t(rect.Width()) * rect.Height());
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            plane.push_back(shape.Coverage(x, y) >= 0.5f ? 255 : 0);
    if (m_records.AddImage(path, rect.left, rect.top, rect.right, rect.bottom, plane))
        return true;
    m_error = "cannot compress " + path;
    return false;
}

// Records hold 16-bit values, so window coordinates must lie within -32768 to 32767 to survive the
// casts.
void ElementPainter::RectRecords(const std::string& folder, const PixelRect& rect)
{
    m_records.AddShort(folder + ">Rect Left", int16_t(rect.left));
    m_records.AddShort(folder + ">Rect Top", int16_t(rect.top));
    m_records.AddShort(folder + ">Rect Right", int16_t(rect.right));
    m_records.AddShort(folder + ">Rect Bottom", int16_t(rect.bottom));
}

bool ElementPainter::DrawBackground(const DescriptionLine& line, WindowArt& art)
{
    if (line.keyword != "edit")
        return true;
    std::string error;
    LineReader r(line, error);
    PixelRect rect = r.Rect(1);
    bool frame = r.AttrFlag("frame", true);
    if (!r.Ok()) {
        m_error = error;
        return false;
    }
    if (!frame)
        return true;
    // The frame lies one pixel outside the element's rectangle and so leaves the rectangle itself
    // to the content. The fills go from back to front: a light rim, the field, then the border,
    // which the field would partly cover if drawn earlier.
    Shape outer = Shape::RoundRect(rect.left - 1.0f, rect.top - 1.0f, rect.right + 1.0f, rect.bottom + 1.0f, 2);
    art.base.Fill(outer.Grown(1), m_theme.Get("white").WithAlpha(0.55f));
    art.base.Fill(outer, m_editFill);
    art.base.Fill(outer.Grown(-0.5f).Stroked(1), m_theme.Get("wellBorder"));
    return true;
}

bool ElementPainter::PaintElement(const DescriptionLine& line, WindowArt& art)
{
    LineReader r(line, m_error);
    // preview=0 keeps an element out of the preview (a variant the programs do not use).
    const bool preview = r.AttrFlag("preview", true);
    // Painters append their preview layers at the end, so cutting the list back to this length
    // drops just this element's layers. With 4 layers before and 6 after, preview=0 returns to 4,
    // while the records that were written stay.
    const size_t layers = art.previewLayers.size();
    bool ok = Dispatch(r, art);
    if (ok && !preview)
        art.previewLayers.resize(layers);
    return ok;
}

bool ElementPainter::Dispatch(LineReader& r, WindowArt& art)
{
    const std::string k = r.Keyword();
    if (k == "button")
        return Button(r, art);
    if (k == "check")
        return CheckBox(r, art);
    if (k == "radio")
        return RadioButton(r, art);
    if (k == "edit")
        return Edit(r, art);
    if (k == "statictext")
        return StaticText(r, art);
    if (k == "staticimage")
        return StaticImage(r, art);
    if (k == "slider")
        return Slider(r, art);
    if (k == "scrollbar")
        return ScrollBar(r, art);
    if (k == "list")
        return ListBox(r, art);
    if (k == "progress")
        return Progress(r, art);
    if (k == "ruler")
        return Ruler(r, art);
    if (k == "rect")
        return NamedRect(r, art);
    return r.Fail("unknown element");
}

bool ElementPainter::NamedRect(LineReader& r, WindowArt& art)
{
    std::string folder;
    // The five arguments are the name and the four edges. Folder registers the name at once, so a
    // later error in the line leaves the folder in the records.
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Rects", folder))
        return false;
    PixelRect rect = r.Rect(1);
    const std::string sample = r.Attr("sample");
    if (r.Ok() && !sample.empty() && sample != "checker" && sample != "thumb")
        return r.Fail("sample must be checker or thumb");
    // Has to come after the last attribute is read, since an attribute nobody has asked for yet
    // would count as unused.
    if (!r.CheckAllUsed())
        return false;
    // What the programs draw there, for previews: a checkerboard or a framed thumbnail field.
    if (!sample.empty()) {
        const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
        Canvas canvas(rect.left, rect.top, rect.right, rect.bottom);
        canvas.Fill(Shape::Rect(l, t, rr, b),
                    sample == "thumb" ? Color::FromBytes(0xE6, 0xDD, 0xC2) : Color{1, 1, 1, 1});
        if (sample == "checker") {
            // Every second row of squares starts 8 pixels further right: offset 0 for the first
            // row, 8 for the second, 0 again for the third. Squares that stick out at the right or
            // bottom are clipped by the canvas, which is exactly as large as the rectangle.
            for (int y = rect.top; y < rect.bottom; y += 8)
                for (int x = rect.left + ((y - rect.top) / 8 % 2) * 8; x < rect.right; x += 16)
                    canvas.Fill(Shape::Rect(float(x), float(y), float(x + 8), float(y + 8)),
                                Color::FromBytes(0xCC, 0xCC, 0xCC));
        } else {
            canvas.Fill(Shape::Rect(l + 4, t + 4, rr - 4, b - 4).Stroked(1), Color{0, 0, 0, 1});
        }
        // The sample goes into the preview only; the records get nothing but the four edges.
        art.previewLayers.push_back(std::move(canvas));
    }
    RectRecords(folder, rect);
    return true;
}
