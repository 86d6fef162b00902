/*
 * Looks up named colours and fonts and turns the colour and paint texts of a description into
 * values. ParsePaint splits a gradient and leaves each end to ParseColor, so both ends accept the
 * same forms as a single colour.
 */
#include "tools/skinbuilder/SkinTheme.h"

// The closing null pointer ends the builder's loop over the names, so new names go before it.
const char* const SkinTheme::kRequiredColors[] = {
    "paper", "paperLight", "paperDark",  "edge", "ink",        "muted",  "faint", "accent", "accentLight", "accentDark",
    "face",  "faceShade",  "faceBorder", "well", "wellBorder", "groove", "white", "shadow", nullptr};
const char* const SkinTheme::kRequiredFonts[] = {"label", "strong", "small", "title", nullptr};

bool SkinTheme::ParseColor(const std::string& text, Color& out) const
{
    std::string name = text;
    double opacity = 1;
    size_t at = text.find('@');
    if (at != std::string::npos) {
        name = text.substr(0, at);
        if (!LineReader::ParseNumber(text.substr(at + 1), opacity) || opacity < 0 || opacity > 1)
            return false;
    }
    if (!name.empty() && name[0] == '#') {
        if (!Color::Parse(name, out))
            return false;
    } else {
        auto found = m_colors.find(name);
        if (found == m_colors.end())
            return false;
        out = found->second;
    }
    out.a *= float(opacity);
    return true;
}

bool SkinTheme::ParsePaint(const std::string& text, float left, float top, float right, float bottom, Paint& out) const
{
    Color from, to;
    size_t at = text.find("..");
    if (at != std::string::npos) {
        if (!ParseColor(text.substr(0, at), from) || !ParseColor(text.substr(at + 2), to))
            return false;
        out = Paint::Vertical(top, bottom, from, to);
        return true;
    }
    at = text.find(">>");
    if (at != std::string::npos) {
        if (!ParseColor(text.substr(0, at), from) || !ParseColor(text.substr(at + 2), to))
            return false;
        out = Paint::Horizontal(left, right, from, to);
        return true;
    }
    if (!ParseColor(text, from))
        return false;
    out = Paint(from);
    return true;
}

// An unknown name gives opaque magenta instead of an error.
Color SkinTheme::Get(const std::string& name) const
{
    auto found = m_colors.find(name);
    return found == m_colors.end() ? Color{1, 0, 1, 1} : found->second;
}

// Returns null for an unknown name. The theme keeps ownership, and adding a font under the same
// name would destroy the one returned here.
ArtFont* SkinTheme::Font(const std::string& name) const
{
    auto found = m_fonts.find(name);
    return found == m_fonts.end() ? nullptr : found->second.get();
}
