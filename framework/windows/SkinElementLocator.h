#pragma once
#include <cstdint>

#include "platform/win32.h"

class SkinWindow;

// Finds where a named skin element lies in a window, so that tests and UI
// scripts can say "click Main_Apply": first a control of that name, then the
// skin's named rectangle ("UIResources>Rects>NAME").
class SkinElementLocator {
public:
    // The element's rectangle in window coordinates.
    static bool FindClientRect(SkinWindow& window, const char* name, RECT& rect);
    // The same in screen coordinates.
    static bool FindScreenRect(SkinWindow& window, const char* name, RECT& rect);
    // The screen point at the middle of the element.
    static bool FindScreenCentre(SkinWindow& window, const char* name, POINT& point);
};
