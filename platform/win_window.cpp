// Window classes and windows: the desktop's window tree, z-order and the
// life of a window from WM_NCCREATE to WM_NCDESTROY.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/ModuleRegistry.h"
#include "platform/NoMemory.h"
#include "platform/TryGrow.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

namespace qxui {
namespace {

// Keeps the window classes and the window tree in one Desktop, built on first use, and carries
// windows through creation, placement, activation and destruction. Handles are looked up in its
// map; a child is listed by its parent, other windows in `zOrder`, front first. Messages go
// through Send straight into window procedures, which may destroy any window, including the one
// being worked on. Code that continues after a message therefore holds a WindowPtr and tests
// `alive`. Destruction has a fixed order: WM_DESTROY down the tree, WM_NCDESTROY from the leaves
// up, then removal of the records.
Desktop* g_desk = nullptr;

// Class names compare without regard to case, and a null name matches nothing.
bool SameName(const std::string& a, const char* b)
{
    return b != nullptr && strcasecmp(a.c_str(), b) == 0;
}

// Runs with g_desk already set, since the functions called here reach the desktop through Desk().
void InitDesktop(Desktop& d)
{
    d.monitors = {qx::driver::Monitor{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 738}}};
    // Must come before the FindClass call below, which looks this class up.
    RegisterBuiltinClass("#32769", DefWindowProcA, 0, nullptr);
    auto w = std::make_shared<Window>();
    w->handle = static_cast<HWND>(d.NewHandle());
    w->cls = FindClass("#32769", nullptr);
    w->proc = DefWindowProcA;
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = d.monitors[0].rect;
    d.windows[reinterpret_cast<uintptr_t>(w->handle)] = w;
    d.desktop = w->handle;
    d.cursor = SystemCursor("arrow");
    RegisterEditClass();
}

// The list of siblings that a window belongs to.
std::vector<HWND>* SiblingsOf(Window& w)
{
    // A top-level window's siblings are the whole z-order. The result is null for a child whose
    // parent is gone.
    if (!w.IsChild()) {
        return &Desk().zOrder;
    }
    Window* parent = FindWindowPtr(w.parent);
    return parent != nullptr ? &parent->children : nullptr;
}

void Unlink(std::vector<HWND>& list, HWND hwnd)
{
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

// Moves a window and the windows it owns to the top, keeping their order.
void MoveGroupToTop(HWND hwnd)
{
    std::vector<HWND>& z = Desk().zOrder;
    std::vector<HWND> group;
    std::vector<HWND> rest;
    // Splits the list in two without reordering either part. With [A, B, C, D] and D owned by B,
    // raising B gives [B, D, A, C].
    for (HWND h : z) {
        (h == hwnd || IsOwnedBy(h, hwnd) ? group : rest).push_back(h);
    }
    group.insert(group.end(), rest.begin(), rest.end());
    z = std::move(group);
}

// Moves a window among its siblings. An `after` that is the window itself or not a sibling leaves
// the order as it was.
void PlaceAfter(Window& w, HWND after)
{
    std::vector<HWND>* list = SiblingsOf(w);
    if (list == nullptr) {
        return;
    }
    // No separate topmost layer is kept, so HWND_TOPMOST acts as HWND_TOP.
    if (after == HWND_TOP || after == HWND_TOPMOST) {
        if (w.IsChild()) {
            Unlink(*list, w.handle);
            list->insert(list->begin(), w.handle);
        } else {
            // Top-level windows go through BringToTop so that their owners and owned windows move
            // with them.
            BringToTop(w.handle);
        }
        return;
    }
    if (after == HWND_NOTOPMOST) {
        return;
    }
    if (after == HWND_BOTTOM) {
        Unlink(*list, w.handle);
        list->push_back(w.handle);
        return;
    }
    if (after == w.handle || std::find(list->begin(), list->end(), after) == list->end()) {
        return;
    }
    Unlink(*list, w.handle);
    // Searched again because Unlink shifts the elements. Placing A after C in [A, B, C] gives [B,
    // C, A].
    auto it = std::find(list->begin(), list->end(), after);
    list->insert(it + 1, w.handle);
}

// The parent hears WM_DESTROY before its children do.
void SendDestroyTree(HWND hwnd)
{
    Send(hwnd, WM_DESTROY, 0, 0);
    // Looked up only after the message, as the handler may have freed the window.
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return;
    }
    // A copy, because handlers can change the list during the walk.
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        SendDestroyTree(child);
    }
}

// The reverse order of SendDestroyTree: children get WM_NCDESTROY first and the window itself
// last.
void SendNcDestroyTree(HWND hwnd)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return;
    }
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        SendNcDestroyTree(child);
    }
    Send(hwnd, WM_NCDESTROY, 0, 0);
}

// Removes the records of a window and its children without sending the destroy messages; callers
// send those beforehand.
void FreeTree(HWND hwnd)
{
    Desktop& d = Desk();
    // This shared pointer keeps the window valid until the function ends, past its removal from
    // the map.
    WindowPtr w = FindWindowShared(hwnd);
    if (!w) {
        return;
    }
    // Each child unlinks itself from w->children while being freed, so the loop needs its own
    // copy.
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        FreeTree(child);
    }
    KillTimersOf(hwnd);
    RemoveMessagesOf(hwnd);
    ForgetWindowInput(hwnd);
    ForgetWindowDcs(hwnd);
    // Works for children because their parent is still in the map until its own erase below.
    if (std::vector<HWND>* list = SiblingsOf(*w)) {
        Unlink(*list, hwnd);
    }
    for (auto& [key, other] : d.windows) {
        if (other->lastActivePopup == hwnd) {
            other->lastActivePopup = nullptr;
        }
    }
    // Tells callers further up the stack, who still hold a WindowPtr, that the window is gone.
    w->alive = false;
    // UnregisterClassA refuses a class while this count is above zero.
    w->cls->liveWindows--;
    w->pixels.clear();
    w->layeredPixels.clear();
    w->children.clear();
    w->builtin.reset();
    d.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
}

// Maps the indexes that have a plain field of their own. Null sends the caller on to the window's
// extra bytes.
LONG_PTR* LongSlot(Window& w, int index)
{
    switch (index) {
    case GWLP_USERDATA: return &w.userData;
    case GWLP_ID: return &w.id;
    default: return nullptr;
    }
}

}  // namespace

void* Desktop::NewHandle()
{
    // The counter only goes up, so a destroyed window's handle is not given out again by the same
    // desktop.
    nextHandle += 4;
    return reinterpret_cast<void*>(nextHandle);
}

Desktop::Desktop() = default;

Desktop& Desk()
{
    if (g_desk == nullptr) {
        // Assigned before InitDesktop runs, because that calls Desk() again and would otherwise
        // recurse without end.
        g_desk = new Desktop();
        InitDesktop(*g_desk);
    }
    return *g_desk;
}

void ResetDesktop()
{
    // The desktop itself is never freed at exit (code running then may still
    // call in); a reset replaces it.
    delete g_desk;
    // Window pointers and class references taken from the old desktop must not be looked up in
    // this one.
    g_desk = new Desktop();
    InitDesktop(*g_desk);
}

void Fatal(const std::string& message)
{
    std::fprintf(stderr, "qx_platform: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

// The raw pointer is good only until the window is freed. Use FindWindowShared where a message is
// sent in between and the window is needed afterwards.
Window* FindWindowPtr(HWND hwnd)
{
    if (hwnd == nullptr) {
        return nullptr;
    }
    Desktop& d = Desk();
    auto it = d.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == d.windows.end() ? nullptr : it->second.get();
}

WindowPtr FindWindowShared(HWND hwnd)
{
    if (hwnd == nullptr) {
        return nullptr;
    }
    Desktop& d = Desk();
    auto it = d.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == d.windows.end() ? nullptr : it->second;
}

// Climbs while the window is a child. It stops at the last window found if a parent is missing,
// and gives null for an unknown handle.
HWND RootOf(HWND hwnd)
{
    Window* w = FindWindowPtr(hwnd);
    while (w != nullptr && w->IsChild()) {
        Window* parent = FindWindowPtr(w->parent);
        if (parent == nullptr) {
            break;
        }
        w = parent;
    }
    return w != nullptr ? w->handle : nullptr;
}

// Follows parents only, not owners, and counts a window as its own descendant. IsChild excludes
// that case.
bool IsDescendant(HWND ancestor, HWND hwnd)
{
    for (Window* w = FindWindowPtr(hwnd); w != nullptr; w = w->IsChild() ? FindWindowPtr(w->parent) : nullptr) {
        if (w->handle == ancestor) {
            return true;
        }
    }
    return false;
}

// Follows the owner chain to any depth; a window does not count as owned by itself merely by being
// asked.
bool IsOwnedBy(HWND hwnd, HWND owner)
{
    Window* w = FindWindowPtr(hwnd);
    // The bound ends the walk if owners form a ring, which setting GWLP_HWNDPARENT can produce.
    for (int guard = 0; w != nullptr && guard < 10000; ++guard) {
        if (w->owner == nullptr) {
            return false;
        }
        if (w->owner == owner) {
            return true;
        }
        w = FindWindowPtr(w->owner);
    }
    return false;
}

// One hidden ancestor is enough to make a window invisible, although its own WS_VISIBLE bit stays
// set.
bool IsReallyVisible(HWND hwnd)
{
    for (Window* w = FindWindowPtr(hwnd); w != nullptr; w = w->IsChild() ? FindWindowPtr(w->parent) : nullptr) {
        if (!w->Visible()) {
            return false;
        }
    }
    return hwnd != nullptr;
}

// Child rectangles are relative to the parent, so the offsets add up: a child at (5, 7) in a
// window at (100, 50) starts at (105, 57).
POINT ClientOrigin(HWND hwnd)
{
    POINT p{0, 0};
    for (Window* w = FindWindowPtr(hwnd); w != nullptr; w = w->IsChild() ? FindWindowPtr(w->parent) : nullptr) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

// Raises the topmost owner's whole group first, then the window's own group within it. If A owns B
// and C, raising B in [D, C, B, A] gives [C, B, A, D] and then [B, C, A, D].
void BringToTop(HWND hwnd)
{
    HWND root = hwnd;
    for (Window* w = FindWindowPtr(hwnd); w != nullptr && w->owner != nullptr; w = FindWindowPtr(w->owner)) {
        root = w->owner;
    }
    MoveGroupToTop(root);
    if (root != hwnd) {
        MoveGroupToTop(hwnd);
    }
}

std::shared_ptr<WindowClass> FindClass(const char* name, HINSTANCE instance)
{
    Desktop& d = Desk();
    auto matches = [&](const WindowClass& c) {
        // A class may be named by its atom, passed in the pointer's value, so `name` must not be
        // read as a string then.
        if (IS_INTRESOURCE(name)) {
            return c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        }
        return SameName(c.name, name);
    };
    // An exact instance match wins. Only when there is none does the second pass accept system and
    // global classes, or any class if no instance was given.
    for (auto& c : d.classes) {
        if (matches(*c) && c->instance == instance) {
            return c;
        }
    }
    for (auto& c : d.classes) {
        if (matches(*c) && (c->system || (c->style & CS_GLOBALCLASS) != 0 || instance == nullptr)) {
            return c;
        }
    }
    return nullptr;
}

ATOM RegisterBuiltinClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor)
{
    Desktop& d = Desk();
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    c->proc = proc;
    c->style = style;
    c->cursor = cursor;
    // Makes the class visible to every instance, keeps UnregisterClassA from removing it, and
    // reserves its name in AddClass.
    c->system = true;
    c->atom = d.nextAtom++;
    d.classes.push_back(c);
    return c->atom;
}

// The windows go as the system destroys a window whose code has gone: their
// procedures are not called any more, so that no message runs code of a
// module on its way out. Windows they own go with them.
void ReleaseModuleWindows(HMODULE module)
{
    Desktop& d = Desk();
    auto inModule = [module](WNDPROC proc) {
        return qxsys::ModuleRegistry::Contains(module, reinterpret_cast<const void*>(proc));
    };
    // A class belongs to the module by its instance or by the address of its procedure. Built-in
    // classes are excluded.
    auto ofModule = [&](const WindowClass& c) { return !c.system && (c.instance == module || inModule(c.proc)); };
    // Collected first because DestroyWindow erases from the map being walked.
    std::vector<HWND> going;
    for (const auto& [key, w] : d.windows) {
        if (ofModule(*w->cls) || inModule(w->proc)) {
            going.push_back(w->handle);
        }
    }
    // All procedures are replaced before the first window is destroyed, since destroying one can
    // send messages to another in the list.
    for (HWND hwnd : going) {
        FindWindowPtr(hwnd)->proc = DefWindowProcA;
    }
    for (HWND hwnd : going) {
        // An earlier round may already have taken this window along as a child or owned window.
        if (IsWindow(hwnd)) {
            DestroyWindow(hwnd);
        }
    }
    d.classes.erase(std::remove_if(d.classes.begin(), d.classes.end(), [&](const auto& c) { return ofModule(*c); }),
                    d.classes.end());
}

// Calls the window procedure directly and returns its result, or 0 if there is no such window or
// no procedure.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || w->proc == nullptr) {
        return 0;
    }
    Desktop& d = Desk();
    // Stops endless message recursion with a readable report before the stack runs out.
    if (d.sendDepth > 4000) {
        Fatal("runaway recursion: more than 4000 messages sent inside each other (message " + std::to_string(message) +
              ")");
    }
    // Nothing of `w` is used after the call, because the procedure may free the window.
    WNDPROC proc = w->proc;
    ++d.sendDepth;
    LRESULT result = proc(hwnd, message, wParam, lParam);
    --d.sendDepth;
    return result;
}

// Fits the pixel buffer to the window's rectangle and keeps the overlapping top-left part.
bool ResizePixels(Window& w)
{
    int width = std::max<LONG>(0, w.Width());
    int height = std::max<LONG>(0, w.Height());
    if (width == w.pixelWidth && height == w.pixelHeight) {
        return true;
    }
    // The new buffer is filled separately, so a failed allocation leaves the old pixels and size
    // intact.
    std::vector<uint32_t> pixels;
    if (!TryResize(pixels, static_cast<size_t>(width) * height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    int keepW = std::min(width, w.pixelWidth);
    int keepH = std::min(height, w.pixelHeight);
    // Rows move because the row length changes: growing from 4 to 6 pixels wide puts the start of
    // row 1 at index 6 instead of 4.
    for (int y = 0; y < keepH; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * width], &w.pixels[static_cast<size_t>(y) * w.pixelWidth],
                    keepW * sizeof(uint32_t));
    }
    w.pixels = std::move(pixels);
    w.pixelWidth = width;
    w.pixelHeight = height;
    return true;
}

}  // namespace qxui

using namespace qxui;

DWORD GetCurrentThreadId()
{
    // One fixed id stands for the only thread; EnumThreadWindows accepts no other.
    return 1;
}

namespace {

// A class's record and its place in the list; throws when memory runs out.
ATOM AddClass(const WNDCLASSA& wc)
{
    Desktop& d = Desk();
    for (auto& c : d.classes) {
        // The same name may be registered once per instance, but a built-in name is refused to
        // everyone.
        if (SameName(c->name, wc.lpszClassName) && (c->instance == wc.hInstance || c->system)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->classExtra = std::max(0, wc.cbClsExtra);
    c->windowExtra = std::max(0, wc.cbWndExtra);
    c->instance = wc.hInstance;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    d.classes.push_back(c);
    // Drawn after push_back, so a push that throws uses up no atom.
    c->atom = d.nextAtom++;
    return c->atom;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    // An atom cannot serve as the name of a new class, nor can an empty string.
    if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName) ||
        wc->lpszClassName[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return OrNoMemory<ATOM>(0, [&]() -> ATOM { return AddClass(*wc); });
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    Desktop& d = Desk();
    for (size_t i = 0; i < d.classes.size(); ++i) {
        WindowClass& c = *d.classes[i];
        bool nameMatches =
            IS_INTRESOURCE(className) ? c.atom == reinterpret_cast<uintptr_t>(className) : SameName(c.name, className);
        // Requires the exact instance, unlike FindClass, and passes over built-in classes.
        if (!nameMatches || c.system || c.instance != instance) {
            continue;
        }
        if (c.liveWindows > 0) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        d.classes.erase(d.classes.begin() + static_cast<ptrdiff_t>(i));
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc)
{
    auto c = FindClass(className, instance);
    if (!c || wc == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = WNDCLASSA{c->style, c->proc,   c->classExtra, c->windowExtra, c->instance,
                    nullptr,  c->cursor, c->background, nullptr,        className};
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    // Leaves room for the terminator and returns the length without it: "Button" into a buffer of
    // 4 gives "But" and 3.
    int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return n;
}

// Builds and registers the window, then sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE in that
// order, notifies the parent, and shows the window last. It returns null if any of these handlers
// destroyed it.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return OrNoMemory<HWND>(nullptr, [&]() -> HWND {
        Desktop& d = Desk();
        auto cls = FindClass(className, instance);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        bool child = (style & WS_CHILD) != 0;
        // A child must have a parent, so null fails for it. A top-level window may pass null or
        // the desktop.
        if ((child || parent != nullptr) && parent != d.desktop && FindWindowPtr(parent) == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A default x makes y ignored as well, and a default width does the same to the height.
        if (x == CW_USEDEFAULT) {
            x = 0;
            y = 0;
        }
        if (width == CW_USEDEFAULT) {
            width = 0;
            height = 0;
        }
        auto w = std::make_shared<Window>();
        HWND hwnd = static_cast<HWND>(d.NewHandle());
        w->handle = hwnd;
        w->cls = cls;
        w->proc = cls->proc;
        // Starts hidden even if WS_VISIBLE was asked for. ShowWindow at the end then sees a real
        // change and sends its messages.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        w->instance = instance;
        w->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
        // Done before the window enters any list, so a failure here needs no undoing.
        if (!ResizePixels(*w)) {
            return nullptr;
        }
        if (child) {
            w->parent = parent;
            // For a child, the menu argument carries the control id that GetDlgItem searches for.
            w->id = reinterpret_cast<LONG_PTR>(menu);
        } else if (parent != nullptr && parent != d.desktop) {
            // Ownership goes to a top-level window: naming a child as parent makes its root the
            // owner.
            w->owner = RootOf(parent);
        }
        // Must precede the first message, because Send finds the window through this map.
        d.windows[reinterpret_cast<uintptr_t>(hwnd)] = w;
        cls->liveWindows++;
        if (child) {
            FindWindowPtr(parent)->children.push_back(hwnd);
        } else {
            d.zOrder.insert(d.zOrder.begin(), hwnd);
        }

        CREATESTRUCTA cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
        // A refusal here ends with WM_NCDESTROY alone, as WM_CREATE was not sent yet. A -1 from
        // WM_CREATE goes through the full DestroyWindow.
        if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
            SendNcDestroyTree(hwnd);
            FreeTree(hwnd);
            return nullptr;
        }
        if (!w->alive || Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        if (!w->alive) {
            return nullptr;
        }
        Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->Width(), w->Height()));
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
        if (child && (exStyle & WS_EX_NOPARENTNOTIFY) == 0) {
            Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(hwnd));
        }
        if (w->alive && (style & WS_VISIBLE) != 0) {
            ShowWindow(hwnd, SW_SHOW);
        }
        return w->alive ? hwnd : nullptr;
    });
}

// Hides the window, destroys what it owns, gives up activation, capture and focus, then messages
// and frees the tree. The records stay until the end so that handlers can still query the window.
BOOL DestroyWindow(HWND hwnd)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Desktop& d = Desk();
        WindowPtr w = FindWindowShared(hwnd);
        if (!w || hwnd == d.desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // A handler that calls DestroyWindow on the same window again gets TRUE, and the outer
        // call finishes the work.
        if (w->destroying) {
            return TRUE;
        }
        w->destroying = true;
        if (w->Visible()) {
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (!w->IsChild()) {
            // Listed first, because each destruction changes the z-order.
            std::vector<HWND> owned;
            for (HWND h : d.zOrder) {
                Window* o = FindWindowPtr(h);
                if (o != nullptr && o->owner == hwnd) {
                    owned.push_back(h);
                }
            }
            for (HWND h : owned) {
                DestroyWindow(h);
            }
        }
        if (d.active == hwnd) {
            ActivateNextAfter(hwnd);
        }
        if (d.capture != nullptr && IsDescendant(hwnd, d.capture)) {
            // Cleared before the message is sent, so the handler already sees no capture. Focus
            // below is treated the same way.
            HWND loser = d.capture;
            d.capture = nullptr;
            Send(loser, WM_CAPTURECHANGED, 0, 0);
        }
        if (d.focus != nullptr && IsDescendant(hwnd, d.focus)) {
            HWND loser = d.focus;
            d.focus = nullptr;
            Send(loser, WM_KILLFOCUS, 0, 0);
        }
        if (w->IsChild() && (w->exStyle & WS_EX_NOPARENTNOTIFY) == 0) {
            Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(hwnd));
        }
        // Every window of the tree hears WM_DESTROY before the first WM_NCDESTROY.
        SendDestroyTree(hwnd);
        SendNcDestroyTree(hwnd);
        // Reached only if the window is still visible after the hide above, for instance when a
        // handler changed the flags or showed it again.
        if (w->IsChild() && w->Visible()) {
            Window* parent = FindWindowPtr(w->parent);
            if (parent != nullptr) {
                Region area = Region::FromRect(w->rect);
                Invalidate(w->parent, &area, true, false);
            }
        }
        FreeTree(hwnd);
        return TRUE;
    });
}

BOOL IsWindow(HWND hwnd)
{
    return FindWindowPtr(hwnd) != nullptr;
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int command)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        WindowPtr w = FindWindowShared(hwnd);
        if (!w || hwnd == Desk().desktop) {
            return FALSE;
        }
        bool wasVisible = w->Visible();
        bool show = command != SW_HIDE;
        bool activate = !w->IsChild() && (w->exStyle & WS_EX_NOACTIVATE) == 0 &&
                        (command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED ||
                         command == SW_RESTORE || command == SW_SHOWDEFAULT);
        // With no change of visibility there are no messages to send; at most an already visible
        // window is activated.
        if (show == wasVisible) {
            if (show && activate && Desk().active != hwnd) {
                ActivateWindow(hwnd, WA_ACTIVE, true);
            }
            return wasVisible;
        }
        Send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!w->alive) {
            return wasVisible;
        }
        UINT flags = SWP_NOSIZE | SWP_NOMOVE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
        // Without activation the z-order is left alone too, so HWND_TOP below has no effect.
        if (!activate) {
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        }
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
        return wasVisible;
    });
}

// Applies size, position, z-order, visibility and activation in one step, between
// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED. The other calls that show, hide, move or raise a
// window pass through here.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Desktop& d = Desk();
        WindowPtr w = FindWindowShared(hwnd);
        if (!w || hwnd == d.desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        WINDOWPOS wp{hwnd, insertAfter, x, y, width, height, flags};
        // Fills in the present values so that the handler sees true coordinates even for parts
        // that do not change.
        if (flags & SWP_NOMOVE) {
            wp.x = w->rect.left;
            wp.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            wp.cx = w->Width();
            wp.cy = w->Height();
        }
        if ((flags & SWP_NOSENDCHANGING) == 0) {
            Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
            if (!w->alive) {
                return FALSE;
            }
        }
        // The handler may have edited `wp`, so flags and coordinates are taken from it from here
        // on.
        flags = wp.flags;
        RECT old = w->rect;
        RECT now = old;
        if ((flags & SWP_NOMOVE) == 0) {
            now.left = wp.x;
            now.top = wp.y;
        }
        // A negative size becomes 0.
        LONG cx = (flags & SWP_NOSIZE) ? old.right - old.left : std::max(0, wp.cx);
        LONG cy = (flags & SWP_NOSIZE) ? old.bottom - old.top : std::max(0, wp.cy);
        now.right = now.left + cx;
        now.bottom = now.top + cy;
        bool moved = now.left != old.left || now.top != old.top;
        bool sized = cx != old.right - old.left || cy != old.bottom - old.top;
        // Set before ResizePixels, which takes the new size from the rectangle.
        w->rect = now;
        if (sized && !ResizePixels(*w)) {
            w->rect = old;  // a window keeps its size when no pixels can be had for another
            return FALSE;
        }
        if ((flags & SWP_NOZORDER) == 0) {
            PlaceAfter(*w, wp.hwndInsertAfter);
        }
        bool showing = (flags & SWP_SHOWWINDOW) != 0 && !w->Visible();
        bool hiding = (flags & SWP_HIDEWINDOW) != 0 && w->Visible();
        if (showing) {
            w->style |= WS_VISIBLE;
        }
        if (hiding) {
            w->style &= ~WS_VISIBLE;
        }
        // Visibility has been updated by now, so a window being shown can be activated and one
        // being hidden cannot.
        if ((flags & SWP_NOACTIVATE) == 0 && !w->IsChild() && w->Visible() && (w->exStyle & WS_EX_NOACTIVATE) == 0) {
            ActivateWindow(hwnd, WA_ACTIVE, (flags & SWP_NOZORDER) == 0);
        }
        if (hiding && d.active == hwnd) {
            ActivateNextAfter(hwnd);
        }
        if (hiding && d.focus != nullptr && w->IsChild() && IsDescendant(hwnd, d.focus)) {
            SetFocus(nullptr);
        }
        // Activation and focus changes can run handlers that destroy the window.
        if (!w->alive) {
            return TRUE;
        }
        if (showing || sized) {
            Invalidate(hwnd, nullptr, true, true);
        }
        if ((hiding || moved || sized) && w->IsChild()) {
            // Both rectangles are needed: the old one uncovers what lay behind the child, the new
            // one is where it now lies.
            Region area = Region::Combine(Region::FromRect(old), Region::FromRect(now), RGN_OR);
            Invalidate(w->parent, &area, true, false);
        }
        // Lets the handler of the final message tell which parts really changed, whatever the
        // caller asked for.
        if (!moved) {
            flags |= SWP_NOCLIENTMOVE;
        }
        if (!sized) {
            flags |= SWP_NOCLIENTSIZE;
        }
        wp.flags = flags;
        wp.x = now.left;
        wp.y = now.top;
        wp.cx = cx;
        wp.cy = cy;
        Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
        return TRUE;
    });
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        return SetWindowPos(hwnd, nullptr, x, y, width, height,
                            SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
    });
}

BOOL BringWindowToTop(HWND hwnd)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    });
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    POINT origin = ClientOrigin(hwnd);
    *rect = RECT{origin.x, origin.y, origin.x + w->Width(), origin.y + w->Height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, w->Width(), w->Height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    if (FindWindowPtr(hwnd) == nullptr || point == nullptr) {
        return FALSE;
    }
    POINT origin = ClientOrigin(hwnd);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    if (FindWindowPtr(hwnd) == nullptr || point == nullptr) {
        return FALSE;
    }
    POINT origin = ClientOrigin(hwnd);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a = from != nullptr && from != Desk().desktop ? ClientOrigin(from) : POINT{0, 0};
    POINT b = to != nullptr && to != Desk().desktop ? ClientOrigin(to) : POINT{0, 0};
    // Coordinates go from `from` to the screen and then into `to`. From origin (105, 57) to origin
    // (100, 50) each point moves by (5, 7).
    LONG dx = a.x - b.x;
    LONG dy = a.y - b.y;
    // Null `points` skips the loop, but the offset is still returned.
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (relation == GW_OWNER) {
        return w->IsChild() ? nullptr : w->owner;
    }
    if (relation == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front();
    }
    if (relation == GW_ENABLEDPOPUP) {
        // The first match is the frontmost visible and enabled window owned directly by `hwnd`.
        for (HWND h : Desk().zOrder) {
            Window* o = FindWindowPtr(h);
            if (o != nullptr && o->owner == hwnd && o->Visible() && o->Enabled()) {
                return h;
            }
        }
        return nullptr;
    }
    std::vector<HWND>* list = SiblingsOf(*w);
    if (list == nullptr || list->empty()) {
        return nullptr;
    }
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    // "Next" means further back in the order, and the ends of the list give null.
    case GW_HWNDNEXT: return (it != list->end() && it + 1 != list->end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != list->end() && it != list->begin()) ? *(it - 1) : nullptr;
    default: return nullptr;
    }
}

HWND GetParent(HWND hwnd)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (w->IsChild()) {
        return w->parent;
    }
    // An owner is reported only for popups; GetWindow with GW_OWNER reports it for any window that
    // is not a child.
    return (w->style & WS_POPUP) != 0 ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT kind)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || hwnd == Desk().desktop) {
        return nullptr;
    }
    switch (kind) {
    case GA_PARENT: return w->IsChild() ? w->parent : Desk().desktop;
    case GA_ROOT: return RootOf(hwnd);
    case GA_ROOTOWNER: {
        HWND h = RootOf(hwnd);
        // Goes on from the root through its owners, which GA_ROOT does not.
        for (Window* o = FindWindowPtr(h); o != nullptr && o->owner != nullptr; o = FindWindowPtr(o->owner)) {
            h = o->owner;
        }
        return h;
    }
    default: return nullptr;
    }
}

HWND GetLastActivePopup(HWND hwnd)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    Window* popup = FindWindowPtr(w->lastActivePopup);
    // The remembered popup counts only while it is visible, enabled and still owned by this
    // window; otherwise the window itself is the answer.
    if (popup != nullptr && popup->Visible() && popup->Enabled() && IsOwnedBy(popup->handle, hwnd)) {
        return popup->handle;
    }
    return hwnd;
}

HWND GetDesktopWindow()
{
    return Desk().desktop;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    return hwnd != parent && IsDescendant(parent, hwnd) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND parent, int id)
{
    Window* w = FindWindowPtr(parent);
    if (w == nullptr) {
        return nullptr;
    }
    // Searches direct children only and returns the first one with this id.
    for (HWND h : w->children) {
        Window* c = FindWindowPtr(h);
        if (c != nullptr && c->id == id) {
            return h;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = FindWindowPtr(hwnd);
    return w != nullptr && w->IsChild() ? static_cast<int>(w->id) : 0;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    return OrNoMemory<HWND>(nullptr, [&]() -> HWND {
        for (HWND h : Desk().zOrder) {
            Window* w = FindWindowPtr(h);
            if (w == nullptr) {
                continue;
            }
            // A null class or title matches anything. The class ignores case, while the title must
            // match exactly.
            if (className != nullptr && !SameName(w->cls->name, className)) {
                continue;
            }
            if (windowName != nullptr && w->title != windowName) {
                continue;
            }
            return h;
        }
        return nullptr;
    });
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        // A copy, since the callback may create, destroy or reorder windows. Those destroyed
        // meanwhile are skipped.
        std::vector<HWND> snapshot = Desk().zOrder;
        for (HWND h : snapshot) {
            if (FindWindowPtr(h) != nullptr && !proc(h, param)) {
                return FALSE;
            }
        }
        return TRUE;
    });
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (threadId != GetCurrentThreadId()) {
            return FALSE;
        }
        return EnumWindows(proc, param);
    });
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Window* w = FindWindowPtr(parent);
        if (w == nullptr) {
            return FALSE;
        }
        // Copied for the same reason as in EnumWindows. Each child is reported before its own
        // descendants.
        std::vector<HWND> snapshot = w->children;
        for (HWND h : snapshot) {
            if (FindWindowPtr(h) == nullptr) {
                continue;
            }
            if (!proc(h, param)) {
                return FALSE;
            }
            EnumChildWindows(h, proc, param);
        }
        return TRUE;
    });
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    if (FindWindowPtr(hwnd) == nullptr) {
        return 0;
    }
    if (processId != nullptr) {
        *processId = static_cast<DWORD>(getpid());
    }
    return GetCurrentThreadId();
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Desktop& d = Desk();
        WindowPtr w = FindWindowShared(hwnd);
        if (!w) {
            return FALSE;
        }
        BOOL wasDisabled = w->Enabled() ? FALSE : TRUE;
        if ((enable != FALSE) == w->Enabled()) {
            return wasDisabled;
        }
        if (!enable) {
            // Sent before WS_DISABLED is set, so the handler still finds the window enabled.
            Send(hwnd, WM_CANCELMODE, 0, 0);
            w->style |= WS_DISABLED;
            if (d.focus != nullptr && d.focus == hwnd) {
                SetFocus(nullptr);
            }
        } else {
            w->style &= ~WS_DISABLED;
        }
        Send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
        return wasDisabled;
    });
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = FindWindowPtr(hwnd);
    return w != nullptr && w->Enabled() ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    return IsReallyVisible(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND)
{
    return FALSE;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        old = reinterpret_cast<LONG_PTR>(w->owner);
        if (!w->IsChild()) {
            w->owner = RootOf(reinterpret_cast<HWND>(value));
        }
        return old;
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(w->style);
        w->style = static_cast<DWORD>(value);
        return old;
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        // Dropping WS_EX_LAYERED discards the layered picture, so setting the style again starts
        // without one.
        if ((w->exStyle & WS_EX_LAYERED) == 0) {
            w->hasLayeredBitmap = false;
            w->hasLayeredAlpha = false;
            w->layeredPixels.clear();
        }
        return old;
    default: break;
    }
    if (LONG_PTR* slot = LongSlot(*w, index)) {
        old = *slot;
        *slot = value;
        return old;
    }
    // `index` is a byte offset and the whole value must fit: with 16 extra bytes and an 8-byte
    // LONG_PTR, 8 is the last valid one.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Copied bytewise because the offset need not be aligned for a LONG_PTR.
    std::memcpy(&old, &w->extra[index], sizeof(old));
    std::memcpy(&w->extra[index], &value, sizeof(value));
    return old;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    default: break;
    }
    if (LONG_PTR* slot = LongSlot(*w, index)) {
        return *slot;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    LONG_PTR value = 0;
    std::memcpy(&value, &w->extra[index], sizeof(value));
    return value;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    // A 32-bit LONG would cut these values, so the call aborts instead of storing a broken
    // pointer.
    if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) {
        Fatal("SetWindowLongA cannot hold a pointer on this platform; use SetWindowLongPtrA");
    }
    // Styles pass through DWORD so that a set top bit, as in WS_POPUP, is not sign-extended into
    // the wider value.
    return static_cast<LONG>(SetWindowLongPtrA(
        hwnd, index,
        index == GWL_STYLE || index == GWL_EXSTYLE ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value));
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (FindWindowPtr(hwnd) == nullptr) {
            return FALSE;
        }
        // The text travels as a message, so the window's own procedure decides how to store it.
        // Null is sent as an empty string.
        return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")) ? TRUE : FALSE;
    });
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    // Terminated first, so the caller has a valid string even when the window does not exist.
    buffer[0] = 0;
    if (FindWindowPtr(hwnd) == nullptr) {
        return 0;
    }
    return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Calls the procedure without looking up the window or counting depth as Send does. A replacement
// procedure can pass messages on this way to the one SetWindowLongPtrA returned.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}
