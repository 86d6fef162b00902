/*
 * Keeps the last place of a window in the settings store, as two integers per window and opener.
 * Read and Write both build their paths through Key and StoredName, so names differing only in
 * case or outer spaces reach the same entry. The store is handed in on each call and not kept.
 */
#include "framework/host/WindowPositions.h"

#include <algorithm>

#include "framework/container/ResourceContainer.h"

namespace {

constexpr const char* kPositionsFolder = "Windows Positions";
constexpr const char* kEmptyName = "--";

}  // namespace

String WindowPositions::StoredName(const String& name)
{
    String s(name);
    s.Trim();
    if (s.IsEmpty())
        return String(kEmptyName);
    s.ToUpper();
    return s;
}

// Window " Main " with an empty opener and edge "Left" gives "Windows Positions>MAIN>-->Left".
String WindowPositions::Key(const String& window, const String& opener, const char* edge)
{
    String key(kPositionsFolder);
    key += ">";
    key += StoredName(window);
    key += ">";
    key += StoredName(opener);
    if (edge != nullptr) {
        key += ">";
        key += edge;
    }
    return key;
}

void WindowPositions::Read(ResourceContainer* store, const String& window, const String& opener, int32_t& x,
                           int32_t& y) const
{
    x = kUnsetCoord;
    y = kUnsetCoord;
    int32_t left = 0;
    int32_t top = 0;
    if (store == nullptr || !store->GetInt(Key(window, opener, "Left"), left) ||
        !store->GetInt(Key(window, opener, "Top"), top))
        return;
    // Reached only with both values read, so a lone Left never gives half a position. With maxLeft
    // 1000, a stored 1500 comes back as 1000.
    x = std::clamp(left, m_limits.minLeft, m_limits.maxLeft);
    y = std::clamp(top, m_limits.minTop, m_limits.maxTop);
}

void WindowPositions::Write(ResourceContainer* store, const String& window, const String& opener, int32_t x,
                            int32_t y) const
{
    if (store == nullptr)
        return;
    String windowFolder(kPositionsFolder);
    windowFolder += ">";
    windowFolder += StoredName(window);
    // Positions are a convenience: a store that cannot take them keeps what it had.
    for (const String& folder : {String(kPositionsFolder), windowFolder, Key(window, opener, nullptr)}) {
        // Works from the outer folder inwards, and a real failure ends the write before either
        // coordinate is touched.
        if (!store->CreateFolder(folder) && store->GetError() != kErrorPathExists)
            return;
    }
    if (store->SetInt(Key(window, opener, "Left"), x))
        (void)store->SetInt(Key(window, opener, "Top"), y);  // see above: nobody to tell
}
