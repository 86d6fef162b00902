/*
 * Changes a parameter block by one typed NAME=VALUE text at a time. Apply splits the text and
 * sends names that begin with front or back to ApplySide, which edits that side's PageContent; the
 * other names are a few word choices or rows of the kNumbers table. Values are checked before they
 * are stored, so a refused setting leaves the block as it was and puts the reason in error. The
 * page size from SetPage is used when Apply derives the stored radius percent, so it has to be set
 * before.
 */
#include "tools/curlparams/ParamSettings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/filterhost/HostColorMath.h"

namespace {

struct Named {
    const char* name;
    uint8_t value;
};

constexpr Named kKinds[] = {
    {"foreground", kContentForeground},
    {"background", kContentBackground},
    {"color", kContentCustomColor},
    {"layer", kContentActiveLayer},
    {"file-tile", kContentFileTile},
    {"file-resize", kContentFileResize},
    {"doc-layer", kContentLayerInPlace},
    {"doc-layer-tile", kContentLayerTile},
    {"doc-layer-resize", kContentLayerResize},
};

constexpr Named kQualities[] = {
    {"auto", kQualityAuto},     {"draft", kQualityDraft}, {"low", kQualityLow},
    {"normal", kQualityNormal}, {"high", kQualityHigh},
};

// value is written only on a match, which lets callers pass a field of the block directly.
bool Lookup(const Named* table, size_t count, const std::string& text, uint8_t& value)
{
    for (size_t i = 0; i < count; ++i) {
        if (text == table[i].name) {
            value = table[i].value;
            return true;
        }
    }
    return false;
}

// A number setting: its range, whether it takes whole numbers only, and
// where it goes in the block.
struct NumberSetting {
    const char* name;
    double low;
    double high;
    bool whole;
    // The lambdas in the table capture nothing, so they convert to this plain pointer and the
    // table can be constexpr.
    void (*store)(CurlParams& params, double value);
};

// The ranges keep the narrowing casts within their types: opacity ends at 100, which fits a
// uint8_t. They are repeated by hand in Help(), so change both.
constexpr NumberSetting kNumbers[] = {
    {"angle", 0, 359, true, [](CurlParams& p, double v) { p.angle = static_cast<float>(v); }},
    {"level", 0, 100, false, [](CurlParams& p, double v) { p.level = static_cast<float>(v); }},
    {"radius", 2, 6200, true, [](CurlParams& p, double v) { p.radiusSlider = static_cast<int32_t>(v); }},
    {"foldangle", 0, 180, true, [](CurlParams& p, double v) { p.foldAngle = static_cast<float>(v); }},
    {"obliquity", -100, 100, true, [](CurlParams& p, double v) { p.obliquity = static_cast<float>(v); }},
    {"torsion", 0, 100, false, [](CurlParams& p, double v) { p.torsion = static_cast<float>(v); }},
    {"shading", 0, 100, true, [](CurlParams& p, double v) { p.shading = static_cast<float>(v); }},
    {"opacity", 0, 100, true, [](CurlParams& p, double v) { p.opacity = static_cast<uint8_t>(v); }},
    {"copacity", 0, 100, true, [](CurlParams& p, double v) { p.cOpacity = static_cast<uint8_t>(v); }},
};

// Null means the name is no number setting, which Apply reports as unknown. Otherwise the pointer
// leads into the static table.
const NumberSetting* FindNumber(const std::string& name)
{
    for (const NumberSetting& n : kNumbers) {
        if (name == n.name)
            return &n;
    }
    return nullptr;
}

// The whole text as a number of the setting's kind and range.
bool Number(const std::string& text, const NumberSetting& setting, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // *end is zero only if strtod used the text to its end, so 12abc fails; NaN fails the range
    // comparisons. For angle, 45.5 is in range but floor gives 45, so it is refused, while level
    // takes it.
    return !text.empty() && *end == 0 && value >= setting.low && value <= setting.high &&
           (!setting.whole || std::floor(value) == value);
}

std::string Expected(const NumberSetting& setting)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s from %g to %g", setting.whole ? "a whole number" : "a number", setting.low,
                  setting.high);
    return text;
}

bool Rgb(const std::string& text, HostColor& colour)
{
    int r = 0;
    int g = 0;
    int b = 0;
    char extra = 0;
    // Three conversions are wanted: 255,128,64 gives three, 255,128,64x fills extra as well and
    // gives four, and 255,128 stops at two.
    if (std::sscanf(text.c_str(), "%d,%d,%d%c", &r, &g, &b, &extra) != 3)
        return false;
    // Checked as int, because a cast to uint8_t would turn 256 into 0. colour is still untouched
    // at this point.
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return false;
    colour.red = static_cast<uint8_t>(r);
    colour.green = static_cast<uint8_t>(g);
    colour.blue = static_cast<uint8_t>(b);
    // Grey and CMYK as the host's colour services complete a colour the
    // dialog picks: each mode's document shows the colour itself.
    colour.grey = RgbToGrey(colour.red, colour.green, colour.blue);
    uint8_t cmyk[4] = {};
    RgbToCmyk(colour.red, colour.green, colour.blue, cmyk);
    colour.cyan = cmyk[0];
    colour.magenta = cmyk[1];
    colour.yellow = cmyk[2];
    colour.black = cmyk[3];
    return true;
}

}  // namespace

const char* ParamSettings::Help()
{
    return "  mode=curl|fold  angle=0..359  level=0..100  radius=2..6200 (pixels)  foldangle=0..180\n"
           "  obliquity=-100..100  torsion=0..100  shading=0..100  opacity=0..100  copacity=0..100\n"
           "  (whole numbers, except level and torsion)\n"
           "  direction=up|down  quality=auto|draft|low|normal|high\n"
           "  front=KIND  back=KIND   KIND: foreground background color layer file-tile file-resize\n"
           "                                doc-layer doc-layer-tile doc-layer-resize\n"
           "  front-file=PATH  front-color=R,G,B  front-layer=KEY  front-flip=none|h|v|hv (back-... too)\n";
}

bool ParamSettings::Apply(CurlParams& params, const std::string& setting, std::string& error) const
{
    // The first equals sign splits, so back-file=a=b.png gives the path a=b.png.
    const size_t eq = setting.find('=');
    if (eq == std::string::npos) {
        error = "expected NAME=VALUE: " + setting;
        return false;
    }
    const std::string name = setting.substr(0, eq);
    const std::string value = setting.substr(eq + 1);
    const auto bad = [&](const std::string& expected) {
        error = "bad value for " + name + ": " + value + " (" + expected + ")";
        return false;
    };
    if (name.rfind("front", 0) == 0 || name.rfind("back", 0) == 0) {
        // front-color is cut after five characters and back-color after four; both leave -color,
        // and a bare front or back leaves an empty text.
        const bool front = name[0] == 'f';
        PageContent& side = front ? params.frontContent : params.backContent;
        // Returns without the radius step below, which depends on nothing in a side.
        return ApplySide(side, name, name.substr(front ? 5 : 4), value, error);
    }
    if (name == "mode") {
        if (value != "curl" && value != "fold")
            return bad("curl or fold");
        params.curlMode = value == "curl" ? kCurlModeCurl : kCurlModeFold;
    } else if (name == "direction") {
        if (value != "up" && value != "down")
            return bad("up or down");
        params.upward = value == "up" ? 1 : 0;
    } else if (name == "quality") {
        if (!Lookup(kQualities, std::size(kQualities), value, params.quality))
            return bad("auto, draft, low, normal or high");
    } else if (const NumberSetting* number = FindNumber(name)) {
        double v = 0;
        if (!Number(value, *number, v))
            return bad(Expected(*number));
        number->store(params, v);
    } else {
        error = "unknown setting: " + name;
        return false;
    }
    // The stored radius follows the pixels and the angle, as the dialog keeps it.
    params.radius = CurlParams::RadiusToPercent(params.radiusSlider, params.angle, m_width, m_height);
    return true;
}

bool ParamSettings::ApplySide(PageContent& side, const std::string& name, const std::string& what,
                              const std::string& value, std::string& error) const
{
    const auto bad = [&](const char* expected) {
        error = "bad value for " + name + ": " + value + " (" + expected + ")";
        return false;
    };
    // The bare name picks the kind of content. The branches below leave kind alone, so
    // back-file=C.png stores a path without selecting a file kind.
    if (what.empty()) {
        if (!Lookup(kKinds, std::size(kKinds), value, side.kind))
            return bad(
                "foreground, background, color, layer, file-tile, file-resize, doc-layer, doc-layer-tile or "
                "doc-layer-resize");
        return true;
    }
    if (what == "-file") {
        // A path must be shorter than the field, so that at least one of the zeros set below stays
        // as its end.
        if (value.size() >= PageContent::kPathSize)
            return bad("a path of at most 255 characters");
        std::memset(side.path, 0, sizeof side.path);
        std::memcpy(side.path, value.data(), value.size());
        return true;
    }
    if (what == "-color") {
        if (!Rgb(value, side.color))
            return bad("R,G,B from 0 to 255");
        return true;
    }
    if (what == "-layer") {
        char* end = nullptr;
        const long key = std::strtol(value.c_str(), &end, 10);
        // Tested as long before the cast narrows the key to int32_t; strtol stops at the first
        // character that is no digit, so 12a is refused.
        if (value.empty() || *end != 0 || key < INT32_MIN || key > INT32_MAX)
            return bad("a whole number");
        side.layerKey = static_cast<int32_t>(key);
        return true;
    }
    if (what == "-flip") {
        if (value != "none" && value != "h" && value != "v" && value != "hv")
            return bad("none, h, v or hv");
        // hv contains both letters and sets both flags; none contains neither and clears both.
        side.flipHorizontal = value.find('h') != std::string::npos ? 1 : 0;
        side.flipVertical = value.find('v') != std::string::npos ? 1 : 0;
        return true;
    }
    error = "unknown setting: " + name;
    return false;
}
