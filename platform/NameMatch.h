#pragma once
// How Windows compares file and resource names: ASCII letters without regard
// to case, every other byte as it is.
#include <string>
#include <string_view>

namespace qxsys {

char FoldCase(char c);
// The text with every letter folded: the form names are kept in to be compared.
std::string FoldCase(std::string_view text);
[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b);
// '*' any text, '?' one character, case ignored; "*.*" matches every name and
// "name.*" also the bare "name", as the system's own searches do.
[[nodiscard]] bool WildcardMatch(std::string_view pattern, std::string_view text);
bool HasWildcards(std::string_view text);

}  // namespace qxsys
