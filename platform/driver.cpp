// The driver: input injection, the clock, the idle hook, the journal and
// answers of system UI, the window list and screen captures.
#include "platform/driver.h"

#include <algorithm>

#include "platform/UiDesktop.h"
#include "platform/win32.h"

using namespace qxui;

namespace qx::driver {
namespace {

// Input is queued, not delivered: windows see it once Pump or another message loop retrieves it.
void PushMouse(UINT message, int x, int y, int wheel = 0)
{
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    e.mouseMessage = message;
    e.pt = POINT{x, y};
    e.wheelDelta = wheel;
    Desk().input.push_back(e);
}

void PushKey(int vk, bool down)
{
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.virtualKey = vk;
    e.keyDown = down;
    Desk().input.push_back(e);
}

UINT DownMessage(Button b)
{
    switch (b) {
    case Button::Right: return WM_RBUTTONDOWN;
    case Button::Middle: return WM_MBUTTONDOWN;
    default: return WM_LBUTTONDOWN;
    }
}

// The key (and Shift) that types a character on a US keyboard.
bool KeyForChar(unsigned char c, int& vk, bool& shift, bool& ctrl)
{
    shift = false;
    ctrl = false;
    if (c >= 'a' && c <= 'z') {
        vk = c - 'a' + 'A';
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        vk = c;
        shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        vk = c;
        return true;
    }
    // Control codes 1 to 26 become Ctrl with a letter: 3 gives 'A' + 3 - 1, Ctrl+C. Tab, line
    // feed, return and backspace are left out because they have keys of their own further down.
    if (c >= 1 && c <= 26 && c != '\t' && c != '\n' && c != '\r' && c != 8) {
        vk = 'A' + c - 1;
        ctrl = true;
        return true;
    }
    // The position in this string is the digit, so '!' at index 1 becomes Shift+1. The loop stops
    // at 10 so that a zero byte does not match the terminator.
    static const char shiftedDigits[] = ")!@#$%^&*(";
    for (int i = 0; i < 10; ++i) {
        if (c == static_cast<unsigned char>(shiftedDigits[i])) {
            vk = '0' + i;
            shift = true;
            return true;
        }
    }
    struct Oem {
        char plain;
        char shifted;
        int vk;
    };
    static const Oem oem[] = {{';', ':', VK_OEM_1},     {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA},
                              {'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                              {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},      {'\\', '|', VK_OEM_5},
                              {']', '}', VK_OEM_6},     {'\'', '"', VK_OEM_7}};
    for (const Oem& o : oem) {
        if (c == static_cast<unsigned char>(o.plain) || c == static_cast<unsigned char>(o.shifted)) {
            vk = o.vk;
            shift = c == static_cast<unsigned char>(o.shifted);
            return true;
        }
    }
    switch (c) {
    case ' ': vk = VK_SPACE; return true;
    case '\n':
    case '\r': vk = VK_RETURN; return true;
    case '\t': vk = VK_TAB; return true;
    case 8: vk = VK_BACK; return true;
    case 27: vk = VK_ESCAPE; return true;
    default: return false;
    }
}

// Premultiplied RGBA canvas used while composing a capture.
struct Canvas {
    RECT area;
    std::vector<uint8_t> px;

    uint8_t* At(LONG x, LONG y)
    {
        // x and y must lie inside area. With left 10 and width 100, x = 12 on the second row gives
        // (100 + 2) * 4 = 408.
        return &px[(static_cast<size_t>(y - area.top) * (area.right - area.left) + (x - area.left)) * 4];
    }
};

// Source-over for premultiplied colours: r, g and b must not exceed a, or a sum could pass 255 and
// wrap. Adding 127 rounds the division. Red 128 with alpha 128 over 255 gives 128 + (255 * 127 +
// 127) / 255 = 128 + 127 = 255.
void Blend(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    uint32_t inv = 255 - a;
    d[0] = static_cast<uint8_t>(r + (d[0] * inv + 127) / 255);
    d[1] = static_cast<uint8_t>(g + (d[1] * inv + 127) / 255);
    d[2] = static_cast<uint8_t>(b + (d[2] * inv + 127) / 255);
    d[3] = static_cast<uint8_t>(a + (d[3] * inv + 127) / 255);
}

// Paints a window and then its children over it, passing down a clip that can only shrink, so a
// child cannot paint outside its ancestors' shapes.
void DrawTree(Canvas& c, HWND hwnd, const Region& parentClip)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || !w->Visible()) {
        return;
    }
    POINT origin = ClientOrigin(hwnd);
    Region shape = w->windowRegion ? *w->windowRegion : Region::FromRect(0, 0, w->Width(), w->Height());
    // A window region may reach past the window, so it is cut to the window's size before moving
    // to screen coordinates. This also keeps lx and ly from going negative below.
    shape = shape.Intersect(RECT{0, 0, w->Width(), w->Height()});
    shape.Offset(origin.x, origin.y);
    Region clip = shape.Intersect(parentClip);
    bool layered = (w->exStyle & WS_EX_LAYERED) != 0;
    // A layered window that has been given neither a bitmap nor an alpha shows nothing, and
    // returning here leaves out its children too.
    if (layered && !w->hasLayeredBitmap && !w->hasLayeredAlpha) {
        return;
    }
    for (const RECT& rc : clip.Rects()) {
        for (LONG y = rc.top; y < rc.bottom; ++y) {
            for (LONG x = rc.left; x < rc.right; ++x) {
                LONG lx = x - origin.x;
                LONG ly = y - origin.y;
                uint8_t* d = c.At(x, y);
                if (layered && w->hasLayeredBitmap) {
                    if (lx >= w->layeredWidth || ly >= w->layeredHeight) {
                        continue;
                    }
                    uint32_t p = w->layeredPixels[static_cast<size_t>(ly) * w->layeredWidth + lx];
                    // These pixels are taken as premultiplied, so the constant alpha scales the
                    // colours and the pixel's alpha alike: alpha 255 with a constant of 128
                    // becomes 128.
                    uint32_t k = w->blend.SourceConstantAlpha;
                    Blend(d, ((p >> 16) & 0xFF) * k / 255, ((p >> 8) & 0xFF) * k / 255, (p & 0xFF) * k / 255,
                          (p >> 24) * k / 255);
                    continue;
                }
                if (lx >= w->pixelWidth || ly >= w->pixelHeight) {
                    continue;
                }
                uint32_t p = w->pixels[static_cast<size_t>(ly) * w->pixelWidth + lx];
                // The top byte of an ordinary pixel is ignored and the opacity comes from the
                // window. The colours are multiplied by it because Blend expects them
                // premultiplied: 200 at opacity 128 becomes 100.
                uint32_t a = layered ? w->layeredAlpha : 255;
                Blend(d, ((p >> 16) & 0xFF) * a / 255, ((p >> 8) & 0xFF) * a / 255, (p & 0xFF) * a / 255, a);
            }
        }
    }
    Region inside = Region::FromRect(origin.x, origin.y, origin.x + w->Width(), origin.y + w->Height());
    Region childClip = clip.Intersect(inside);
    std::vector<HWND> children = w->children;
    // Going from the back of the list draws the first child last, which puts it on top where
    // siblings overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DrawTree(c, *it, childClip);
    }
}

Image Finish(Canvas& c)
{
    Image img;
    img.width = c.area.right - c.area.left;
    img.height = c.area.bottom - c.area.top;
    img.rgba = std::move(c.px);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        uint32_t a = img.rgba[i + 3];
        // Alpha 0 would divide by zero, and at 255 the colours are already right.
        if (a == 0 || a == 255) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            // Undoes the premultiplication; adding a / 2 rounds to nearest. 100 at alpha 128 gives
            // (25500 + 64) / 128 = 199. The minimum keeps a rounding excess from wrapping in a
            // byte.
            img.rgba[i + k] = static_cast<uint8_t>(std::min<uint32_t>(255, (img.rgba[i + k] * 255 + a / 2) / a));
        }
    }
    return img;
}

Canvas MakeCanvas(const RECT& area, bool desktop)
{
    Canvas c;
    c.area = area;
    LONG w = std::max<LONG>(0, area.right - area.left);
    LONG h = std::max<LONG>(0, area.bottom - area.top);
    // An inverted rectangle becomes an empty one, and area is rewritten to match so that At and
    // Finish compute the same size as the buffer.
    c.area.right = area.left + w;
    c.area.bottom = area.top + h;
    c.px.assign(static_cast<size_t>(w) * h * 4, 0);
    if (desktop) {
        COLORREF back = GetSysColor(COLOR_BACKGROUND);
        for (size_t i = 0; i < c.px.size(); i += 4) {
            c.px[i] = GetRValue(back);
            c.px[i + 1] = GetGValue(back);
            c.px[i + 2] = GetBValue(back);
            c.px[i + 3] = 255;
        }
    }
    return c;
}

void ListTree(std::vector<WindowInfo>& out, HWND hwnd)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return;
    }
    WindowInfo info;
    info.hwnd = hwnd;
    info.className = w->cls->name;
    info.title = w->title;
    info.owner = w->owner;
    info.parent = w->parent;
    GetWindowRect(hwnd, &info.rect);
    info.visible = IsReallyVisible(hwnd);
    info.enabled = w->Enabled();
    info.layered = (w->exStyle & WS_EX_LAYERED) != 0;
    info.style = w->style;
    info.exStyle = w->exStyle;
    out.push_back(info);
    for (HWND child : w->children) {
        ListTree(out, child);
    }
}

}  // namespace

void Reset()
{
    ResetDesktop();
}

void SetMonitors(const std::vector<Monitor>& monitors)
{
    // SetWorkArea takes the first monitor without a check, so the list must not become empty.
    if (monitors.empty()) {
        return;
    }
    Desk().monitors = monitors;
    if (Window* desktop = FindWindowPtr(Desk().desktop)) {
        RECT v;
        v.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        v.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        v.right = v.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        v.bottom = v.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
        desktop->rect = v;
    }
}

void SetWorkArea(const RECT& work)
{
    Desk().monitors.front().work = work;
}

void MouseMove(int x, int y)
{
    PushMouse(WM_MOUSEMOVE, x, y);
}

void MouseDown(int x, int y, Button button)
{
    PushMouse(DownMessage(button), x, y);
}

void MouseUp(int x, int y, Button button)
{
    // In the Windows message numbers each of these buttons has its up message directly after its
    // down message.
    PushMouse(DownMessage(button) + 1, x, y);
}

void Click(int x, int y, Button button)
{
    MouseMove(x, y);
    MouseDown(x, y, button);
    MouseUp(x, y, button);
}

void Drag(int x0, int y0, int x1, int y1, int steps)
{
    // At least one step keeps the division below from dividing by zero.
    steps = std::max(1, steps);
    MouseMove(x0, y0);
    MouseDown(x0, y0);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end point: 0 to 10
        // in four steps visits 2, 5, 7 and 10.
        MouseMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    MouseUp(x1, y1);
}

void Wheel(int x, int y, int notches)
{
    PushMouse(WM_MOUSEWHEEL, x, y, notches * WHEEL_DELTA);
}

void KeyDown(int virtualKey)
{
    PushKey(virtualKey, true);
}

void KeyUp(int virtualKey)
{
    PushKey(virtualKey, false);
}

void Key(int virtualKey, bool shift, bool ctrl, bool alt)
{
    if (ctrl)
        PushKey(VK_CONTROL, true);
    if (alt)
        PushKey(VK_MENU, true);
    if (shift)
        PushKey(VK_SHIFT, true);
    PushKey(virtualKey, true);
    PushKey(virtualKey, false);
    if (shift)
        PushKey(VK_SHIFT, false);
    if (alt)
        PushKey(VK_MENU, false);
    if (ctrl)
        PushKey(VK_CONTROL, false);
}

void Type(std::string_view text)
{
    for (char ch : text) {
        int vk = 0;
        bool shift = false;
        bool ctrl = false;
        if (KeyForChar(static_cast<unsigned char>(ch), vk, shift, ctrl)) {
            Key(vk, shift, ctrl, false);
            continue;
        }
        InputEvent e;
        e.kind = InputEvent::Kind::Char;
        e.character = ch;
        Desk().input.push_back(e);
    }
}

uint32_t Now()
{
    return Clock32();
}

void SetClock(uint32_t value)
{
    Desktop& d = Desk();
    // Timers compare with now, so only the base is changed and their due times are not disturbed.
    // The unsigned subtraction may wrap: value 5 at now 10 gives 0xFFFFFFFB, and adding 10 gives 5
    // again.
    d.clockBase = value - static_cast<uint32_t>(d.now);
}

void AdvanceClock(uint32_t milliseconds)
{
    Desktop& d = Desk();
    d.now += milliseconds;
    d.emptyPeeks = 0;
}

void Pump()
{
    Desktop& d = Desk();
    MSG msg;
    uint64_t count = 0;
    while (Retrieve(&msg, nullptr, 0, 0, true, true)) {
        if (msg.message == WM_QUIT) {
            // The exit code is put back at the front so that the program's own loop still meets
            // its WM_QUIT.
            d.quitCodes.push_front(static_cast<int>(msg.wParam));
            break;
        }
        if (++count > d.limits.messagesPerIdle) {
            Fatal("runaway message loop while pumping: " + std::to_string(count) + " messages");
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    d.messagesSinceIdle = 0;
}

// With timers due at 100 and 250, RunFor(200) from time 0 handles the first, leaves the second and
// ends at 200. Timers are looked up again after each Pump because handlers may set or kill them.
void RunFor(uint32_t milliseconds)
{
    Desktop& d = Desk();
    uint64_t end = d.now + milliseconds;
    for (;;) {
        Pump();
        const Timer* next = NextDueTimer(nullptr, false);
        if (next == nullptr || next->due > end) {
            break;
        }
        d.now = std::max(d.now, next->due);
    }
    d.now = end;
    Pump();
}

void SetIdleHook(IdleHook hook)
{
    Desk().idleHook = std::move(hook);
}

void SetLimits(const Limits& limits)
{
    Desk().limits = limits;
}

std::string JournalEntry::Field(const std::string& name) const
{
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return std::string();
}

void JournalEntry::Set(const std::string& name, const std::string& value)
{
    for (auto& field : fields) {
        if (field.first == name) {
            field.second = value;
            return;
        }
    }
    fields.emplace_back(name, value);
}

void QueueAnswer(const std::string& kind, const Answer& answer)
{
    Desk().answers[kind].push_back(answer);
}

void SetDefaultAnswer(const std::string& kind, const Answer& answer)
{
    Desk().defaultAnswers[kind] = answer;
}

void ClearDefaultAnswer(const std::string& kind)
{
    Desk().defaultAnswers.erase(kind);
}

size_t PendingAnswers(const std::string& kind)
{
    auto& answers = Desk().answers;
    auto it = answers.find(kind);
    return it == answers.end() ? 0 : it->second.size();
}

const std::vector<JournalEntry>& Journal()
{
    return Desk().journal;
}

std::vector<JournalEntry> JournalOf(const std::string& kind)
{
    std::vector<JournalEntry> out;
    for (const JournalEntry& e : Desk().journal) {
        if (e.kind == kind) {
            out.push_back(e);
        }
    }
    return out;
}

void ClearJournal()
{
    Desk().journal.clear();
}

std::string WaitingUi()
{
    return Desk().waitingUi;
}

void Record(const JournalEntry& entry)
{
    Desk().journal.push_back(entry);
}

Answer WaitForAnswer(const std::string& kind, HWND owner, const std::string& what)
{
    Desktop& d = Desk();
    bool disabledOwner = false;
    // The owner is disabled, and later enabled, only when it was enabled before. A nested wait on
    // the same owner thus leaves it disabled for the outer one.
    if (owner != nullptr && IsWindow(owner) && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        disabledOwner = true;
    }
    // Handlers run from this loop can open another wait, so the outer kind is kept and put back at
    // the end.
    std::string previous = d.waitingUi;
    d.waitingUi = kind;
    uint64_t opened = d.now;
    Answer answer;
    bool have = false;
    for (;;) {
        // Once taken, an answer is kept while its delay passes; without this check each turn would
        // use up another queued one. Queued answers go before the default, which stays in place
        // for later waits.
        if (!have) {
            auto& queue = d.answers[kind];
            if (!queue.empty()) {
                answer = queue.front();
                queue.pop_front();
                have = true;
            } else if (auto it = d.defaultAnswers.find(kind); it != d.defaultAnswers.end()) {
                answer = it->second;
                have = true;
            }
        }
        // The delay counts from the opening of the UI, not from the arrival of the answer. With no
        // delay the loop ends before another message is retrieved.
        if (have && d.now >= opened + answer.delayMs) {
            break;
        }
        MSG msg;
        if (Retrieve(&msg, nullptr, 0, 0, true, true)) {
            if (msg.message == WM_QUIT) {
                // The system's modal loops end on WM_QUIT and leave it for the outer loop.
                d.quitCodes.push_front(static_cast<int>(msg.wParam));
                answer = Answer{};
                answer.quit = true;
                break;
            }
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                continue;  // the box has the keyboard
            }
            if (++d.messagesSinceIdle > d.limits.messagesPerIdle) {
                Fatal("runaway message loop under " + what);
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        d.messagesSinceIdle = 0;
        if (have) {
            uint64_t end = opened + answer.delayMs;
            const Timer* next = NextDueTimer(nullptr, false);
            // Nothing is ready, so the clock jumps to the next timer or to the end of the delay,
            // whichever is first. Opened at 1000 with a delay of 500 and a timer due at 1200, it
            // goes to 1200, lets the timer run, then to 1500.
            d.now = (next != nullptr && next->due < end) ? std::max(d.now, next->due) : end;
            continue;
        }
        // Without an answer only the hook can bring progress, by queueing an answer, giving input
        // or moving the clock; the loop then looks again. When there is no hook or it returns
        // false, the wait could not end.
        if (!(d.idleHook && d.idleHook(IdleContext::SystemUi))) {
            Fatal(what + " waits for the user, but no answer of kind \"" + kind + "\" is queued and no default is set");
        }
    }
    d.waitingUi = previous;
    // The messages dispatched above may have destroyed the owner.
    if (disabledOwner && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    return answer;
}

std::vector<WindowInfo> ListWindows()
{
    std::vector<WindowInfo> out;
    std::vector<HWND> z = Desk().zOrder;
    for (HWND h : z) {
        ListTree(out, h);
    }
    return out;
}

HWND FindWindowByTitle(const std::string& title)
{
    // The search covers child windows and hidden ones as well, compares the title exactly and
    // takes the first match in list order.
    for (const WindowInfo& info : ListWindows()) {
        if (info.title == title) {
            return info.hwnd;
        }
    }
    return nullptr;
}

uint32_t Image::Pixel(int x, int y) const
{
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    // Red is the lowest byte. Alpha is cast first because shifting it as an int could reach the
    // sign bit. The coordinates must lie inside the image.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

Image CaptureWindow(HWND hwnd)
{
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) {
        return Image{};
    }
    Canvas c = MakeCanvas(r, false);
    Window* w = FindWindowPtr(hwnd);
    // DrawTree skips hidden windows, so the visible bit is set for the drawing and the old style
    // put back after it. Children keep their own state, so hidden ones stay out.
    DWORD style = w->style;
    w->style |= WS_VISIBLE;  // a hidden window can still be looked at
    DrawTree(c, hwnd, Region::FromRect(c.area));
    if (Window* again = FindWindowPtr(hwnd)) {
        again->style = style;
    }
    return Finish(c);
}

Image CaptureScreen()
{
    RECT v{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    v.right = v.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    v.bottom = v.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return CaptureRect(v);
}

Image CaptureRect(const RECT& rect)
{
    Canvas c = MakeCanvas(rect, true);
    std::vector<HWND> z = Desk().zOrder;
    Region all = Region::FromRect(c.area);
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
        DrawTree(c, *it, all);
    }
    return Finish(c);
}

std::string CursorName()
{
    return qxui::CursorName(Desk().cursor);
}

POINT CursorPos()
{
    return Desk().cursorPos;
}

size_t LiveGdiHandles()
{
    const Desktop& d = Desk();
    const auto owned =
        std::count_if(d.gdi.begin(), d.gdi.end(), [](const auto& entry) { return !entry.second->stock; });
    return static_cast<size_t>(owned) + d.dcs.size();
}

void SetLayeredWindowsAvailable(bool available)
{
    // Both layered functions vanish from qx_ui_export together.
    Desk().layeredAvailable = available;
}

}  // namespace qx::driver

// Functions of the window system by name, for GetProcAddress; null for
// unknown names and for functions the driver switched off.
FARPROC qx_ui_export(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    std::string n = name;
    if (n == "UpdateLayeredWindow") {
        return Desk().layeredAvailable ? reinterpret_cast<FARPROC>(&UpdateLayeredWindow) : nullptr;
    }
    if (n == "SetLayeredWindowAttributes") {
        return Desk().layeredAvailable ? reinterpret_cast<FARPROC>(&SetLayeredWindowAttributes) : nullptr;
    }
    return nullptr;
}
