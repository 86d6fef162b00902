#pragma once
// The look shared by every window of a skin: the named colours and the art
// fonts, with the parsers for colours and paints in a description.
#include <map>
#include <memory>
#include <string>

#include "tools/skinbuilder/ArtFont.h"
#include "tools/skinbuilder/Color.h"
#include "tools/skinbuilder/LineReader.h"
#include "tools/skinbuilder/Paint.h"

class SkinTheme {
public:
    void SetColor(const std::string& name, const Color& color) { m_colors[name] = color; }
    bool HasColor(const std::string& name) const { return m_colors.count(name) != 0; }
    // A palette name or "#rrggbb[aa]", optionally followed by "@opacity".
    [[nodiscard]] bool ParseColor(const std::string& text, Color& out) const;
    // A colour, "top..bottom" (vertical gradient) or "left>>right" over the box.
    [[nodiscard]] bool ParsePaint(const std::string& text, float left, float top, float right, float bottom,
                                  Paint& out) const;
    // Palette colour by name; the painters ask only for names the builder checked.
    Color Get(const std::string& name) const;

    // The product mark that logos and captions show.
    enum class Mark {
        kPage,
        kPiece
    };
    void SetMark(Mark mark) { m_mark = mark; }
    Mark GetMark() const { return m_mark; }

    void AddFont(const std::string& name, std::unique_ptr<ArtFont> font) { m_fonts[name] = std::move(font); }
    ArtFont* Font(const std::string& name) const;

    // The names every painter uses; the builder checks them before painting.
    static const char* const kRequiredColors[];
    static const char* const kRequiredFonts[];

private:
    std::map<std::string, Color> m_colors;
    std::map<std::string, std::unique_ptr<ArtFont>> m_fonts;
    Mark m_mark = Mark::kPage;
};
