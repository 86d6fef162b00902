#pragma once
// A full Windows path: drive letter and names, "C:\a\b". No "." or ".."
// parts and no empty names.
#include <string>
#include <vector>

namespace qxsys {

struct WinPath {
    char drive = 'C';
    std::vector<std::string> parts;
    bool trailingSeparator = false;

    // "C:\a\b", with the trailing separator when it had one; "C:\" for a root.
    std::string Text() const;
    // Same, never with a trailing separator except for a root.
    std::string Plain() const;
    bool IsRoot() const { return parts.empty(); }
    WinPath Parent() const;
    // True when this path is `other` or lies inside it (case ignored).
    bool IsWithin(const WinPath& other) const;
};

}  // namespace qxsys
