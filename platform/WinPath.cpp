/*
 * Rebuilds text from a split path, steps up to its parent and tests containment. Text builds on
 * Plain, which starts with the drive and separator, so a root comes out as "C:\" with no extra
 * case.
 */
#include "platform/WinPath.h"

#include "platform/NameMatch.h"

namespace qxsys {

std::string WinPath::Plain() const
{
    std::string text{drive, ':', '\\'};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += '\\';
        text += parts[i];
    }
    return text;
}

std::string WinPath::Text() const
{
    std::string text = Plain();
    if (trailingSeparator && !parts.empty())
        text += '\\';
    return text;
}

WinPath WinPath::Parent() const
{
    WinPath parent = *this;
    parent.trailingSeparator = false;
    if (!parent.parts.empty())
        parent.parts.pop_back();
    return parent;
}

bool WinPath::IsWithin(const WinPath& other) const
{
    if (drive != other.drive || parts.size() < other.parts.size())
        return false;
    for (size_t i = 0; i < other.parts.size(); ++i) {
        // Whole names are compared, so C:\ab is not within C:\a.
        if (!EqualNoCase(parts[i], other.parts[i]))
            return false;
    }
    return true;
}

}  // namespace qxsys
