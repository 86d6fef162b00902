#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/UInt16Array.h"
#include "platform/win32.h"

class SkinWindow;

// The shortcut shown beside a menu item.
struct MenuShortcut {
    uint8_t ctrl = 0;
    uint8_t shift = 0;
    uint8_t alt = 0;
    char key[5] = {};
};

// A system popup menu whose items carry 16-bit values. Track shows it and
// reports the choice to the window as a menu-command notification.
class PopupMenu : public BaseObject {
public:
    static constexpr uint16_t kSeparatorValue = 0xFFFF;

    PopupMenu() = default;
    ~PopupMenu() override;
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    [[nodiscard]] bool Create();
    [[nodiscard]] bool AddItem(const char* text, uint16_t value, bool ticked, bool disabled,
                               const MenuShortcut* shortcut);
    [[nodiscard]] bool AddItemWithShortcut(const char* text, uint16_t value, bool ticked, bool disabled, bool ctrl,
                                           bool shift, bool alt, const char* key);
    [[nodiscard]] bool AddSeparator();
    [[nodiscard]] bool Track(SkinWindow* window, int32_t x, int32_t y, bool leftButtonOnly);

private:
    HMENU m_menu = nullptr;
    UInt16Array m_values;
};
