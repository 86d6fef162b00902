#pragma once
// The state of the headless desktop: windows, classes, z-order, focus,
// capture, the message queue, timers, the clock, GDI objects, and the
// driver's hooks. One instance lives in the shared library; everything in
// here is internal to platform/.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/UiRegion.h"
#include "platform/driver.h"
#include "platform/win_gdi.h"
#include "platform/win_message.h"
#include "platform/win_timer.h"
#include "platform/win_window.h"

namespace qxui {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
    int liveWindows = 0;
    bool system = false;  // built in (EDIT, the desktop, menus)
};

struct Window {
    HWND handle = nullptr;
    bool alive = true;
    bool destroying = false;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    RECT rect{};  // screen coordinates; a child's are relative to its parent's client area
    HWND parent = nullptr;  // child windows only
    HWND owner = nullptr;  // top-level windows only
    std::vector<HWND> children;  // top of the z-order first
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::vector<uint8_t> extra;
    HWND lastActivePopup = nullptr;
    HFONT font = nullptr;

    std::optional<Region> windowRegion;  // window coordinates
    Region update;  // client coordinates
    bool erasePending = false;
    bool internalPaint = false;

    // Pixels drawn through window DCs: width x height, 0x00RRGGBB, top-down.
    std::vector<uint32_t> pixels;
    int pixelWidth = 0;
    int pixelHeight = 0;

    // What UpdateLayeredWindow gave: premultiplied 0xAARRGGBB, top-down.
    bool hasLayeredBitmap = false;
    std::vector<uint32_t> layeredPixels;
    int layeredWidth = 0;
    int layeredHeight = 0;
    BLENDFUNCTION blend{};
    bool hasLayeredAlpha = false;  // SetLayeredWindowAttributes
    BYTE layeredAlpha = 255;

    // Built-in classes keep their own state here.
    std::shared_ptr<void> builtin;

    LONG Width() const { return rect.right - rect.left; }
    LONG Height() const { return rect.bottom - rect.top; }
    bool IsChild() const { return (style & WS_CHILD) != 0; }
    [[nodiscard]] bool Visible() const { return (style & WS_VISIBLE) != 0; }
    [[nodiscard]] bool Enabled() const { return (style & WS_DISABLED) == 0; }
};
using WindowPtr = std::shared_ptr<Window>;

enum class GdiKind {
    Bitmap,
    Brush,
    Font,
    Region,
    Pen
};

struct GdiObject {
    GdiKind kind = GdiKind::Brush;
    bool stock = false;
    int selections = 0;  // DCs it is selected into

    // Bitmap: bits are owned; rows are stride bytes apart.
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    int stride = 0;
    bool topDown = true;
    std::vector<uint8_t> bits;

    // Brush and pen.
    COLORREF color = 0;
    bool hollow = false;

    // Font.
    int fontHeight = 0;
    int fontWeight = FW_NORMAL;
    bool italic = false;
    std::string face;

    // Region.
    Region region;
};

enum class DcKind {
    Screen,
    Window,
    Memory
};

struct DeviceContext {
    HDC handle = nullptr;
    DcKind kind = DcKind::Memory;
    HWND window = nullptr;
    bool fromBeginPaint = false;
    std::optional<Region> paintClip;  // client coordinates
    std::optional<Region> clip;  // SelectClipRgn, device coordinates
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ pen = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = 2;  // OPAQUE
};

// Pixel access to what a DC draws on.
struct Surface {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bitsPerPixel = 32;
    bool topDown = true;

    uint8_t* Row(int y) const { return bits + (topDown ? y : height - 1 - y) * static_cast<ptrdiff_t>(stride); }
    uint32_t Get(int x, int y) const;  // 0x00RRGGBB
    void Put(int x, int y, uint32_t rgb) const;
};

// One queued input event: mouse events are hit tested when the program
// reaches them, as the real system does.
struct InputEvent {
    enum class Kind {
        Mouse,
        Key,
        Char
    } kind = Kind::Mouse;
    UINT mouseMessage = 0;  // WM_MOUSEMOVE, WM_LBUTTONDOWN, ..., WM_MOUSEWHEEL
    POINT pt{};
    int wheelDelta = 0;
    int virtualKey = 0;
    bool keyDown = false;
    char character = 0;
    bool resolved = false;
    MSG msg{};
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
    uint64_t order = 0;
};

struct Cursor {
    std::string name;  // "arrow", "ibeam", ... or "module:<id>"
    bool system = true;
};

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
};

struct Menu {
    std::vector<MenuItem> items;
    bool popup = true;
};

struct GlobalBlock {
    std::vector<uint8_t> bytes;
    int locks = 0;
};

struct Desktop {
    Desktop();

    // Handles: one counter for every kind, so no two handles are ever equal.
    uintptr_t nextHandle = 0x10000;
    void* NewHandle();

    // Windows.
    std::unordered_map<uintptr_t, WindowPtr> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    std::vector<HWND> zOrder;  // top-level windows, top first
    HWND desktop = nullptr;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;

    // Queue.
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    std::deque<int> quitCodes;
    MSG lastMessage{};
    uint64_t messagesSinceIdle = 0;
    uint64_t emptyPeeks = 0;
    uint64_t idleAdvanced = 0;
    int sendDepth = 0;

    // Keyboard and mouse state, as seen by the messages retrieved so far.
    BYTE keyState[256] = {};
    POINT cursorPos{};
    HCURSOR cursor = nullptr;
    int cursorShowCount = 0;
    std::unordered_map<uintptr_t, Cursor> cursors;
    std::map<std::string, HCURSOR> cursorByName;

    // Clock and timers.
    uint64_t now = 0;
    uint32_t clockBase = 0x00100000;
    std::vector<Timer> timers;
    uint64_t timerOrder = 0;
    UINT_PTR nextThreadTimerId = 0x7FF0;

    // GDI.
    std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> gdi;
    std::unordered_map<uintptr_t, std::unique_ptr<DeviceContext>> dcs;
    HGDIOBJ stock[20] = {};
    HGDIOBJ stockBitmap = nullptr;

    // Menus, clipboard, global memory.
    std::unordered_map<uintptr_t, Menu> menus;
    std::unordered_map<uintptr_t, GlobalBlock> globals;
    bool clipboardOpen = false;
    HWND clipboardOwner = nullptr;
    HWND clipboardOpener = nullptr;
    std::map<UINT, HANDLE> clipboard;

    // Screen.
    std::vector<qx::driver::Monitor> monitors;

    // Driver.
    qx::driver::IdleHook idleHook;
    qx::driver::Limits limits;
    bool layeredAvailable = true;
    bool clipboardAvailable = true;
    std::vector<qx::driver::JournalEntry> journal;
    std::map<std::string, std::deque<qx::driver::Answer>> answers;
    std::map<std::string, qx::driver::Answer> defaultAnswers;
    std::string waitingUi;
    DWORD dialogError = 0;
};

Desktop& Desk();
// Drops every window, object and queued message and starts afresh.
void ResetDesktop();

[[noreturn]] void Fatal(const std::string& message);

// Windows (win_window.cpp).
Window* FindWindowPtr(HWND hwnd);
WindowPtr FindWindowShared(HWND hwnd);
HWND RootOf(HWND hwnd);
bool IsDescendant(HWND ancestor, HWND hwnd);  // hwnd is ancestor or below it
bool IsOwnedBy(HWND hwnd, HWND owner);  // owner chain contains owner
bool IsReallyVisible(HWND hwnd);  // it and all its parents
POINT ClientOrigin(HWND hwnd);  // screen position of the client area
void BringToTop(HWND hwnd);
std::shared_ptr<WindowClass> FindClass(const char* name, HINSTANCE instance);
ATOM RegisterBuiltinClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor);
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void WindowPosChanged(HWND hwnd, UINT flags);
// False without memory for the new size (the pixels stay as they were).
[[nodiscard]] bool ResizePixels(Window& w);
// A module whose code goes takes its windows and its window classes along.
void ReleaseModuleWindows(HMODULE module);

// Paint (win_paint.cpp).
void Invalidate(HWND hwnd, const Region* area, bool erase, bool children);
HWND FindWindowToPaint(HWND filter);

// Input, focus and activation (win_input.cpp).
void ActivateWindow(HWND hwnd, int how, bool bringToTop);
void ActivateNextAfter(HWND leaving);
void ForgetWindowInput(HWND hwnd);
[[nodiscard]] bool ResolveInput(InputEvent& event);
void ApplyInputState(const MSG& msg);
void RunMoveLoop(HWND hwnd, POINT start);
HCURSOR SystemCursor(const char* name);
const char* CursorName(HCURSOR cursor);

// Queue (win_message.cpp).
[[nodiscard]] bool Retrieve(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool withInput);
// What was put in the queue: posted messages, input, the quit message.
[[nodiscard]] bool RetrieveQueued(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool withInput);
// Paint and timer messages, made up while nothing is queued.
[[nodiscard]] bool RetrieveMadeUp(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
// Runs one idle turn; false when there is nothing left to wait for.
[[nodiscard]] bool IdleTurn(qx::driver::IdleContext context);
[[nodiscard]] bool MessageInRange(UINT message, UINT first, UINT last);
void RemoveMessagesOf(HWND hwnd);

// Timers (win_timer.cpp).
const Timer* NextDueTimer(HWND filter, bool dueOnly);
void KillTimersOf(HWND hwnd);
DWORD Clock32();

// GDI (win_gdi.cpp).
GdiObject* FindGdi(HGDIOBJ object, GdiKind kind);
GdiObject* FindGdiAny(HGDIOBJ object);
DeviceContext* FindDc(HDC dc);
HGDIOBJ NewGdiObject(std::unique_ptr<GdiObject> object);
HDC NewDc(DcKind kind, HWND window);
void ReleaseDcObject(HDC dc);
void FillRegion(HDC dc, const Region& area, COLORREF color);
[[nodiscard]] bool SurfaceOf(DeviceContext& dc, Surface& s);
// Where a DC may draw inside an area, in its own coordinates.
Region ClipOf(DeviceContext& dc, const Surface& s, const RECT& area);
void ForgetWindowDcs(HWND hwnd);

// System dialogs (win_dialogs.cpp): a window standing for one, centred over
// its owner, with a caption, a text and a row of buttons.
HWND OpenDialogWindow(HWND owner, const std::string& title, int width, int height, const std::string& body = "",
                      const std::vector<std::string>& buttons = {"OK", "Cancel"});
void CloseDialogWindow(HWND hwnd);

// Built-in EDIT class (win_edit.cpp).
void RegisterEditClass();

}  // namespace qxui
