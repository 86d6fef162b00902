#include "tools/skinbuilder/ElementPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "tools/skinbuilder/PngFile.h"
#include "tools/skinbuilder/SliderTrack.h"

namespace {

const char* const kElements[] = {"button", "check", "radio",     "edit", "statictext", "staticimage", "slider",
                                 "scrollbar", "list", "progress", "ruler", "rect", nullptr};

std::vector<std::string> SplitList(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, separator))
        items.push_back(item);
    return items;
}

PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

PixelRect Around(const ShapeBox& box)
{
    return {int(std::floor(box.left)), int(std::floor(box.top)), int(std::ceil(box.right)), int(std::ceil(box.bottom))};
}

}  // namespace

ElementPainter::ElementPainter(const SkinTheme& theme, SkinRecords& records, std::string& error)
    : m_theme(theme), m_records(records), m_error(error), m_look(theme), m_icons(theme)
{
}

bool ElementPainter::IsElement(const std::string& keyword)
{
    return LineReader::IsOneOf(keyword, kElements);
}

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
    if (name.empty() || name.find('>') != std::string::npos)
        return r.Fail("'" + name + "' is not a usable element name");
    out = std::string("UIResources>") + kind + ">" + name;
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

bool ElementPainter::RectRecords(const std::string& folder, const PixelRect& rect)
{
    m_records.AddShort(folder + ">Rect Left", int16_t(rect.left));
    m_records.AddShort(folder + ">Rect Top", int16_t(rect.top));
    m_records.AddShort(folder + ">Rect Right", int16_t(rect.right));
    m_records.AddShort(folder + ">Rect Bottom", int16_t(rect.bottom));
    return true;
}

bool ElementPainter::ReadButtonLook(LineReader& r, ButtonStyle fallback, ButtonStyle& style, SegmentPart& part,
                                    ButtonContent& content)
{
    style = fallback;
    part = SegmentPart::kSingle;
    std::string styleText = r.Attr("style");
    if (!styleText.empty() && !WidgetLook::ParseStyle(styleText, style))
        return r.Fail("unknown style '" + styleText + "'");
    std::string partText = r.Attr("segment");
    if (!partText.empty() && !WidgetLook::ParseSegment(partText, part))
        return r.Fail("unknown segment part '" + partText + "'");
    content.label = r.Attr("label");
    content.icon = r.Attr("icon");
    content.font = r.Attr("font");
    content.iconSize = float(r.AttrNumber("iconsize", 0, 4, 64));
    if (!content.icon.empty() && !IconPainter::IsKnown(content.icon))
        return r.Fail("unknown icon '" + content.icon + "'");
    if (!content.font.empty() && !m_theme.Font(content.font))
        return r.Fail("unknown font '" + content.font + "'");
    if (WidgetLook::NeedsLcdColors(style) && (!m_theme.HasColor("lcd") || !m_theme.HasColor("lcdInk")))
        return r.Fail("style '" + styleText + "' needs the colours lcd and lcdInk in the palette");
    return r.Ok();
}

Canvas ElementPainter::Face(const PixelRect& rect, ButtonStyle style, SegmentPart part, VisualState state, bool on,
                            const ButtonContent& content)
{
    Canvas canvas(rect.left, rect.top, rect.right, rect.bottom);
    m_look.Draw(canvas, rect, style, part, state, on, content);
    return canvas;
}

bool ElementPainter::HitMask(LineReader& r, const std::string& folder, const PixelRect& rect, ButtonStyle style,
                             SegmentPart part, WindowArt& art)
{
    const bool custom = r.Has("hit");
    PixelRect hit = r.AttrRect("hit", rect);
    if (!r.CheckAllUsed())
        return false;
    Shape shape = m_look.FaceShape(rect, style, part).Grown(1);
    if (custom) {
        float l = float(hit.left), t = float(hit.top), rr = float(hit.right), b = float(hit.bottom);
        bool round = style == ButtonStyle::kTool || style == ButtonStyle::kClose;
        shape = round ? Shape::Ellipse((l + rr) / 2, (t + b) / 2, (rr - l) / 2, (b - t) / 2) : Shape::RoundRect(l, t, rr, b, 4);
    }
    art.interactive.push_back(hit);
    return Mask(folder + ">Data", shape, hit);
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

namespace {

const StateImage kButtonImages[] = {{"Normal", VisualState::kNormal, false},
                                    {"Highlighted", VisualState::kHighlighted, false},
                                    {"Pressed", VisualState::kPressed, false},
                                    {"Pressed Mouse Out", VisualState::kNormal, false},
                                    {"Disabled", VisualState::kDisabled, false}};
const StateImage kCheckImages[] = {{"Normal On", VisualState::kNormal, true},
                                   {"Normal Off", VisualState::kNormal, false},
                                   {"Disabled On", VisualState::kDisabled, true},
                                   {"Disabled Off", VisualState::kDisabled, false},
                                   {"Highlighted On", VisualState::kHighlighted, true},
                                   {"Highlighted Off", VisualState::kHighlighted, false},
                                   {"Pressed On", VisualState::kPressed, true},
                                   {"Pressed Off", VisualState::kPressed, false},
                                   {"Pressed Mouse Out On", VisualState::kNormal, true},
                                   {"Pressed Mouse Out Off", VisualState::kNormal, false}};
// A radio button's unselected states show the off plane.
const StateImage kRadioImages[] = {{"Normal On", VisualState::kNormal, true},
                                   {"Normal Off", VisualState::kNormal, false},
                                   {"Disabled On", VisualState::kDisabled, true},
                                   {"Disabled Off", VisualState::kDisabled, false},
                                   {"Highlighted", VisualState::kHighlighted, false},
                                   {"Pressed", VisualState::kPressed, false},
                                   {"Pressed Mouse Out", VisualState::kNormal, false}};

}  // namespace

bool ElementPainter::Button(LineReader& r, WindowArt& art)
{
    return FaceControl(r, art, {"Buttons", ButtonStyle::kPush, kButtonImages, std::size(kButtonImages)});
}

bool ElementPainter::CheckBox(LineReader& r, WindowArt& art)
{
    return FaceControl(r, art, {"Check Boxes", ButtonStyle::kSegment, kCheckImages, std::size(kCheckImages)});
}

bool ElementPainter::RadioButton(LineReader& r, WindowArt& art)
{
    return FaceControl(r, art, {"Radio Buttons", ButtonStyle::kSegment, kRadioImages, std::size(kRadioImages)});
}

bool ElementPainter::FaceControl(LineReader& r, WindowArt& art, const FaceKind& kind)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, kind.folder, folder))
        return false;
    PixelRect rect = r.Rect(1);
    ButtonStyle style;
    SegmentPart part;
    ButtonContent content;
    if (!ReadButtonLook(r, kind.style, style, part, content))
        return false;
    const bool button = kind.images == kButtonImages;
    const bool radio = kind.images == kRadioImages;
    // Any face may do without disabled images (it is then drawn faded, or
    // not at all); toggles show a sample plane in previews.
    const bool disabledImage = r.AttrFlag("disabled", true);
    const bool sampleOn = !button && r.AttrFlag("sample", false);
    if (radio && r.Ok() && !r.Has("group"))
        return r.Fail("needs group=1..255 (group 0 is every other control's)");
    const int group = radio ? r.AttrInt("group", 1, 1, 255) : 0;
    if (!HitMask(r, folder, rect, style, part, art))
        return false;
    for (size_t i = 0; i < kind.count; ++i) {
        const StateImage& image = kind.images[i];
        if (image.state == VisualState::kDisabled && !disabledImage)
            continue;
        if (!Image(folder + ">" + image.key, Face(rect, style, part, image.state, image.on, content), rect))
            return false;
    }
    if (radio)
        m_records.AddByte(folder + ">Group ID", uint8_t(group));
    art.previewLayers.push_back(Face(rect, style, part, VisualState::kNormal, sampleOn, content));
    return true;
}

bool ElementPainter::Edit(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Edits", folder))
        return false;
    PixelRect rect = r.Rect(1);
    r.AttrFlag("frame", true);
    std::string sample = r.Attr("sample");
    std::string fontName = r.Attr("font", "Edit Font");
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
        int baseline = (rect.top + rect.bottom + font->CapHeight()) / 2;
        font->Draw(preview, rect.left + 4, baseline, sample, m_editText);
    }
    art.previewLayers.push_back(std::move(preview));
    return true;
}

void ElementPainter::CutText(Canvas& canvas, const std::string& fontName, int x, int top, const std::string& text)
{
    // A static text keeps its image's colours and takes its alpha from the glyphs.
    ArtFont* font = m_theme.Font(fontName);
    Canvas glyphs(canvas.Left(), canvas.Top(), canvas.Right(), canvas.Bottom());
    int lineTop = top;
    for (const std::string& line : SplitList(text, '\n')) {
        font->Draw(glyphs, x, lineTop + font->Ascent(), line, Color{0, 0, 0, 1});
        lineTop += 15;
    }
    Canvas cut(canvas.Left(), canvas.Top(), canvas.Right(), canvas.Bottom());
    for (int y = canvas.Top(); y < canvas.Bottom(); ++y) {
        for (int px = canvas.Left(); px < canvas.Right(); ++px) {
            float alpha = glyphs.PixelAt(px, y).a;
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
    if (!disabledText.empty()) {
        Canvas faded(rect.left, rect.top, rect.right, rect.bottom);
        faded.Fill(box, disabled);
        if (!Image(folder + ">Disabled", faded, rect))
            return false;
    }
    if (!sample.empty()) {
        int mx = margin.empty() ? 0 : margin[0], my = margin.empty() ? 0 : margin[1];
        CutText(normal, fontName, rect.left + mx, rect.top + my, sample);
        art.previewLayers.push_back(std::move(normal));
    }
    return true;
}

// A piece of a landscape puzzle for the effect windows to work on: sky,
// sun, hills and a meadow on a raised jigsaw piece, so that colour, blur and
// bevel changes all show. Outside the piece stays clear.
void ElementPainter::DrawPiecePicture(Canvas& canvas, float l, float t, float r, float b)
{
    const float w = r - l, h = b - t;
    const float half = std::min(w, h) * 0.3f;
    const float cx = l + w * 0.47f, cy = t + h * 0.53f;
    Shape piece = IconPainter::PieceShape(cx, cy, half);
    const float top = cy - half * 1.8f, bottom = cy + half * 1.1f;
    canvas.DropShadow(piece, 1, 2, 3, m_theme.Get("shadow").WithAlpha(0.35f));
    canvas.Fill(piece, Paint::Vertical(top, cy + half * 0.2f, Color{0.20f, 0.45f, 0.85f, 1}, Color{0.75f, 0.88f, 0.98f, 1}));
    canvas.Fill(Shape::Circle(cx + half * 0.45f, cy - half * 0.45f, half * 0.28f).Intersected(piece),
                Paint::Radial(cx + half * 0.45f, cy - half * 0.45f, half * 0.3f, Color{1, 0.95f, 0.6f, 1},
                              Color{1, 0.7f, 0.15f, 1}));
    Shape far = Shape::Ellipse(cx - half * 0.6f, cy + half * 0.55f, half * 1.3f, half * 0.75f);
    canvas.Fill(far.Intersected(piece), Paint::Vertical(cy - half * 0.2f, bottom, Color{0.35f, 0.6f, 0.3f, 1},
                                                         Color{0.15f, 0.35f, 0.2f, 1}));
    Shape near = Shape::Ellipse(cx + half * 0.9f, cy + half * 1.25f, half * 1.6f, half * 0.85f);
    canvas.Fill(near.Intersected(piece), Paint::Vertical(cy + half * 0.3f, bottom, Color{0.95f, 0.75f, 0.25f, 1},
                                                          Color{0.75f, 0.3f, 0.12f, 1}));
    canvas.Fill(Shape::Circle(cx - half * 0.35f, cy + half * 0.62f, half * 0.12f).Intersected(piece),
                Color{0.85f, 0.1f, 0.2f, 1});
    canvas.Fill(piece.Grown(-0.5f).Stroked(1), m_theme.Get("shadow").WithAlpha(0.6f));
}

// A handle to drag: a light disc with the accent's ring.
void ElementPainter::DrawKnob(Canvas& canvas, float l, float t, float r, float b)
{
    const float cx = (l + r) / 2, cy = (t + b) / 2, radius = std::min(r - l, b - t) / 2 - 2;
    Shape disc = Shape::Circle(cx, cy, radius);
    canvas.DropShadow(disc, 0, 1, 2, m_theme.Get("shadow").WithAlpha(0.4f));
    canvas.Fill(disc, Paint::Vertical(cy - radius, cy + radius, m_theme.Get("white"), m_theme.Get("faceShade")));
    canvas.Fill(disc.Grown(-0.5f).Stroked(2), m_theme.Get("accent"));
    canvas.Fill(Shape::Circle(cx, cy, 2), m_theme.Get("accentDark"));
}

// A lit label (the accent's pill with its icon and text in white), or a
// frame over what lies beneath (its edge, a light line inside, the middle
// clear).
bool ElementPainter::PillOrFrame(LineReader& r, Canvas& normal, const PixelRect& rect)
{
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
        normal.Fill(Shape::RoundRect(l + 2, t + 1.5f, rr - 2, (t + b) / 2, (b - t) / 4), m_theme.Get("white").WithAlpha(0.18f));
        ArtFont* strong = m_theme.Font("strong");
        const float size = (b - t) * 0.62f;
        const int gap = icon.empty() ? 0 : int(size) + 6;
        const int width = strong->Measure(pill) + gap;
        const int x = int((l + rr - width) / 2);
        const float cy = (t + b) / 2;
        if (!icon.empty())
            m_icons.Draw(normal, icon, float(x) + size / 2, cy, size, m_theme.Get("white"));
        strong->Draw(normal, x + gap, int(cy + strong->CapHeight() / 2.0f), pill, m_theme.Get("white"));
    } else {
        Shape outer = Shape::Rect(l, t, rr, b);
        normal.Fill(outer.Without(Shape::Rect(l + 1, t + 1, rr - 1, b - 1)), frameColor);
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
    if (std::sscanf(cells.c_str(), "%dx%d", &columns, &rows) != 2 || columns < 1 || rows < 1 || columns > 64 ||
        rows > 64)
        return r.Fail("cells wants COLUMNSxROWS, got '" + cells + "'");
    if (!r.CheckAllUsed())
        return false;
    const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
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
        if (!r.CheckAllUsed())
            return false;
        Canvas loaded;
        std::string error;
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
        return false;
    }
    if (!Image(folder + ">Normal", normal, rect))
        return false;
    if (disabled) {
        Canvas faded(rect.left, rect.top, rect.right, rect.bottom);
        faded.Draw(normal, 0.4f);
        if (!Image(folder + ">Disabled", faded, rect))
            return false;
    }
    art.previewLayers.push_back(std::move(normal));
    return true;
}

void ElementPainter::Badge(Canvas& normal, const PixelRect& rect, const std::string& title, const std::string& text)
{
    // A card centred in the area; the rest of the area stays transparent.
    ArtFont* strong = m_theme.Font("strong");
    ArtFont* label = m_theme.Font("label");
    std::vector<std::string> lines = SplitList(text, '|');
    int width = strong->Measure(title);
    for (const std::string& line : lines)
        width = std::max(width, label->Measure(line));
    int height = 26 + 16 * int(lines.size());
    float cx = (rect.left + rect.right) / 2.0f, cy = (rect.top + rect.bottom) / 2.0f;
    float l = std::floor(cx - width / 2.0f - 18), t = std::floor(cy - height / 2.0f - 8);
    float rr = l + width + 36, b = t + height + 16;
    Shape card = Shape::RoundRect(l, t, rr, b, 8);
    normal.DropShadow(card, 0, 2, 4, m_theme.Get("shadow").WithAlpha(0.3f));
    normal.Fill(card, Paint::Vertical(t, b, m_theme.Get("paperLight"), m_theme.Get("paper")));
    normal.Fill(card.Grown(-0.5f).Stroked(1), m_theme.Get("edge"));
    normal.Fill(Shape::RoundRect(l, t, rr, t + 4, 2).Intersected(card), m_theme.Get("accent"));
    int baseline = int(t) + 24;
    strong->Draw(normal, int(cx - strong->Measure(title) / 2.0f), baseline, title, m_theme.Get("ink"));
    for (const std::string& line : lines) {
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
    const float iconSize = float(r.AttrNumber("iconsize", std::min(rect.Width(), rect.Height()), 4, 1024));
    const float logo = float(r.AttrNumber("logo", 0, 0, 1024));
    const std::string colorText = r.Attr("color", "ink");
    const std::string label = r.Attr("label");
    const std::string fontName = r.Attr("font", "label");
    const std::string align = r.Attr("align", "center");
    const int tracking = r.AttrInt("tracking", 0, -5, 40);
    const double gloss = r.AttrNumber("gloss", 0, 0, 1);
    const PixelRect hole = r.AttrRect("hole", PixelRect{});
    Paint fill, color;
    Color border;
    if (r.Ok() && !fillText.empty() && !m_theme.ParsePaint(fillText, l, t, rr, b, fill))
        return r.Fail("bad fill '" + fillText + "'");
    if (r.Ok() && !borderText.empty() && !m_theme.ParseColor(borderText, border))
        return r.Fail("bad border colour '" + borderText + "'");
    if (r.Ok() && !m_theme.ParsePaint(colorText, l, t, rr, b, color))
        return r.Fail("bad color '" + colorText + "'");
    if (r.Ok() && !icon.empty() && !IconPainter::IsKnown(icon))
        return r.Fail("unknown icon '" + icon + "'");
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
    if (inner)
        canvas.InnerShadow(panel, 0, 1, inner, m_theme.Get("shadow").WithAlpha(0.35f));
    if (!borderText.empty())
        canvas.Fill(panel.Grown(-borderWidth / 2).Stroked(borderWidth), border);
    const float cx = (l + rr) / 2, cy = (t + b) / 2;
    if (!icon.empty())
        m_icons.Draw(canvas, icon, cx, cy, iconSize, color);
    if (logo > 0)
        m_icons.DrawLogo(canvas, cx, cy, logo, true);
    if (!label.empty()) {
        const int width = font->Measure(label, tracking);
        const int x = align == "left" ? rect.left + 4 : align == "right" ? rect.right - 4 - width
                                                                         : int(std::lround(cx - width / 2.0f));
        font->Draw(canvas, x, int(std::lround(cy + font->CapHeight() / 2.0f)), label, color, tracking);
    }
    if (gloss > 0) {
        const Color white = m_theme.Get("white");
        canvas.Fill(Shape::Rect(l, t, rr, (t + b) / 2).Intersected(panel),
                    Paint::Vertical(t, (t + b) / 2, white.WithAlpha(float(gloss)), white.WithAlpha(0)));
    }
    if (hole.Width() > 0 && hole.Height() > 0) {
        Shape cut = Shape::Rect(float(hole.left), float(hole.top), float(hole.right), float(hole.bottom));
        canvas.Mask(Shape::Rect(l, t, rr, b).Without(cut));
    }
    return true;
}

namespace {

// The background of a path slider in one state: its label, its groove or
// dial ring, and the ticks.
struct SliderLook {
    const SkinTheme& theme;
    const SliderTrack& path;
    std::string label;
    int labelX = 0;
    int labelY = 0;
    std::vector<int> ticks;

    void DrawBackground(Canvas& canvas, VisualState state) const
    {
        const bool disabled = state == VisualState::kDisabled;
        const bool active = state == VisualState::kHighlighted || state == VisualState::kPressed;
        const Color groove = theme.Get("groove");
        const Color shadow = theme.Get("shadow");
        const float fade = disabled ? 0.45f : 1.0f;
        if (!label.empty()) {
            Color color = disabled ? theme.Get("faint") : active ? theme.Get("accentDark") : theme.Get("ink");
            theme.Font("label")->Draw(canvas, labelX, labelY, label, color);
        }
        Shape track = path.Kind() == SliderTrack::Track::kLine
                          ? Shape::Capsule(path.X0() + 0.5f, path.Y0() + 0.5f, path.X1() + 0.5f, path.Y1() + 0.5f, 6)
                          : Shape::Circle(path.X0() + 0.5f, path.Y0() + 0.5f, path.Radius()).Stroked(6);
        canvas.Fill(track.Grown(1), theme.Get("white").WithAlpha(0.6f * fade));
        canvas.Fill(track, Paint::Vertical(path.Y0() - 3.0f, path.Y1() + 4.0f, groove.Lighter(-0.1f), groove).Faded(fade));
        canvas.InnerShadow(track, 0, 1, 1, shadow.WithAlpha(0.3f * fade));
        Color rim = active ? theme.Get("accent").WithAlpha(0.55f) : theme.Get("wellBorder").WithAlpha(0.7f * fade);
        canvas.Fill(track.Grown(-0.5f).Stroked(1), rim);
        for (int value : ticks) {
            float x = 0, y = 0;
            path.PositionOfValue(value, x, y);
            x += 0.5f;
            y += 0.5f;
            Shape tick = Shape::Rect(0, 0, 0, 0);
            if (path.Kind() == SliderTrack::Track::kLine) {
                float dx = path.X1() - path.X0(), dy = path.Y1() - path.Y0();
                float length = std::hypot(dx, dy);
                float nx = -dy / length, ny = dx / length;
                if (ny < 0 || (ny == 0 && nx < 0))
                    nx = -nx, ny = -ny;
                tick = Shape::Capsule(x + nx * 6, y + ny * 6, x + nx * 8.5f, y + ny * 8.5f, 1.2f);
            } else {
                float cx = path.X0() + 0.5f, cy = path.Y0() + 0.5f;
                float ux = (x - cx) / path.Radius(), uy = (y - cy) / path.Radius();
                float r0 = path.Radius() + 6, r1 = path.Radius() + (value % 90 == 0 ? 10.0f : 8.5f);
                tick = Shape::Capsule(cx + ux * r0, cy + uy * r0, cx + ux * r1, cy + uy * r1, 1.3f);
            }
            canvas.Fill(tick, theme.Get("muted").WithAlpha(0.8f * fade));
        }
    }

    void DrawThumb(Canvas& canvas, float px, float py, float knob, VisualState state) const
    {
        const float cx = px + 0.5f, cy = py + 0.5f;
        Shape disc = Shape::Circle(cx, cy, knob);
        Color light = theme.Get("accentLight"), base = theme.Get("accent"), dark = theme.Get("accentDark");
        if (state == VisualState::kDisabled) {
            canvas.Fill(disc, Paint::Vertical(cy - knob, cy + knob, theme.Get("paperLight"), theme.Get("faint")));
            canvas.Fill(disc.Grown(-0.5f).Stroked(1), theme.Get("faint").Lighter(-0.15f));
            return;
        }
        if (state == VisualState::kHighlighted || state == VisualState::kPressed)
            canvas.Fill(Shape::Circle(cx, cy, knob + 2.5f), base.WithAlpha(0.22f));
        canvas.DropShadow(disc, 0, 1, 1, theme.Get("shadow").WithAlpha(0.35f));
        Paint fill = Paint::Vertical(cy - knob, cy + knob, light, base);
        if (state == VisualState::kHighlighted)
            fill = Paint::Vertical(cy - knob, cy + knob, light.Lighter(0.15f), light);
        else if (state == VisualState::kPressed)
            fill = Paint::Vertical(cy - knob, cy + knob, dark, base);
        canvas.Fill(disc, fill);
        canvas.Fill(disc.Grown(-0.5f).Stroked(1), dark);
        canvas.Fill(Shape::Circle(cx, cy, state == VisualState::kPressed ? 1.8f : 2.3f), theme.Get("white"));
    }
};

bool ParseKeys(const std::string& text, std::vector<SliderKey>& keys)
{
    for (const std::string& item : SplitList(text, ',')) {
        size_t colon = item.find(':');
        long long index = 0, value = 0;
        if (colon == std::string::npos || !LineReader::ParseInt(item.substr(0, colon), index) ||
            !LineReader::ParseInt(item.substr(colon + 1), value) || index < 0 || index > 32767 || value < INT32_MIN ||
            value > INT32_MAX)
            return false;
        keys.push_back({int(index), int32_t(value)});
    }
    return true;
}

}  // namespace

bool ElementPainter::Slider(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(1, 1) || !Folder(r, art, "Sliders", folder))
        return false;
    SliderTrack path;
    std::string track = r.Attr("track");
    size_t colon = track.find(':');
    std::vector<double> numbers;
    for (const std::string& item : SplitList(colon == std::string::npos ? "" : track.substr(colon + 1), ',')) {
        double value = 0;
        if (!LineReader::ParseNumber(item, value) || value < 0 || value > 32767)
            return r.Fail("track: '" + item + "' is not a coordinate");
        numbers.push_back(value);
    }
    std::string kind = colon == std::string::npos ? track : track.substr(0, colon);
    if (kind == "line" && numbers.size() == 4)
        path.SetLine(float(numbers[0]), float(numbers[1]), float(numbers[2]), float(numbers[3]));
    else if (kind == "dial" && numbers.size() == 4 && numbers[2] > 0)
        path.SetDial(float(numbers[0]), float(numbers[1]), float(numbers[2]), float(numbers[3]));
    else
        return r.Fail("needs track=line:x0,y0,x1,y1 or track=dial:cx,cy,radius,gap");
    const int count = r.AttrInt("points", 0, 1, 32767);
    std::vector<int> range = r.AttrInts("range", 2, 0, INT32_MAX);
    std::vector<SliderKey> keys;
    std::string keyText = r.Attr("keys");
    if (r.Ok() && (!r.Has("points") || range.size() != 2))
        return r.Fail("needs points=N and range=first,last");
    if (r.Ok() && !keyText.empty() && !ParseKeys(keyText, keys))
        return r.Fail("keys must read index:value,index:value,...");
    std::string place = r.Attr("place", "index");
    if (place != "index" && place != "value")
        return r.Fail("place must be index or value");
    path.SetPlaceByValue(place == "value");
    std::string error;
    if (r.Ok() && !path.SetPoints(count, range[0], range[1], keys, error))
        return r.Fail(error);
    SliderLook look{m_theme, path, r.Attr("label"), 0, 0, r.AttrInts("ticks", 0, 0, INT32_MAX)};
    std::vector<int> labelAt = r.AttrInts("labelat", 2, 0, 32767);
    const float knob = float(r.AttrNumber("knob", 6.5, 2, 40));
    const bool ghost = r.AttrFlag("ghost", false);
    const bool disabledImages = r.AttrFlag("disabled", false);
    const int sample = r.AttrInt("sample", range.empty() ? 0 : range[0], INT32_MIN, INT32_MAX);
    if (!look.label.empty() && labelAt.size() != 2 && r.Ok())
        return r.Fail("a label needs labelat=x,baseline");
    if (!r.CheckAllUsed())
        return false;
    if (labelAt.size() == 2) {
        look.labelX = labelAt[0];
        look.labelY = labelAt[1];
    }

    // The background covers the track, its ticks and the label.
    // Room for the groove, the ticks beside it and the highlighted knob.
    const float reach = std::max(knob + 3, path.Kind() == SliderTrack::Track::kDial ? 12.0f : 10.0f);
    ShapeBox box{std::min(path.X0(), path.X1()) - reach, std::min(path.Y0(), path.Y1()) - reach,
                 std::max(path.X0(), path.X1()) + reach + 1, std::max(path.Y0(), path.Y1()) + reach + 1};
    if (path.Kind() == SliderTrack::Track::kDial)
        box = {path.X0() - path.Radius() - reach, path.Y0() - path.Radius() - reach, path.X0() + path.Radius() + reach + 1,
               path.Y0() + path.Radius() + reach + 1};
    PixelRect area = Around(box);
    if (!look.label.empty()) {
        ArtFont* font = m_theme.Font("label");
        PixelRect text{look.labelX, look.labelY - font->Ascent(), look.labelX + font->Measure(look.label) + 1,
                       look.labelY + font->Descent() + 1};
        area = Union(area, text);
    }
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);

    auto background = [&](VisualState state) {
        Canvas canvas(area.left, area.top, area.right, area.bottom);
        if (ghost)
            canvas.CopyFrom(art.base);  // opaque, so the ghost below never shows through
        look.DrawBackground(canvas, state);
        return canvas;
    };
    float x0 = 0, y0 = 0;
    path.PointAt(0, x0, y0);
    const float px = std::round(x0), py = std::round(y0);
    const int reachKnob = int(std::ceil(knob + 3));
    PixelRect thumbRect{int(px) - reachKnob, int(py) - reachKnob, int(px) + reachKnob + 1, int(py) + reachKnob + 1};
    auto thumb = [&](VisualState state, float tx, float ty) {
        PixelRect rect{int(tx) - reachKnob, int(ty) - reachKnob, int(tx) + reachKnob + 1, int(ty) + reachKnob + 1};
        Canvas canvas(rect.left, rect.top, rect.right, rect.bottom);
        look.DrawThumb(canvas, tx, ty, knob, state);
        return canvas;
    };

    m_records.AddShort(folder + ">Data_NumPoints", int16_t(path.Count()));
    m_records.AddBlob(folder + ">Data_Coors", path.Coordinates());
    m_records.AddInt(folder + ">Data_ValueStart", path.First());
    m_records.AddInt(folder + ">Data_ValueEnd", path.Last());
    for (size_t k = 0; k < path.Keys().size(); ++k)
        m_records.AddInt(folder + ">Data_Value_" + std::to_string(k), path.Keys()[k].value);
    const StateImage layers[] = {{"Normal", VisualState::kNormal, false},
                                 {"Highlighted", VisualState::kHighlighted, false},
                                 {"Pressed", VisualState::kPressed, false},
                                 {"Disabled", VisualState::kDisabled, false}};
    for (const StateImage& layer : layers) {
        if (layer.state == VisualState::kDisabled && !disabledImages)
            continue;
        if (!Image(folder + ">Background_" + layer.key, background(layer.state), area) ||
            !Image(folder + ">Thumb_" + layer.key, thumb(layer.state, px, py), thumbRect))
            return false;
    }
    Shape zone = path.Kind() == SliderTrack::Track::kLine
                     ? Shape::Capsule(path.X0() + 0.5f, path.Y0() + 0.5f, path.X1() + 0.5f, path.Y1() + 0.5f, 2 * (knob + 3))
                     : Shape::Circle(path.X0() + 0.5f, path.Y0() + 0.5f, path.Radius()).Stroked(2 * (knob + 5));
    PixelRect zoneRect = Around(zone.Bounds());
    if (!Mask(folder + ">Data_HotZone", zone, zoneRect))
        return false;
    art.interactive.push_back(zoneRect);
    m_records.AddShort(folder + ">HotSpot_X", int16_t(px));
    m_records.AddShort(folder + ">HotSpot_Y", int16_t(py));

    if (ghost) {
        Canvas faded(area.left, area.top, area.right, area.bottom);
        look.DrawBackground(faded, VisualState::kDisabled);
        art.ghost.Draw(faded);
    }
    art.previewLayers.push_back(background(VisualState::kNormal));
    int index = std::max(0, path.IndexOfValue(sample));
    float sx = 0, sy = 0;
    path.PointAt(index, sx, sy);
    art.previewLayers.push_back(thumb(VisualState::kNormal, std::round(sx), std::round(sy)));
    return true;
}

bool ElementPainter::ScrollBar(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Scroll Bars", folder))
        return false;
    PixelRect track = r.Rect(1);
    const bool vertical = r.AttrFlag("vertical", track.Height() >= track.Width());
    std::vector<int> caps = r.AttrInts("caps", 3, 1, 255);
    if (caps.empty())
        caps = {4, 3, 4};
    const bool lcd = r.Attr("look", "paper") == "lcd";
    if (r.Ok() && lcd && (!m_theme.HasColor("lcd") || !m_theme.HasColor("lcdInk")))
        return r.Fail("look=lcd needs the colours lcd and lcdInk in the palette");
    if (!r.CheckAllUsed())
        return false;
    const int thumbLength = caps[0] + caps[1] + caps[2];
    const int trackLength = vertical ? track.Height() : track.Width();
    if (thumbLength > trackLength)
        return r.Fail("the thumb's slices are longer than the track");
    m_records.AddByte(folder + ">Is Vertical", vertical ? 1 : 0);
    const float l = float(track.left), t = float(track.top), rr = float(track.right), b = float(track.bottom);
    auto background = [&](VisualState state) {
        Canvas canvas(track.left, track.top, track.right, track.bottom);
        Shape groove = vertical ? Shape::RoundRect(l + 2, t, rr - 2, b, (rr - l - 4) / 2)
                                : Shape::RoundRect(l, t + 2, rr, b - 2, (b - t - 4) / 2);
        Color fill = lcd ? m_theme.Get("lcdInk").WithAlpha(0.16f) : m_theme.Get("paperDark");
        if (state == VisualState::kHighlighted || state == VisualState::kPressed)
            fill = lcd ? fill.WithAlpha(0.24f) : fill.Lighter(-0.05f);
        canvas.Fill(groove, fill);
        canvas.InnerShadow(groove, vertical ? 1.0f : 0.0f, vertical ? 0.0f : 1.0f, 1, m_theme.Get("shadow").WithAlpha(0.18f));
        return canvas;
    };
    PixelRect thumbRect = vertical ? PixelRect{track.left, track.top, track.right, track.top + thumbLength}
                                   : PixelRect{track.left, track.top, track.left + thumbLength, track.bottom};
    auto thumb = [&](VisualState state) {
        Canvas canvas(thumbRect.left, thumbRect.top, thumbRect.right, thumbRect.bottom);
        float tl = float(thumbRect.left), tt = float(thumbRect.top), tr = float(thumbRect.right), tb = float(thumbRect.bottom);
        Shape pill = vertical ? Shape::RoundRect(tl + 4, tt, tr - 4, tb, float(std::min(caps[0], caps[2])))
                              : Shape::RoundRect(tl, tt + 4, tr, tb - 4, float(std::min(caps[0], caps[2])));
        Color fill = lcd ? m_theme.Get("lcdInk").WithAlpha(0.6f) : m_theme.Get("faceBorder");
        if (state == VisualState::kHighlighted)
            fill = lcd ? m_theme.Get("lcdInk").WithAlpha(0.8f) : m_theme.Get("muted");
        else if (state == VisualState::kPressed)
            fill = lcd ? m_theme.Get("lcdInk") : m_theme.Get("accent");
        canvas.Fill(pill, fill);
        return canvas;
    };
    const StateImage layers[] = {{"Normal", VisualState::kNormal, false},
                                 {"Highlighted", VisualState::kHighlighted, false},
                                 {"Pressed", VisualState::kPressed, false}};
    for (const StateImage& layer : layers) {
        if (!Image(folder + ">Background_" + layer.key, background(layer.state), track) ||
            !Image(folder + ">Thumb_" + layer.key, thumb(layer.state), thumbRect))
            return false;
    }
    // The slicing guide: start cap in red, tile in blue, end cap in green.
    const size_t w = size_t(thumbRect.Width()), h = size_t(thumbRect.Height());
    std::vector<uint8_t> guide(w * h * 4, 0);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            size_t along = vertical ? y : x;
            int plane = along < size_t(caps[0]) ? 0 : along < size_t(caps[0] + caps[1]) ? 2 : 1;
            guide[size_t(plane) * w * h + y * w + x] = 255;
            guide[3 * w * h + y * w + x] = 255;
        }
    }
    if (!m_records.AddImage(folder + ">Thumb_Data", thumbRect.left, thumbRect.top, thumbRect.right, thumbRect.bottom, guide))
        return r.Fail("cannot compress the thumb guide");
    RectRecords(folder, track);
    art.interactive.push_back(track);
    art.previewLayers.push_back(background(VisualState::kNormal));
    art.previewLayers.push_back(thumb(VisualState::kNormal));
    return true;
}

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
    for (int y = area.top + rowOffset - rowHeight; y < area.bottom; y += rowHeight) {
        Shape band = Shape::Rect(l, float(y), rr, float(y + rowHeight)).Intersected(box);
        selected.Fill(band, Paint::Vertical(float(y), float(y + rowHeight), accent.Lighter(0.08f), accent.Lighter(-0.06f)));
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
        for (const std::string& item : SplitList(sample, '|')) {
            int y = area.top + ty + row * rowHeight;
            if (y >= area.bottom)
                break;
            Color text = m_theme.Get("ink");
            if (row == 0) {
                Canvas band = selected;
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
        for (float x = l; x < rr; x += 9)
            bar.Fill(Shape::Rect(x, t, std::min(x + 7, rr), b), ink.WithAlpha(0.85f));
    } else {
        Shape pill = Shape::RoundRect(l, t, rr, b, (b - t) / 2);
        bar.Fill(pill, Paint::Vertical(t, b, m_theme.Get("accentLight"), m_theme.Get("accent")));
        bar.Fill(pill.Grown(-0.5f).Stroked(1), m_theme.Get("accentDark"));
    }
    if (!Image(folder + ">Normal", bar, rect))
        return false;
    std::vector<uint8_t> order;
    const int w = rect.Width();
    for (int y = 0; y < rect.Height(); ++y) {
        for (int x = 0; x < w; ++x) {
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
    canvas.Fill(Shape::Rect(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)), color.WithAlpha(1));
    art.interactive.push_back(rect);
    return Image(folder + ">Normal", canvas, rect);
}

bool ElementPainter::NamedRect(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Rects", folder))
        return false;
    PixelRect rect = r.Rect(1);
    const std::string sample = r.Attr("sample");
    if (r.Ok() && !sample.empty() && sample != "checker" && sample != "thumb")
        return r.Fail("sample must be checker or thumb");
    if (!r.CheckAllUsed())
        return false;
    // What the programs draw there, for previews: a checkerboard or a framed thumbnail field.
    if (!sample.empty()) {
        const float l = float(rect.left), t = float(rect.top), rr = float(rect.right), b = float(rect.bottom);
        Canvas canvas(rect.left, rect.top, rect.right, rect.bottom);
        canvas.Fill(Shape::Rect(l, t, rr, b), sample == "thumb" ? Color::FromBytes(0xE6, 0xDD, 0xC2) : Color{1, 1, 1, 1});
        if (sample == "checker") {
            for (int y = rect.top; y < rect.bottom; y += 8)
                for (int x = rect.left + ((y - rect.top) / 8 % 2) * 8; x < rect.right; x += 16)
                    canvas.Fill(Shape::Rect(float(x), float(y), float(x + 8), float(y + 8)), Color::FromBytes(0xCC, 0xCC, 0xCC));
        } else {
            canvas.Fill(Shape::Rect(l + 4, t + 4, rr - 4, b - 4).Stroked(1), Color{0, 0, 0, 1});
        }
        art.previewLayers.push_back(std::move(canvas));
    }
    return RectRecords(folder, rect);
}
