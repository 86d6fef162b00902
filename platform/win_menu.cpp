// Popup menus. While a menu is up it holds the mouse capture in a menu
// window of its own, as the system's menus do.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/NoMemory.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

using namespace qxui;

namespace {

// Keeps menus as item lists in the desktop's table and shows them as popups. The menu functions
// look up the table entry by handle and then, mostly through ItemIndex, the item by command id or
// position. TrackPopupMenu tells the owner window, records the items in the driver's journal,
// opens a painted window that takes the capture and waits for the driver's answer. Chosen turns
// that answer into a command id, which is returned or posted to the owner as WM_COMMAND.
const char* kMenuClass = "#32768";
const int kItemHeight = 18;
const int kSeparatorHeight = 8;
const int kMenuWidth = 180;

// The pointer leads into the table and dies with the entry, so it has to be fetched again after
// any message that could destroy the menu.
Menu* FindMenu(HMENU menu)
{
    auto& menus = Desk().menus;
    auto it = menus.find(reinterpret_cast<uintptr_t>(menu));
    return it == menus.end() ? nullptr : &it->second;
}

// The index of an item by command id or by position, or -1.
int ItemIndex(const Menu& m, UINT item, UINT flags)
{
    if (flags & MF_BYPOSITION) {
        return item < m.items.size() ? static_cast<int>(item) : -1;
    }
    for (size_t i = 0; i < m.items.size(); ++i) {
        // Separators never match by id, so one stored with id 0 cannot be taken for a command.
        // With duplicate ids the first item wins, and submenus are not searched.
        if ((m.items[i].flags & MF_SEPARATOR) == 0 && m.items[i].id == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

MenuItem MakeItem(UINT flags, UINT_PTR id, LPCSTR text)
{
    MenuItem item;
    // These bits say how the call is meant, not what the item is, so they are not kept in its
    // state.
    item.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
    item.id = id;
    // For bitmap and owner-drawn items the text argument is not a string and must not be read as
    // one.
    if ((flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0 && text != nullptr) {
        item.text = text;
    }
    return item;
}

LRESULT MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A click on the menu must not take activation away from the window that opened it.
    if (message == WM_MOUSEACTIVATE) {
        return MA_NOACTIVATE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void PaintMenu(HWND hwnd, const Menu& m)
{
    HDC dc = GetDC(hwnd);
    // The 4 is a margin of 2 above and 2 below the items. Two commands and a separator give 4 + 18
    // + 18 + 8 = 48, and OpenMenuWindow has to arrive at the same height.
    RECT all{0, 0, kMenuWidth, 4};
    for (const MenuItem& item : m.items) {
        all.bottom += (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    }
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    int y = 2;
    for (const MenuItem& item : m.items) {
        if (item.flags & MF_SEPARATOR) {
            RECT line{4, y + 3, kMenuWidth - 4, y + 4};
            FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
            y += kSeparatorHeight;
            continue;
        }
        SetTextColor(dc, GetSysColor((item.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        std::string label = item.text;
        std::string shortcut;
        // Text after a tab is the shortcut: "Open\tCtrl+O" draws "Open" at the left and "Ctrl+O"
        // at the right of the same rectangle.
        size_t tab = label.find('\t');
        if (tab != std::string::npos) {
            shortcut = label.substr(tab + 1);
            label.resize(tab);
        }
        if (item.flags & MF_CHECKED) {
            RECT tick{6, y + 6, 11, y + 11};
            FillRect(dc, &tick, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        RECT left{18, y, kMenuWidth - 4, y + kItemHeight};
        DrawTextA(dc, label.c_str(), -1, &left, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        DrawTextA(dc, shortcut.c_str(), -1, &left, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        y += kItemHeight;
    }
    ReleaseDC(hwnd, dc);
}

HWND OpenMenuWindow(const Menu& m, HWND owner, int x, int y)
{
    // The window class is registered the first time a menu opens.
    if (!FindClass(kMenuClass, nullptr)) {
        RegisterBuiltinClass(kMenuClass, MenuProc, CS_SAVEBITS, SystemCursor("arrow"));
    }
    int height = 4;
    for (const MenuItem& item : m.items) {
        height += (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    }
    HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClass, "", WS_POPUP, x, y, kMenuWidth, height,
                                owner, nullptr, nullptr, nullptr);
    if (hwnd != nullptr) {
        // Shows the window without activating it, so the owner keeps the focus.
        ShowWindow(hwnd, SW_SHOWNA);
        // The menu is painted directly below, so the paint request left by showing it is cancelled
        // first.
        ValidateRect(hwnd, nullptr);
        PaintMenu(hwnd, m);
    }
    return hwnd;
}

std::string Label(const std::string& text)
{
    size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

// The chosen command: by id, by item text, or by 1-based position.
UINT Chosen(const Menu& m, const qx::driver::Answer& answer)
{
    int index = -1;
    // The first field that is set decides: text, then result, then value. With none set, index
    // stays -1 and the menu counts as dismissed.
    if (!answer.text.empty()) {
        for (size_t i = 0; i < m.items.size(); ++i) {
            const MenuItem& item = m.items[i];
            if ((item.flags & MF_SEPARATOR) == 0 &&
                (strcasecmp(Label(item.text).c_str(), answer.text.c_str()) == 0 || item.text == answer.text)) {
                index = static_cast<int>(i);
                break;
            }
        }
        if (index < 0) {
            Fatal("the popup menu has no item \"" + answer.text + "\"");
        }
    } else if (answer.result != 0) {
        index = ItemIndex(m, static_cast<UINT>(answer.result), MF_BYCOMMAND);
        if (index < 0) {
            Fatal("the popup menu has no command " + std::to_string(answer.result));
        }
    } else if (answer.value != 0) {
        if (answer.value > m.items.size()) {
            Fatal("the popup menu has no item number " + std::to_string(answer.value));
        }
        index = static_cast<int>(answer.value) - 1;
    }
    if (index < 0) {
        return 0;
    }
    const MenuItem& item = m.items[static_cast<size_t>(index)];
    if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP)) {
        return 0;  // such items cannot be chosen
    }
    return static_cast<UINT>(item.id);
}

}  // namespace

HMENU CreatePopupMenu()
{
    return OrNoMemory<HMENU>(nullptr, [&]() -> HMENU {
        HMENU menu = static_cast<HMENU>(Desk().NewHandle());
        Desk().menus[reinterpret_cast<uintptr_t>(menu)] = Menu{};
        return menu;
    });
}

// Differs from CreatePopupMenu only in the popup mark, which is cleared on the new entry.
HMENU CreateMenu()
{
    return OrNoMemory<HMENU>(nullptr, [&]() -> HMENU {
        HMENU menu = CreatePopupMenu();
        FindMenu(menu)->popup = false;
        return menu;
    });
}

// Destroys submenus as well. Each menu leaves the table before its submenus are visited, so a menu
// reached a second time is no longer found and the recursion ends.
BOOL DestroyMenu(HMENU menu)
{
    Menu* m = FindMenu(menu);
    if (m == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // The handles are collected first, because erasing the entry destroys the item list. For an
    // MF_POPUP item the id is the submenu's handle.
    std::vector<HMENU> submenus;
    for (const MenuItem& item : m->items) {
        if (item.flags & MF_POPUP) {
            submenus.push_back(reinterpret_cast<HMENU>(item.id));
        }
    }
    Desk().menus.erase(reinterpret_cast<uintptr_t>(menu));
    for (HMENU sub : submenus) {
        DestroyMenu(sub);
    }
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return FindMenu(menu) != nullptr;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Menu* m = FindMenu(menu);
        if (m == nullptr) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        m->items.push_back(MakeItem(flags, id, text));
        return TRUE;
    });
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Menu* m = FindMenu(menu);
        if (m == nullptr) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        int index = ItemIndex(*m, position, flags);
        // Past the end (or -1 by position) appends, as the system does.
        size_t at = index < 0 ? m->items.size() : static_cast<size_t>(index);
        // An unknown command id is an error, except 0xFFFFFFFF, which appends.
        if (index < 0 && (flags & MF_BYPOSITION) == 0 && position != 0xFFFFFFFF) {
            return FALSE;
        }
        m->items.insert(m->items.begin() + static_cast<ptrdiff_t>(at), MakeItem(flags, id, text));
        return TRUE;
    });
}

// Takes the item out but leaves its submenu alive for further use. DeleteMenu destroys the submenu
// as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    Menu* m = FindMenu(menu);
    int index = m != nullptr ? ItemIndex(*m, position, flags) : -1;
    if (index < 0) {
        return FALSE;
    }
    m->items.erase(m->items.begin() + index);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    Menu* m = FindMenu(menu);
    int index = m != nullptr ? ItemIndex(*m, position, flags) : -1;
    if (index < 0) {
        return FALSE;
    }
    // Copied because the erase below destroys the original, whose flags and id are still needed.
    MenuItem item = m->items[static_cast<size_t>(index)];
    m->items.erase(m->items.begin() + index);
    if (item.flags & MF_POPUP) {
        DestroyMenu(reinterpret_cast<HMENU>(item.id));
    }
    return TRUE;
}

// Returns the old check bit, 0 or MF_CHECKED, and -1 when there is no such item, so a caller can
// tell "unchecked" from "missing".
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    Menu* m = FindMenu(menu);
    int index = m != nullptr ? ItemIndex(*m, item, flags) : -1;
    if (index < 0) {
        return static_cast<DWORD>(-1);
    }
    MenuItem& it = m->items[static_cast<size_t>(index)];
    DWORD previous = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    Menu* m = FindMenu(menu);
    int index = m != nullptr ? ItemIndex(*m, item, flags) : -1;
    if (index < 0) {
        return -1;
    }
    MenuItem& it = m->items[static_cast<size_t>(index)];
    BOOL previous = static_cast<BOOL>(it.flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together. MF_ENABLED is 0, so passing it clears them and enables the
    // item.
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = FindMenu(menu);
    return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

// A submenu has no command id and gives -1, as does a bad position; a separator gives 0.
UINT GetMenuItemID(HMENU menu, int position)
{
    Menu* m = FindMenu(menu);
    if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) {
        return static_cast<UINT>(-1);
    }
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    if (item.flags & MF_POPUP) {
        return static_cast<UINT>(-1);
    }
    return (item.flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(item.id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    Menu* m = FindMenu(menu);
    int index = m != nullptr ? ItemIndex(*m, item, flags) : -1;
    return index < 0 ? static_cast<UINT>(-1) : m->items[static_cast<size_t>(index)].flags;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags)
{
    Menu* m = FindMenu(menu);
    int index = m != nullptr ? ItemIndex(*m, item, flags) : -1;
    if (index < 0) {
        return 0;
    }
    const std::string& text = m->items[static_cast<size_t>(index)].text;
    // With no buffer the full length is returned, so a caller can find out the size it needs, not
    // counting the terminator.
    if (buffer == nullptr || size <= 0) {
        return static_cast<int>(text.size());
    }
    // One byte is kept for the terminator: size 5 with "Cancel" stores "Canc" and returns 4.
    int n = std::min<int>(size - 1, static_cast<int>(text.size()));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n;
}

// Blocks until the driver answers. With TPM_RETURNCMD the result is the command id itself;
// otherwise it only tells whether something was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (FindMenu(menu) == nullptr) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        if (FindWindowPtr(hwnd) == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        Send(hwnd, WM_ENTERMENULOOP, TRUE, 0);
        Send(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        // Sent before the items are read, so the owner can still fill in, check or gray them.
        Send(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        // Looked up only now, since the handlers above may have changed or destroyed the menu.
        Menu* m = FindMenu(menu);
        if (m == nullptr) {
            return FALSE;
        }
        qx::driver::JournalEntry e;
        e.kind = qx::driver::kPopupMenu;
        e.Set("x", std::to_string(x));
        e.Set("y", std::to_string(y));
        e.Set("flags", std::to_string(flags));
        for (const MenuItem& item : m->items) {
            qx::driver::JournalItem j;
            j.id = static_cast<UINT>(item.id);
            j.text = item.text;
            j.checked = (item.flags & MF_CHECKED) != 0;
            j.grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
            j.separator = (item.flags & MF_SEPARATOR) != 0;
            e.items.push_back(j);
        }
        qx::driver::Record(e);

        // A copy, so the answer is matched against the items that were shown even if the menu is
        // changed or destroyed during the wait.
        Menu shown = *m;
        HWND window = OpenMenuWindow(shown, hwnd, x, y);
        SetCapture(window);
        qx::driver::Answer answer = qx::driver::WaitForAnswer(
            qx::driver::kPopupMenu, nullptr, "the popup menu at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        // Another window may have taken the capture meanwhile, and it must not lose it here.
        if (GetCapture() == window) {
            ReleaseCapture();
        }
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
        // A quit during the wait counts as no choice.
        UINT chosen = answer.quit ? 0 : Chosen(shown, answer);
        Send(hwnd, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        Send(hwnd, WM_EXITMENULOOP, TRUE, 0);
        if (flags & TPM_RETURNCMD) {
            return static_cast<BOOL>(chosen);
        }
        if (chosen != 0 && IsWindow(hwnd)) {
            // Posted, not sent, so the owner handles the command after the closing messages above
            // and not inside this call.
            PostMessageA(hwnd, WM_COMMAND, chosen, 0);
        }
        return chosen != 0;
    });
}
