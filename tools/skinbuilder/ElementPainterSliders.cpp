/*
 * Builds path sliders and scroll bars: state images, data records, hot areas and preview layers. A
 * slider's geometry lives in a SliderTrack, which must be given its shape, its placement rule and
 * its points before anything is drawn. SliderLook then paints the background and the knob from
 * that track, both for the recorded images and for the preview. A scroll bar needs no track
 * object: its two painting lambdas work from the rectangle and the three slice lengths. In both,
 * the attributes are read and checked before the first record is added.
 */
#include "tools/skinbuilder/ElementPainter.h"

#include <algorithm>
#include <cmath>

#include "tools/skinbuilder/SliderTrack.h"

// Path sliders and scroll bars: backgrounds and thumbs per state, paths and hot zones.

namespace {

// Smallest rectangle that holds both. An empty rectangle is not ignored; its corner still
// stretches the result.
PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Rounds outwards so that partly covered edge pixels stay inside: 3.2 to 7.1 becomes 3 to 8, with
// right and bottom exclusive.
PixelRect Around(const ShapeBox& box)
{
    return {int(std::floor(box.left)), int(std::floor(box.top)), int(std::ceil(box.right)), int(std::ceil(box.bottom))};
}

// The background of a path slider in one state: its label, its groove or
// dial ring, and the ticks.
struct SliderLook {
    // The theme and the track are held by reference, so both must outlive the look. Slider
    // declares its track before the look for that reason.
    const SkinTheme& theme;
    const SliderTrack& path;
    std::string label;
    // Left edge and baseline of the label, in window pixels.
    int labelX = 0;
    int labelY = 0;
    // Slider values, not pixels; the track turns each one into a position when it is drawn.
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
        // Track coordinates name pixels, and the added 0.5 moves them to the pixel's centre. The
        // groove is 6 wide, 3 to each side of the path.
        Shape track = path.Kind() == SliderTrack::Track::kLine
                          ? Shape::Capsule(path.X0() + 0.5f, path.Y0() + 0.5f, path.X1() + 0.5f, path.Y1() + 0.5f, 6)
                          : Shape::Circle(path.X0() + 0.5f, path.Y0() + 0.5f, path.Radius()).Stroked(6);
        // One pixel larger than the groove and painted first, so it remains visible as a pale rim
        // around it.
        canvas.Fill(track.Grown(1), theme.Get("white").WithAlpha(0.6f * fade));
        canvas.Fill(track,
                    Paint::Vertical(path.Y0() - 3.0f, path.Y1() + 4.0f, groove.Lighter(-0.1f), groove).Faded(fade));
        canvas.InnerShadow(track, 0, 1, 1, shadow.WithAlpha(0.3f * fade));
        Color rim = active ? theme.Get("accent").WithAlpha(0.55f) : theme.Get("wellBorder").WithAlpha(0.7f * fade);
        // Shrinking by half a pixel before stroking keeps the one-pixel rim within the groove
        // instead of straddling its edge.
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
                // Flips the normal so that ticks lie below the line, or to its right if it is
                // vertical, whichever end comes first. A line from (10,20) to (10,80) gives
                // (-1,0), which becomes (1,0).
                if (ny < 0 || (ny == 0 && nx < 0))
                    nx = -nx, ny = -ny;
                // The groove reaches 3 from the centre line, so a tick from 6 to 8.5 stands clear
                // of it.
                tick = Shape::Capsule(x + nx * 6, y + ny * 6, x + nx * 8.5f, y + ny * 8.5f, 1.2f);
            } else {
                float cx = path.X0() + 0.5f, cy = path.Y0() + 0.5f;
                float ux = (x - cx) / path.Radius(), uy = (y - cy) / path.Radius();
                // Dial ticks point away from the centre. Values divisible by 90, including 0, get
                // a tick 4 long, the others 2.5.
                float r0 = path.Radius() + 6, r1 = path.Radius() + (value % 90 == 0 ? 10.0f : 8.5f);
                tick = Shape::Capsule(cx + ux * r0, cy + uy * r0, cx + ux * r1, cy + uy * r1, 1.3f);
            }
            canvas.Fill(tick, theme.Get("muted").WithAlpha(0.8f * fade));
        }
    }

    // Paints the knob from the back forwards: halo, shadow, disc, rim and centre dot. The position
    // is a pixel, as for the track, and the half-pixel shift is added here.
    void DrawThumb(Canvas& canvas, float px, float py, float knob, VisualState state) const
    {
        const float cx = px + 0.5f, cy = py + 0.5f;
        Shape disc = Shape::Circle(cx, cy, knob);
        Color light = theme.Get("accentLight"), base = theme.Get("accent"), dark = theme.Get("accentDark");
        // A disabled knob is a flat-looking disc and rim; returning here leaves out the halo, the
        // shadow and the dot.
        if (state == VisualState::kDisabled) {
            canvas.Fill(disc, Paint::Vertical(cy - knob, cy + knob, theme.Get("paperLight"), theme.Get("faint")));
            canvas.Fill(disc.Grown(-0.5f).Stroked(1), theme.Get("faint").Lighter(-0.15f));
            return;
        }
        if (state == VisualState::kHighlighted || state == VisualState::kPressed)
            canvas.Fill(Shape::Circle(cx, cy, knob + 2.5f), base.WithAlpha(0.22f));
        canvas.DropShadow(disc, 0, 1, 1, theme.Get("shadow").WithAlpha(0.35f));
        // Normal runs from light to base, highlighted is lighter throughout, and pressed puts the
        // dark end on top so that the knob looks pushed in.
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

// Reads pairs such as "0:100,5:200" into {0,100} and {5,200}. It appends to keys, so a failure
// leaves the pairs read before it. Order and duplicates are not looked at here; the list goes on
// to SetPoints, which can refuse it.
bool ParseKeys(const std::string& text, std::vector<SliderKey>& keys)
{
    for (const std::string& item : LineReader::Split(text, ',')) {
        size_t colon = item.find(':');
        long long index = 0, value = 0;
        // Both numbers are parsed as long long, so the limits are tested before the values are
        // narrowed.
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
    // The text before the colon is the kind, the rest its numbers: "line:10,20,110,20" gives
    // "line" and four coordinates.
    size_t colon = track.find(':');
    std::vector<double> numbers;
    for (const std::string& item : LineReader::Split(colon == std::string::npos ? "" : track.substr(colon + 1), ',')) {
        double value = 0;
        if (!LineReader::ParseNumber(item, value) || value < 0 || value > 32767)
            return r.Fail("track: '" + item + "' is not a coordinate");
        numbers.push_back(value);
    }
    std::string kind = colon == std::string::npos ? track : track.substr(0, colon);
    // A dial needs a radius above zero because the tick directions are divided by it.
    if (kind == "line" && numbers.size() == 4)
        path.SetLine(float(numbers[0]), float(numbers[1]), float(numbers[2]), float(numbers[3]));
    else if (kind == "dial" && numbers.size() == 4 && numbers[2] > 0)
        path.SetDial(float(numbers[0]), float(numbers[1]), float(numbers[2]), float(numbers[3]));
    else
        return r.Fail("needs track=line:x0,y0,x1,y1 or track=dial:cx,cy,radius,gap");
    // The default of 0 lies outside the allowed range, and a missing attribute is refused below.
    // The upper limit lets the count be stored as int16_t.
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
    // Comes after the shape and the placement rule have been set. Testing Ok first also protects
    // range[0] and range[1]: a good line has exactly two entries by now, a failed one may have
    // none.
    if (r.Ok() && !path.SetPoints(count, range[0], range[1], keys, error))
        return r.Fail(error);
    // The values follow the order of the members. The label position stays at 0,0 until labelat
    // has been checked.
    SliderLook look{m_theme, path, r.Attr("label"), 0, 0, r.AttrInts("ticks", 0, 0, INT32_MAX)};
    std::vector<int> labelAt = r.AttrInts("labelat", 2, 0, 32767);
    const float knob = float(r.AttrNumber("knob", 6.5, 2, 40));
    const bool ghost = r.AttrFlag("ghost", false);
    const bool disabledImages = r.AttrFlag("disabled", false);
    // The range can still be empty here after an earlier failure, hence the test before taking its
    // first value as the default.
    const int sample = r.AttrInt("sample", range.empty() ? 0 : range[0], INT32_MIN, INT32_MAX);
    if (!look.label.empty() && labelAt.size() != 2 && r.Ok())
        return r.Fail("a label needs labelat=x,baseline");
    // Every attribute has to be read before this check, or it would count as unused.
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
        box = {path.X0() - path.Radius() - reach, path.Y0() - path.Radius() - reach,
               path.X0() + path.Radius() + reach + 1, path.Y0() + path.Radius() + reach + 1};
    PixelRect area = Around(box);
    if (!look.label.empty()) {
        ArtFont* font = m_theme.Font("label");
        // labelY is a baseline, so the text box goes up by the ascent and down by the descent,
        // with a spare pixel at the right and bottom.
        PixelRect text{look.labelX, look.labelY - font->Ascent(), look.labelX + font->Measure(look.label) + 1,
                       look.labelY + font->Descent() + 1};
        area = Union(area, text);
    }
    // A track starting at x = 4 would reach to -6; the image is cut at the window's left and top
    // edges instead.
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
    // Rounded before the casts below, which would otherwise truncate 20.9 to 20.
    const float px = std::round(x0), py = std::round(y0);
    // For a knob of 6.5 this is 10, which makes the image 21 pixels square with the knob's pixel
    // in the middle.
    const int reachKnob = int(std::ceil(knob + 3));
    PixelRect thumbRect{int(px) - reachKnob, int(py) - reachKnob, int(px) + reachKnob + 1, int(py) + reachKnob + 1};
    auto thumb = [&](VisualState state, float tx, float ty) {
        // Must stay the same formula as thumbRect, because the canvas painted at px, py is
        // recorded with that rectangle.
        PixelRect rect{int(tx) - reachKnob, int(ty) - reachKnob, int(tx) + reachKnob + 1, int(ty) + reachKnob + 1};
        Canvas canvas(rect.left, rect.top, rect.right, rect.bottom);
        look.DrawThumb(canvas, tx, ty, knob, state);
        return canvas;
    };

    m_records.AddShort(folder + ">Data_NumPoints", int16_t(path.Count()));
    m_records.AddBlob(folder + ">Data_Coors", path.Coordinates());
    m_records.AddInt(folder + ">Data_ValueStart", path.First());
    m_records.AddInt(folder + ">Data_ValueEnd", path.Last());
    // The suffix is the position in the key list, not the key's own point index.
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
    // The zone is wider than the groove so the knob is easy to hit: for a knob of 6.5 it is 19
    // across on a line and 23 on a dial.
    Shape zone =
        path.Kind() == SliderTrack::Track::kLine
            ? Shape::Capsule(path.X0() + 0.5f, path.Y0() + 0.5f, path.X1() + 0.5f, path.Y1() + 0.5f, 2 * (knob + 3))
            : Shape::Circle(path.X0() + 0.5f, path.Y0() + 0.5f, path.Radius()).Stroked(2 * (knob + 5));
    PixelRect zoneRect = Around(zone.Bounds());
    if (!Mask(folder + ">Data_HotZone", zone, zoneRect))
        return false;
    art.interactive.push_back(zoneRect);
    // The hot spot is the knob's centre at point 0, the same place the thumb images are painted.
    m_records.AddShort(folder + ">HotSpot_X", int16_t(px));
    m_records.AddShort(folder + ">HotSpot_Y", int16_t(py));

    if (ghost) {
        // Drawn on an empty canvas without the base image, so just the disabled slider itself is
        // added to the ghost.
        Canvas faded(area.left, area.top, area.right, area.bottom);
        look.DrawBackground(faded, VisualState::kDisabled);
        art.ghost.Draw(faded);
    }
    art.previewLayers.push_back(background(VisualState::kNormal));
    // A negative index, for a value without a point, falls back to the first point.
    int index = std::max(0, path.IndexOfValue(sample));
    float sx = 0, sy = 0;
    path.PointAt(index, sx, sy);
    // The preview knob sits at the sample value, while the recorded images show it at point 0. It
    // is pushed after the background so that it lies on top.
    art.previewLayers.push_back(thumb(VisualState::kNormal, std::round(sx), std::round(sy)));
    return true;
}

bool ElementPainter::ScrollBar(LineReader& r, WindowArt& art)
{
    std::string folder;
    if (!r.ExpectArgs(5, 5) || !Folder(r, art, "Scroll Bars", folder))
        return false;
    PixelRect track = r.Rect(1);
    // Without the attribute the longer side decides, and a square counts as vertical.
    const bool vertical = r.AttrFlag("vertical", track.Height() >= track.Width());
    std::vector<int> caps = r.AttrInts("caps", 3, 1, 255);
    // Lengths of the start cap, the tile and the end cap along the bar; these defaults make a
    // thumb 11 long.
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
        // Inset by 2 on both long sides and rounded by half of what is left: a track 16 wide gets
        // a groove 12 wide with radius 6.
        Shape groove = vertical ? Shape::RoundRect(l + 2, t, rr - 2, b, (rr - l - 4) / 2)
                                : Shape::RoundRect(l, t + 2, rr, b - 2, (b - t - 4) / 2);
        Color fill = lcd ? m_theme.Get("lcdInk").WithAlpha(0.16f) : m_theme.Get("paperDark");
        if (state == VisualState::kHighlighted || state == VisualState::kPressed)
            fill = lcd ? fill.WithAlpha(0.24f) : fill.Lighter(-0.05f);
        canvas.Fill(groove, fill);
        // The shadow falls across the bar, so its offset is horizontal for a vertical bar and the
        // reverse.
        canvas.InnerShadow(groove, vertical ? 1.0f : 0.0f, vertical ? 0.0f : 1.0f, 1,
                           m_theme.Get("shadow").WithAlpha(0.18f));
        return canvas;
    };
    // The thumb lies at the start of the track, takes its full width and is just long enough for
    // the three slices.
    PixelRect thumbRect = vertical ? PixelRect{track.left, track.top, track.right, track.top + thumbLength}
                                   : PixelRect{track.left, track.top, track.left + thumbLength, track.bottom};
    auto thumb = [&](VisualState state) {
        Canvas canvas(thumbRect.left, thumbRect.top, thumbRect.right, thumbRect.bottom);
        float tl = float(thumbRect.left), tt = float(thumbRect.top), tr = float(thumbRect.right),
              tb = float(thumbRect.bottom);
        // The radius is that of the shorter cap, so the rounding stays inside the caps and the
        // tile between them keeps straight sides. With 4, 3, 4 the ends round over 4 pixels and
        // pixels 4 to 6 are straight.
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
    // Four planes one after another, red, green, blue and alpha, each w * h bytes; the colours are
    // not interleaved.
    std::vector<uint8_t> guide(w * h * 4, 0);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            size_t along = vertical ? y : x;
            // With caps 4, 3, 4, pixels 0 to 3 go to red, 4 to 6 to blue (plane 2) and 7 to 10 to
            // green (plane 1). Alpha is set throughout.
            int plane = along < size_t(caps[0]) ? 0 : along < size_t(caps[0] + caps[1]) ? 2 : 1;
            guide[size_t(plane) * w * h + y * w + x] = 255;
            guide[3 * w * h + y * w + x] = 255;
        }
    }
    // Uses the thumb's own rectangle, so the guide matches the thumb images pixel for pixel.
    if (!m_records.AddImage(folder + ">Thumb_Data", thumbRect.left, thumbRect.top, thumbRect.right, thumbRect.bottom,
                            guide))
        return r.Fail("cannot compress the thumb guide");
    RectRecords(folder, track);
    art.interactive.push_back(track);
    art.previewLayers.push_back(background(VisualState::kNormal));
    art.previewLayers.push_back(thumb(VisualState::kNormal));
    return true;
}
