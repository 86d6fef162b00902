#pragma once
// Drives a program's skinned windows as a user would, from a script of one action a
// line, run whenever the program waits for input (the stand-in's idle hook):
//
//   click NAME [right]   press and release over a skin element (a control
//                        or a named rectangle) of the program's windows;
//                        NAME@TYPE (slider, edit, button, list, ...) picks
//                        among controls that share a name
//   move NAME            move the pointer over it
//   drag NAME X Y        drag from its middle to X, Y of the window; +N or
//                        -N are offsets from the element's middle
//   key KEYS             a key with modifiers: Enter, Ctrl+H, Ctrl+Shift+S
//   type TEXT            the rest of the line as key strokes
//   menu N | TEXT        the next popup menu chooses item N (1-based) or the
//                        item of that text; "menu none" dismisses it
//   answer KIND ...      the next system dialog's answer: message BUTTON,
//                        open PATH, save PATH [FILTER], color R,G,B,
//                        folder PATH; each also takes "cancel"
//   wait MS              let MS milliseconds of the virtual clock pass
//   shot FILE            write the top window as a PNG file
//
// Blank lines and lines starting with # are skipped. When the script has
// run out and a skinned window is still open, the script closes it (as the
// window's close box would), so that every run ends.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/driver.h"

class UiScript {
public:
    struct Action {
        int line = 0;
        std::string verb;
        std::vector<std::string> words;
        std::string rest;  // the text after the verb, as written
    };

    UiScript() = default;
    ~UiScript();
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;

    // Reads and checks the whole script; false with a message naming the line.
    [[nodiscard]] bool Load(const std::string& path, std::string& error);
    [[nodiscard]] bool Parse(const std::string& text, std::string& error);
    // Where --screenshot writes the program's window as it last looked.
    void SetScreenshot(const std::string& path) { m_screenshot = path; }

    // Becomes the stand-in's idle hook until Finish.
    void Install();
    // Leaves the idle hook and writes the screenshot; false when the script
    // or the screenshot failed (Error says why).
    [[nodiscard]] bool Finish();

    [[nodiscard]] bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    size_t ActionsLeft() const { return m_actions.size() - m_next; }
    // What the script did, one line an action.
    const std::vector<std::string>& Log() const { return m_log; }

    // The program's top-level skinned windows, topmost first.
    static std::vector<HWND> ProgramWindows();
    // The screen rectangle of a named element in the topmost enabled window
    // that has it.
    [[nodiscard]] static bool FindElement(const std::string& name, RECT& rect, HWND& window);

private:
    bool OnIdle(qx::driver::IdleContext context);
    [[nodiscard]] bool Perform(const Action& action);
    [[nodiscard]] bool Locate(const Action& action, RECT& rect, HWND& window);
    [[nodiscard]] bool Click(const Action& action);
    [[nodiscard]] bool Move(const Action& action);
    [[nodiscard]] bool Drag(const Action& action);
    [[nodiscard]] bool Key(const Action& action);
    [[nodiscard]] bool Menu(const Action& action);
    [[nodiscard]] bool Answer(const Action& action);
    [[nodiscard]] bool Shot(const std::string& path);
    [[nodiscard]] bool Wait();
    [[nodiscard]] bool CloseLeftWindows();
    void KeepLastPicture();
    bool Fail(const Action& action, const std::string& why);
    [[nodiscard]] static bool CheckAction(const Action& action, std::string& why);

    std::vector<Action> m_actions;
    size_t m_next = 0;
    uint32_t m_waitLeft = 0;
    int m_closeRequests = 0;
    bool m_installed = false;
    std::string m_screenshot;
    qx::driver::Image m_lastPicture;
    std::string m_error;
    std::vector<std::string> m_log;
};
