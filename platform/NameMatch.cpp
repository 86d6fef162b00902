/*
 * Compares names byte by byte after folding a to z to upper case, with no use of the locale.
 * WildcardMatch settles the two dot rules itself and leaves the rest to GlobMatch, which walks
 * pattern and text side by side. No state is kept between calls.
 */
#include "platform/NameMatch.h"

namespace qxsys {

char FoldCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string FoldCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = FoldCase(c);
    return folded;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

static bool GlobMatch(std::string_view p, std::string_view t)
{
    // Iterative matcher with one backtrack point: linear in practice.
    size_t pi = 0, ti = 0, starP = std::string_view::npos, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && (p[pi] == '?' || FoldCase(p[pi]) == FoldCase(t[ti]))) {
            ++pi;
            ++ti;
        } else if (starP != std::string_view::npos) {
            // The last star takes one more character and matching resumes behind it: "*ab" on
            // "aab" fails at the second a, then succeeds from text index 1.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

bool WildcardMatch(std::string_view pattern, std::string_view text)
{
    if (pattern == "*.*")
        return true;
    if (GlobMatch(pattern, text))
        return true;
    // A lone ".*" is too short for this rule.
    if (pattern.size() > 2 && pattern.substr(pattern.size() - 2) == ".*")
        return GlobMatch(pattern.substr(0, pattern.size() - 2), text);
    return false;
}

bool HasWildcards(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace qxsys
