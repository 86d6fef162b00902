#pragma once
#include <cstdint>
#include <string>

#include "platform/win32.h"

class SkinWindow;

// Finds where a named skin element lies in a window, so that tests and UI
// scripts can say "click Main_Apply": first a control of that name, then the
// skin's named rectangle ("UIResources>Rects>NAME").
class SkinElementLocator {
public:
    // The element's rectangle in window coordinates.
    [[nodiscard]] static bool FindClientRect(SkinWindow& window, const char* name, RECT& rect);
    // The same in screen coordinates.
    [[nodiscard]] static bool FindScreenRect(SkinWindow& window, const char* name, RECT& rect);
    // The screen point at the middle of the element.
    [[nodiscard]] static bool FindScreenCentre(SkinWindow& window, const char* name, POINT& point);
    // The screen rectangle of the control of that name and type, where
    // controls share a name; a slider or scroll bar, which has no rectangle
    // of its own, by its normal background image in the skin.
    [[nodiscard]] static bool FindControlScreenRect(SkinWindow& window, const char* name, uint8_t type, RECT& rect);

    // The same question asked through the window itself, for a driver that
    // does not share the window's code (a plug-in module loaded by a host):
    // wParam the element's name, lParam the RECT that receives its screen
    // rectangle; the window answers 1 when it has the element. A name may
    // end in "@type" (slider, edit, button, ...) where controls share a name.
    static constexpr UINT kLocateMessage = WM_APP + 0x3A0;
    static LRESULT AnswerLocateMessage(SkinWindow& window, WPARAM wParam, LPARAM lParam);
    // The names the locate message answers for this window, one a line, as
    // a script writes them ("NAME@type" where a plain name reaches another
    // control or none): wParam the buffer's size, lParam the buffer (null
    // asks only the size); the answer is the text's length without its
    // terminating zero, which is written when the buffer holds it.
    static constexpr UINT kListMessage = WM_APP + 0x3A1;
    static LRESULT AnswerListMessage(SkinWindow& window, WPARAM wParam, LPARAM lParam);

    // The control type a "@type" suffix names, or kControlNone.
    static uint8_t TypeOfSuffix(const char* suffix);

private:
    static std::string ElementNames(SkinWindow& window);
    static const char* SuffixOfType(uint8_t type);
    [[nodiscard]] static bool FindTypedControlRect(SkinWindow& window, const char* name, uint8_t type, RECT& rect);
    [[nodiscard]] static bool FindSkinImageRect(uint8_t type, const char* name, RECT& rect);
};
