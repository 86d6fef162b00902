/*
 * Builds a system menu and turns the user's pick back into the 16-bit value given for that item.
 * Create has to succeed first, since adding and tracking stop with kErrorEmpty while there is no
 * menu. Each inserted row, separators included, adds an entry to m_values, and its menu id is its
 * position there plus one. Track relies on that to find the value.
 */
#include "framework/windows/PopupMenu.h"

#include <cstring>

#include "framework/base/String.h"
#include "framework/windows/SkinWindow.h"

PopupMenu::~PopupMenu()
{
    if (m_menu)
        DestroyMenu(m_menu);
}

bool PopupMenu::Create()
{
    ClearError();
    // A second Create is refused, as it would lose the handle that the destructor has to destroy.
    if (m_menu) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_menu = CreatePopupMenu();
    return m_menu != nullptr;
}

bool PopupMenu::AddItem(const char* text, uint16_t value, bool ticked, bool disabled, const MenuShortcut* shortcut)
{
    if (!m_menu) {
        SetError(kErrorEmpty);
        return false;
    }
    String label(text ? text : "");
    if (shortcut) {
        label += "\t";
        if (shortcut->ctrl)
            label += "Ctrl+";
        if (shortcut->alt)
            label += "Alt+";
        if (shortcut->shift)
            label += "Shift+";
        label += "'";
        // The length is capped at 4, so a key that fills those bytes needs no terminator there.
        label += String(shortcut->key, uint32_t(strnlen(shortcut->key, 4)));
        label += "'";
    }
    // Ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen.
    const UINT id = UINT(m_values.GetCount() + 1);
    if (!InsertMenuA(m_menu, UINT(-1), MF_BYPOSITION | MF_STRING, id, label.CStr()))
        return false;
    if (ticked)
        CheckMenuItem(m_menu, id, MF_BYCOMMAND | MF_CHECKED);
    if (disabled)
        EnableMenuItem(m_menu, id, MF_BYCOMMAND | MF_GRAYED);
    // Appended only after the insert succeeded, so a refused item doesn't shift the ids of later
    // ones.
    m_values.Append(value);
    return true;
}

bool PopupMenu::AddItemWithShortcut(const char* text, uint16_t value, bool ticked, bool disabled, bool ctrl, bool shift,
                                    bool alt, const char* key)
{
    MenuShortcut shortcut;
    shortcut.ctrl = ctrl ? 1 : 0;
    shortcut.shift = shift ? 1 : 0;
    shortcut.alt = alt ? 1 : 0;
    // At most 4 of the 5 bytes are written; the last keeps its initial zero and ends the string.
    if (key)
        std::strncpy(shortcut.key, key, 4);
    return AddItem(text, value, ticked, disabled, &shortcut);
}

bool PopupMenu::AddSeparator()
{
    if (!m_menu) {
        SetError(kErrorEmpty);
        return false;
    }
    const UINT id = UINT(m_values.GetCount() + 1);
    if (!InsertMenuA(m_menu, UINT(-1), MF_BYPOSITION | MF_SEPARATOR, id, nullptr))
        return false;
    m_values.Append(kSeparatorValue);
    return true;
}

bool PopupMenu::Track(SkinWindow* window, int32_t x, int32_t y, bool leftButtonOnly)
{
    if (!m_menu) {
        SetError(kErrorEmpty);
        return false;
    }
    if (!window || !window->GetHwnd())
        return false;
    POINT point{x, y};
    ClientToScreen(window->GetHwnd(), &point);
    const UINT flags = TPM_RETURNCMD | (leftButtonOnly ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message to
    // the window.
    const int chosen = int(TrackPopupMenu(m_menu, flags, point.x, point.y, 0, window->GetHwnd(), nullptr));
    // Id 3 reads the entry at index 2. A dismissed menu gives 0 and reports nothing, yet Track
    // still returns true.
    if (chosen > 0 && uint32_t(chosen) <= m_values.GetCount()) {
        uint16_t value = m_values.GetAt(uint32_t(chosen - 1));
        if (value != kSeparatorValue)
            window->OnControlNotify(kNotifyMenuCommand, -1, "Menu", kControlMenu, &value);
    }
    return true;
}
