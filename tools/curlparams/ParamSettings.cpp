#include "tools/curlparams/ParamSettings.h"

#include <cstdlib>
#include <cstring>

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

bool Number(const std::string& text, double low, double high, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == 0 && value >= low && value <= high;
}

bool Rgb(const std::string& text, HostColor& colour)
{
    int r = 0;
    int g = 0;
    int b = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d%c", &r, &g, &b, &extra) != 3)
        return false;
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return false;
    colour.red = static_cast<uint8_t>(r);
    colour.green = static_cast<uint8_t>(g);
    colour.blue = static_cast<uint8_t>(b);
    colour.grey = static_cast<uint8_t>((r + g + b) / 3);
    colour.cyan = static_cast<uint8_t>(255 - r);
    colour.magenta = static_cast<uint8_t>(255 - g);
    colour.yellow = static_cast<uint8_t>(255 - b);
    colour.black = 0;
    return true;
}

}  // namespace

const char* ParamSettings::Help()
{
    return "  mode=curl|fold  angle=0..359  level=0..100  radius=2..6200 (pixels)  foldangle=0..180\n"
           "  obliquity=-100..100  torsion=0..100  shading=0..100  opacity=0..100  copacity=0..100\n"
           "  direction=up|down  quality=auto|draft|low|normal|high\n"
           "  front=KIND  back=KIND   KIND: foreground background color layer file-tile file-resize\n"
           "                                doc-layer doc-layer-tile doc-layer-resize\n"
           "  front-file=PATH  front-color=R,G,B  front-layer=KEY  front-flip=none|h|v|hv (back-... too)\n";
}

bool ParamSettings::Apply(CurlParams& params, const std::string& setting, std::string& error) const
{
    const size_t eq = setting.find('=');
    if (eq == std::string::npos) {
        error = "expected NAME=VALUE: " + setting;
        return false;
    }
    const std::string name = setting.substr(0, eq);
    const std::string value = setting.substr(eq + 1);
    double v = 0;
    auto bad = [&]() {
        error = "bad value for " + name + ": " + value;
        return false;
    };
    if (name.rfind("front", 0) == 0)
        return ApplySide(params.frontContent, name.substr(5), value, error);
    if (name.rfind("back", 0) == 0)
        return ApplySide(params.backContent, name.substr(4), value, error);
    if (name == "mode") {
        if (value != "curl" && value != "fold")
            return bad();
        params.curlMode = value == "curl" ? kCurlModeCurl : kCurlModeFold;
    } else if (name == "direction") {
        if (value != "up" && value != "down")
            return bad();
        params.upward = value == "up" ? 1 : 0;
    } else if (name == "quality") {
        if (!Lookup(kQualities, std::size(kQualities), value, params.quality))
            return bad();
    } else if (name == "angle") {
        if (!Number(value, 0, 359, v))
            return bad();
        params.angle = static_cast<float>(v);
    } else if (name == "radius") {
        if (!Number(value, 2, 6200, v))
            return bad();
        params.radiusSlider = static_cast<int32_t>(v);
    } else if (name == "level" || name == "torsion" || name == "shading") {
        if (!Number(value, 0, 100, v))
            return bad();
        (name == "level" ? params.level : name == "torsion" ? params.torsion : params.shading) = static_cast<float>(v);
    } else if (name == "foldangle") {
        if (!Number(value, 0, 180, v))
            return bad();
        params.foldAngle = static_cast<float>(v);
    } else if (name == "obliquity") {
        if (!Number(value, -100, 100, v))
            return bad();
        params.obliquity = static_cast<float>(v);
    } else if (name == "opacity" || name == "copacity") {
        if (!Number(value, 0, 100, v))
            return bad();
        (name == "opacity" ? params.opacity : params.cOpacity) = static_cast<uint8_t>(v);
    } else {
        error = "unknown setting: " + name;
        return false;
    }
    // The stored radius follows the pixels and the angle, as the dialog keeps it.
    params.radius = CurlParams::RadiusToPercent(params.radiusSlider, params.angle, m_width, m_height);
    return true;
}

bool ParamSettings::ApplySide(PageContent& side, const std::string& what, const std::string& value,
                              std::string& error) const
{
    error = "bad value for side setting" + what + ": " + value;
    if (what.empty())
        return Lookup(kKinds, std::size(kKinds), value, side.kind);
    if (what == "-file") {
        if (value.size() >= PageContent::kPathSize)
            return false;
        std::memset(side.path, 0, sizeof side.path);
        std::memcpy(side.path, value.data(), value.size());
        return true;
    }
    if (what == "-color")
        return Rgb(value, side.color);
    if (what == "-layer") {
        char* end = nullptr;
        side.layerKey = static_cast<int32_t>(std::strtol(value.c_str(), &end, 10));
        return !value.empty() && *end == 0;
    }
    if (what == "-flip") {
        if (value != "none" && value != "h" && value != "v" && value != "hv")
            return false;
        side.flipHorizontal = value.find('h') != std::string::npos ? 1 : 0;
        side.flipVertical = value.find('v') != std::string::npos ? 1 : 0;
        return true;
    }
    error = "unknown setting: front/back" + what;
    return false;
}
