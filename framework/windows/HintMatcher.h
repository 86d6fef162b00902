#pragma once
#include <cstddef>
#include <cstdint>

// One row of a window's table of status-line hints: which elements it fits
// (every one, one name, or the names that end with a key), for which kind
// of control, and the text it gives.
struct HintRule {
    enum class Match : uint8_t {
        kAnyName,
        kName,
        kSuffix
    };
    // A rule for every kind of element, controls and zones alike.
    static constexpr uint8_t kAnyType = 0;

    Match match;
    const char* key;
    uint8_t controlType;
    const char* text;
};

// Finds the hint for what the pointer is over in a product's table: the
// first rule that fits the element's name and control type gives the text.
// The element is a control (its skin name and ControlType), a zone of the
// window (its zone name and the zone type), or nothing (an empty name).
// Names compare exactly or without regard to ASCII case, as the product's
// table asks. The tables stay with the products; this is how they are read.
class HintMatcher {
public:
    enum class Case : uint8_t {
        kExact,
        kIgnoreAscii
    };

    HintMatcher(const HintRule* rules, size_t count, Case compare) : m_rules(rules), m_count(count), m_case(compare) {}
    template <size_t N>
    HintMatcher(const HintRule (&rules)[N], Case compare) : HintMatcher(rules, N, compare)
    {}

    // The text of the first fitting rule, or null when no rule fits (so
    // that tables can be tried one after another).
    const char* Find(const char* name, uint8_t controlType) const;
    // The same with the text for an element no rule fits.
    const char* FindOr(const char* name, uint8_t controlType, const char* fallback) const;

    [[nodiscard]] static bool SameName(const char* a, const char* b, Case compare);
    // True when the name's last characters, as many as the key has, are
    // the key.
    [[nodiscard]] static bool EndsWith(const char* name, const char* key, Case compare);

private:
    [[nodiscard]] bool Fits(const HintRule& rule, const char* name, uint8_t controlType) const;

    const HintRule* m_rules;
    size_t m_count;
    Case m_case;
};
