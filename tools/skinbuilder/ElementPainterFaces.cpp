/*
 * Paints push buttons, check boxes and radio buttons through one shared routine, FaceControl,
 * which the three small entry points call with a record folder, a default style and a table of
 * state images. Attributes are read first, the last of them in HitMask, which also refuses a line
 * with leftovers, so a new attribute has to be read before that call. After the mask, one image
 * per table row is recorded, radio buttons add their group byte, and a face in the normal state
 * becomes a preview layer.
 */
#include "tools/skinbuilder/ElementPainter.h"

// Buttons, check boxes and radio buttons: faces drawn per state, hit masks and groups.

namespace {

// The key becomes the last part of the record path. A button held down while the pointer is off it
// shows the normal face, so it looks released until the pointer returns.
const StateImage kButtonImages[] = {{"Normal", VisualState::kNormal, false},
                                    {"Highlighted", VisualState::kHighlighted, false},
                                    {"Pressed", VisualState::kPressed, false},
                                    {"Pressed Mouse Out", VisualState::kNormal, false},
                                    {"Disabled", VisualState::kDisabled, false}};
// States come in on and off pairs, so a pressed check box still shows its current value.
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
const StateImage kRadioImages[] = {
    {"Normal On", VisualState::kNormal, true},         {"Normal Off", VisualState::kNormal, false},
    {"Disabled On", VisualState::kDisabled, true},     {"Disabled Off", VisualState::kDisabled, false},
    {"Highlighted", VisualState::kHighlighted, false}, {"Pressed", VisualState::kPressed, false},
    {"Pressed Mouse Out", VisualState::kNormal, false}};

}  // namespace

// Reads the attributes that shape a face and checks the names in them before anything is drawn.
bool ElementPainter::ReadButtonLook(LineReader& r, ButtonStyle fallback, ButtonStyle& style, SegmentPart& part,
                                    ButtonContent& content)
{
    // The defaults go in before parsing, so a line without style or segment keeps them.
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
    // The default 0 lies below the allowed 4 to 64, so a size that was not given stays
    // distinguishable from a chosen one.
    content.iconSize = float(r.AttrNumber("iconsize", 0, 4, 64));
    if (!content.icon.empty() && !IconPainter::IsKnown(content.icon))
        return r.Fail("unknown icon '" + content.icon + "'");
    if (!content.font.empty() && !m_theme.Font(content.font))
        return r.Fail("unknown font '" + content.font + "'");
    // This check depends on the final style, so it can only come after the parsing above.
    if (WidgetLook::NeedsLcdColors(style) && (!m_theme.HasColor("lcd") || !m_theme.HasColor("lcdInk")))
        return r.Fail("style '" + styleText + "' needs the colours lcd and lcdInk in the palette");
    // Passes on a failure that a read such as AttrNumber noted in the reader without returning it.
    return r.Ok();
}

// The canvas has the control's window coordinates, so drawing needs no offset, and it is new on
// each call, so states never paint over each other.
Canvas ElementPainter::Face(const PixelRect& rect, ButtonStyle style, SegmentPart part, VisualState state, bool on,
                            const ButtonContent& content)
{
    Canvas canvas(rect.left, rect.top, rect.right, rect.bottom);
    m_look.Draw(canvas, rect, style, part, state, on, content);
    return canvas;
}

// Without hit= the mask is the face's outline grown by one pixel. With it, the given rectangle
// sets both the shape and the bounds of the mask: for a tool or close style, hit 10,20 to 30,60
// gives an ellipse centred at 20,40 with radii 10 and 20.
bool ElementPainter::HitMask(LineReader& r, const std::string& folder, const PixelRect& rect, ButtonStyle style,
                             SegmentPart part, WindowArt& art)
{
    const bool custom = r.Has("hit");
    PixelRect hit = r.AttrRect("hit", rect);
    // Stops a faulty line before its mask or its interactive area is registered.
    if (!r.CheckAllUsed())
        return false;
    Shape shape = m_look.FaceShape(rect, style, part).Grown(1);
    if (custom) {
        float l = float(hit.left), t = float(hit.top), rr = float(hit.right), b = float(hit.bottom);
        bool round = style == ButtonStyle::kTool || style == ButtonStyle::kClose;
        shape = round ? Shape::Ellipse((l + rr) / 2, (t + b) / 2, (rr - l) / 2, (b - t) / 2)
                      : Shape::RoundRect(l, t, rr, b, 4);
    }
    art.interactive.push_back(hit);
    return Mask(folder + ">Data", shape, hit);
}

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
    // FaceKind has no field for the kind, so the table's address tells it. Kinds sharing a table
    // would be treated as the same one.
    const bool button = kind.images == kButtonImages;
    const bool radio = kind.images == kRadioImages;
    // Any face may do without disabled images (it is then drawn faded, or
    // not at all); toggles show a sample plane in previews.
    const bool disabledImage = r.AttrFlag("disabled", true);
    // For a button the flag is not even read, so sample= on a button is left over when HitMask
    // checks the line.
    const bool sampleOn = !button && r.AttrFlag("sample", false);
    // Asking r.Ok() first keeps an earlier error from being replaced by this one.
    if (radio && r.Ok() && !r.Has("group"))
        return r.Fail("needs group=1..255 (group 0 is every other control's)");
    // The upper limit of 255 lets the number fit the single byte recorded below.
    const int group = radio ? r.AttrInt("group", 1, 1, 255) : 0;
    if (!HitMask(r, folder, rect, style, part, art))
        return false;
    for (size_t i = 0; i < kind.count; ++i) {
        const StateImage& image = kind.images[i];
        // With disabled images turned off, a button records 4 of its 5 images, a check box 8 of 10
        // and a radio button 5 of 7.
        if (image.state == VisualState::kDisabled && !disabledImage)
            continue;
        if (!Image(folder + ">" + image.key, Face(rect, style, part, image.state, image.on, content), rect))
            return false;
    }
    if (radio)
        m_records.AddByte(folder + ">Group ID", uint8_t(group));
    // The sample flag changes only this preview layer; the recorded images are the same with or
    // without it.
    art.previewLayers.push_back(Face(rect, style, part, VisualState::kNormal, sampleOn, content));
    return true;
}
