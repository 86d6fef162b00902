/*
 * Messages reach TestProc, which logs them, offers them to the window's entry in Handlers() and
 * falls back to DefWindowProcA. The log and the handler map are shared by all windows and emptied
 * by UiTest::SetUp, so no test sees another's messages.
 */
#pragma once
// Small windows for the window-system tests: each records the messages it
// receives, and a test can give a window a handler of its own.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/win32.h"

namespace uitest {

// Holds the raw parameters; a pointer in lParam may be stale by the time a test reads the log.
struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the test windows receive, in order.
inline std::vector<Received>& Log()
{
    static std::vector<Received> log;
    return log;
}

using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

inline std::map<HWND, Handler>& Handlers()
{
    static std::map<HWND, Handler> handlers;
    return handlers;
}

// A handler that returns true supplies the result; false passes the message on to default
// processing.
inline LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the handler runs, so consumed messages count too, and messages sent from
    // inside it come later in the log.
    Log().push_back(Received{hwnd, message, wParam, lParam});
    auto it = Handlers().find(hwnd);
    if (it != Handlers().end()) {
        LRESULT result = 0;
        // Runs a copy, so a handler may replace or erase its own map entry while it executes.
        Handler handler = it->second;
        if (handler(hwnd, message, wParam, lParam, result)) {
            return result;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline const char* kClass = "QxTestWindow";

inline void RegisterTestClass()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = kClass;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
}

// The window starts hidden. Messages sent during creation are logged, but a handler can only be
// attached once the handle is returned.
inline HWND MakeWindow(const char* title, int x, int y, int w, int h, HWND owner = nullptr, DWORD exStyle = 0,
                       DWORD style = WS_POPUP)
{
    return CreateWindowExA(exStyle, kClass, title, style, x, y, w, h, owner, nullptr, nullptr, nullptr);
}

inline HWND ShowNew(const char* title, int x, int y, int w, int h, HWND owner = nullptr, DWORD exStyle = 0)
{
    HWND hwnd = MakeWindow(title, x, y, w, h, owner, exStyle);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// Messages of one window, in order, as numbers.
inline std::vector<UINT> MessagesOf(HWND hwnd)
{
    std::vector<UINT> out;
    for (const Received& r : Log()) {
        if (r.hwnd == hwnd) {
            out.push_back(r.message);
        }
    }
    return out;
}

// The messages of a window filtered to the ones a test cares about.
inline std::vector<UINT> Only(HWND hwnd, std::initializer_list<UINT> wanted)
{
    // The result follows the order of the log, not of the wanted list; naming a message twice
    // there would double it.
    std::vector<UINT> out;
    for (UINT m : MessagesOf(hwnd)) {
        for (UINT w : wanted) {
            if (m == w) {
                out.push_back(m);
            }
        }
    }
    return out;
}

inline size_t CountOf(HWND hwnd, UINT message)
{
    size_t n = 0;
    for (const Received& r : Log()) {
        if (r.hwnd == hwnd && r.message == message) {
            ++n;
        }
    }
    return n;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        // Comes after Reset, so anything logged during the reset is dropped as well.
        Log().clear();
        Handlers().clear();
        RegisterTestClass();
    }
    void TearDown() override
    {
        // Handlers often capture locals of the test body, which are gone by now. Clearing them
        // first keeps messages during Reset from reaching them.
        Handlers().clear();
        qx::driver::Reset();
    }
};

}  // namespace uitest
