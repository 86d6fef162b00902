#pragma once
// The driver of the headless desktop: what a test or a UI script uses to
// work the windows as a user would. Input goes into the queue as real input
// does and is handled when the program's message loop reaches it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/wintypes.h"

namespace qx::driver {

// ---- Desktop ----

struct Monitor {
    RECT rect;
    RECT work;
};

// Destroys every window, object, timer and queued message, clears the
// journal, answers, hooks and switches, and sets the defaults: one 1024 x 768
// monitor with a 30-pixel task bar at the bottom, the cursor at (0, 0).
void Reset();
// The first monitor is the primary one.
void SetMonitors(const std::vector<Monitor>& monitors);
void SetWorkArea(const RECT& work);

// ---- Input ----

enum class Button {
    Left,
    Right,
    Middle
};

void MouseMove(int x, int y);
void MouseDown(int x, int y, Button button = Button::Left);
void MouseUp(int x, int y, Button button = Button::Left);
void Click(int x, int y, Button button = Button::Left);
// Press at (x0, y0), move in steps, release at (x1, y1).
void Drag(int x0, int y0, int x1, int y1, int steps = 4);
// Positive notches turn the wheel away from the user.
void Wheel(int x, int y, int notches);
void KeyDown(int virtualKey);
void KeyUp(int virtualKey);
// Presses and releases a key, holding the given modifier keys around it.
void Key(int virtualKey, bool shift = false, bool ctrl = false, bool alt = false);
// Types text as key strokes (with Shift where needed); other bytes arrive as WM_CHAR.
void Type(std::string_view text);

// ---- Time and running ----

uint32_t Now();
void SetClock(uint32_t value);
// Moves the clock; due timers fire when the program next looks at the queue.
void AdvanceClock(uint32_t milliseconds);
// Dispatches (with TranslateMessage) everything that is ready now, without moving the clock.
void Pump();
// Pumps, moving the clock from timer to timer, for the given time.
void RunFor(uint32_t milliseconds);

// Where the program is when the idle hook is called: GetMessage found
// nothing; PeekMessage found nothing queued (a long operation pumping, or
// watching for Escape; input the hook gives there comes before the paint and
// timer messages that wait); a system dialog or menu waits for its answer; a
// window is being dragged by its caption.
enum class IdleContext {
    GetMessage,
    PeekMessage,
    SystemUi,
    MoveLoop
};
// The hook returns true when it did something (input, answers, clock);
// false lets the desktop move the clock to the next timer, or end the run
// when there is none.
using IdleHook = std::function<bool(IdleContext)>;
void SetIdleHook(IdleHook hook);

struct Limits {
    uint64_t messagesPerIdle = 1000000;  // a loop that never idles is a runaway
    uint64_t idleAdvanceMs = 3600000;  // virtual time the desktop waits on its own
    uint64_t emptyPeeks = 50000000;  // PeekMessage finding nothing, over and over
};
void SetLimits(const Limits& limits);

// ---- System user interface: journal and answers ----

// Kinds of system user interface.
inline constexpr const char* kMessageBox = "MessageBox";
inline constexpr const char* kOpenFile = "GetOpenFileName";
inline constexpr const char* kSaveFile = "GetSaveFileName";
inline constexpr const char* kChooseColor = "ChooseColor";
inline constexpr const char* kPopupMenu = "TrackPopupMenu";
inline constexpr const char* kMessageBeep = "MessageBeep";
inline constexpr const char* kBrowseFolder = "SHBrowseForFolder";
// Each callback message of the folder browser and each message its callback sends back.
inline constexpr const char* kBrowseFolderEvent = "SHBrowseForFolder.Event";
// Process calls (system side): CreateProcess, ResumeThread, SetPriorityClass,
// SetThreadPriority, CloseHandle; and each batch run when it ends.
inline constexpr const char* kProcess = "Process";
inline constexpr const char* kBatchRun = "BatchRun";

struct JournalItem {
    UINT id = 0;
    std::string text;
    bool checked = false;
    bool grayed = false;
    bool separator = false;
};

struct JournalEntry {
    std::string kind;
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<JournalItem> items;

    std::string Field(const std::string& name) const;
    void Set(const std::string& name, const std::string& value);
};

// result: the button id (IDOK, ...; 0 takes the default button), 1/0 for
// dialogs (OK/cancel), the chosen command for menus (0: none). text: the
// chosen path, a button name ("Retry"), or a menu item's text (before its
// tab). value: a colour, a file dialog's filter index, or the 1-based
// position of a menu item. delayMs: how long the user takes; the program's
// timers keep running meanwhile.
struct Answer {
    int result = 0;
    std::string text;
    uint32_t value = 0;
    uint32_t delayMs = 0;
    bool quit = false;  // set by WaitForAnswer when WM_QUIT ended the wait
};

void QueueAnswer(const std::string& kind, const Answer& answer);
void SetDefaultAnswer(const std::string& kind, const Answer& answer);
void ClearDefaultAnswer(const std::string& kind);
size_t PendingAnswers(const std::string& kind);
const std::vector<JournalEntry>& Journal();
// Entries of one kind, oldest first.
std::vector<JournalEntry> JournalOf(const std::string& kind);
void ClearJournal();
// The kind of system UI that is waiting for an answer, or "".
std::string WaitingUi();

// For the stand-in's own system UI: write an entry, and wait (running a
// modal loop with the owner disabled) for the answer of its kind. Ends the
// run with a clear message when no answer comes and no default is set.
void Record(const JournalEntry& entry);
Answer WaitForAnswer(const std::string& kind, HWND owner, const std::string& what);

// ---- Windows and pixels ----

struct WindowInfo {
    HWND hwnd = nullptr;
    std::string className;
    std::string title;
    HWND owner = nullptr;
    HWND parent = nullptr;
    RECT rect{};  // screen coordinates
    bool visible = false;
    bool enabled = false;
    bool layered = false;
    DWORD style = 0;
    DWORD exStyle = 0;
};

// Top-level windows from the top of the z-order down, each followed by its
// children.
std::vector<WindowInfo> ListWindows();
HWND FindWindowByTitle(const std::string& title);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top-down, 4 bytes a pixel

    uint32_t Pixel(int x, int y) const;  // 0xAABBGGRR as the bytes lie
    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// A window's own pixels with its children; outside its region alpha is 0.
Image CaptureWindow(HWND hwnd);
// The whole screen: the desktop colour, then every visible window from the
// bottom up, clipped to its region; layered windows blended by their alpha.
Image CaptureScreen();
// A rectangle of the screen (a window with its shadow, for example).
Image CaptureRect(const RECT& rect);

// ---- Observable state ----

// "arrow", "ibeam", "module:<id>", ... or "" when no cursor is set.
std::string CursorName();
POINT CursorPos();
// GDI objects (stock ones aside) and device contexts that are not yet freed:
// what a program holds, or has leaked.
size_t LiveGdiHandles();

// ---- Switches ----

// Whether UpdateLayeredWindow can be found by name at run time.
void SetLayeredWindowsAvailable(bool available);
// When false, OpenClipboard fails.
void SetClipboardAvailable(bool available);
std::string ClipboardText();
void SetClipboardText(const std::string& text);

}  // namespace qx::driver
