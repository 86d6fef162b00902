#pragma once
// Where the plug-in's windows were when they last closed, kept in its
// settings store under "Windows Positions" > window > opener > "Left" and
// "Top". Both names are trimmed of spaces, "--" when empty, and upper-cased.
// A position that is not stored reads as (kUnsetCoord, kUnsetCoord), which
// the windows take as "centre me"; a stored one is clamped on reading, by
// limits each plug-in sets.
#include <cstdint>

#include "framework/base/String.h"
#include "framework/imaging/PlanarImage.h"

class ResourceContainer;

class WindowPositions {
public:
    static constexpr int32_t kUnsetCoord = ::kUnsetCoord;

    struct Limits {
        int32_t minLeft;
        int32_t maxLeft;
        int32_t minTop;
        int32_t maxTop;
    };

    explicit WindowPositions(const Limits& limits) : m_limits(limits) {}
    void SetLimits(const Limits& limits) { m_limits = limits; }

    // Without a store, or with a key missing or not an integer, both are
    // kUnsetCoord.
    void Read(ResourceContainer* store, const String& window, const String& opener, int32_t& x, int32_t& y) const;
    // Nothing without a store; folders that exist already are kept.
    void Write(ResourceContainer* store, const String& window, const String& opener, int32_t x, int32_t y) const;

    // The name as stored.
    static String StoredName(const String& name);
    // "Windows Positions>WINDOW>OPENER", then ">" and the edge when given.
    static String Key(const String& window, const String& opener, const char* edge);

private:
    Limits m_limits;
};
