/*
 * Reads a rule table from top to bottom and stops at the first row that fits, so a narrow rule has
 * to stand before a broader one that would also fit. Fits tests the control type, then the name by
 * the rule's kind of match.
 */
#include "framework/windows/HintMatcher.h"

#include <cstring>

namespace {

// Only A to Z are changed, so the result doesn't depend on the locale and bytes above 127 stay as
// they are.
char Fold(char c, HintMatcher::Case compare)
{
    if (compare == HintMatcher::Case::kIgnoreAscii && c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    return c;
}

}  // namespace

bool HintMatcher::SameName(const char* a, const char* b, Case compare)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (Fold(*a, compare) != Fold(*b, compare))
            return false;
    }
    // True only if both strings ended together: "Play" against "PlayAll" compares the terminator
    // with 'A' and fails.
    return *a == *b;
}

bool HintMatcher::EndsWith(const char* name, const char* key, Case compare)
{
    const size_t n = std::strlen(name);
    const size_t k = std::strlen(key);
    // The length test keeps the start from falling before the name. "BtnPlay" and "Play" give 7 -
    // 4, so comparing starts at offset 3.
    return n >= k && SameName(name + n - k, key, compare);
}

bool HintMatcher::Fits(const HintRule& rule, const char* name, uint8_t controlType) const
{
    if (rule.controlType != HintRule::kAnyType && rule.controlType != controlType)
        return false;
    switch (rule.match) {
    case HintRule::Match::kAnyName: return true;
    case HintRule::Match::kName: return SameName(name, rule.key, m_case);
    case HintRule::Match::kSuffix: return EndsWith(name, rule.key, m_case);
    }
    return false;
}

const char* HintMatcher::Find(const char* name, uint8_t controlType) const
{
    const char* element = name != nullptr ? name : "";
    for (size_t i = 0; i < m_count; ++i) {
        if (Fits(m_rules[i], element, controlType))
            return m_rules[i].text;
    }
    return nullptr;
}

const char* HintMatcher::FindOr(const char* name, uint8_t controlType, const char* fallback) const
{
    const char* text = Find(name, controlType);
    return text != nullptr ? text : fallback;
}
