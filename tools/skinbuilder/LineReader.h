#pragma once
// Typed access to one statement of a skin description. The first problem is
// kept as "line N: ..." in the error text the reader was given; later reads
// on a failed reader return harmless defaults, so callers check once.
#include <string>
#include <vector>

#include "framework/base/PixelRect.h"
#include "tools/skinbuilder/SkinDescription.h"

class LineReader {
public:
    LineReader(const DescriptionLine& line, std::string& error);

    [[nodiscard]] bool Ok() const { return m_error.empty(); }
    int Number() const { return m_line.number; }
    const std::string& Keyword() const { return m_line.keyword; }
    bool Fail(const std::string& message);

    // Requires between `least` and `most` positional values.
    [[nodiscard]] bool ExpectArgs(size_t least, size_t most);
    std::string Text(size_t index);
    int Int(size_t index, int low, int high);
    double Number(size_t index, double low, double high);
    // Four positional values from `first`: left, top, right, bottom, right and
    // bottom exclusive; the rectangle must not be empty.
    PixelRect Rect(size_t first);

    bool Has(const char* name) const;
    std::string Attr(const char* name, const std::string& fallback = "");
    int AttrInt(const char* name, int fallback, int low, int high);
    double AttrNumber(const char* name, double fallback, double low, double high);
    bool AttrFlag(const char* name, bool fallback);
    // A comma-separated list of exactly `count` integers (any count when 0).
    std::vector<int> AttrInts(const char* name, size_t count, int low, int high);
    PixelRect AttrRect(const char* name, const PixelRect& fallback);
    // Attributes nobody asked for are misspellings: the first one fails.
    [[nodiscard]] bool CheckAllUsed();

    [[nodiscard]] static bool ParseInt(const std::string& text, long long& out);
    // Whether `word` is one of a null-terminated list of names.
    static bool IsOneOf(const std::string& word, const char* const* names);
    [[nodiscard]] static bool ParseNumber(const std::string& text, double& out);
    // The pieces of a text between separators (an empty text gives none).
    static std::vector<std::string> Split(const std::string& text, char separator);

private:
    const std::string* FindAttr(const char* name);

    const DescriptionLine& m_line;
    std::string& m_error;
    std::vector<std::string> m_used;
};
