#pragma once
// Drives a program's skinned windows as a user would, from a script of one
// action a line, run whenever the program waits for input (the stand-in's
// idle hook). A busy line hands the next action to the program's long work
// instead: it acts where the work looks at its queue and finds no input or
// message there.
// Help() gives the language as the programs' --help prints it.
//
// When the script has run out, or failed, the windows still open are asked
// to close as their close box would. A window that will not close (or a
// system dialog the script does not answer) does not keep the run going:
// the script ends the program's message loops and the run fails, saying why.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "framework/driver/UiAction.h"
#include "platform/driver.h"

class UiScript {
public:
    using Action = UiAction;

    UiScript() = default;
    ~UiScript();
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;

    // The actions, the element names and how a run ends, for --help.
    static const char* Help();

    // Reads and checks the whole script; false with a message naming the line.
    [[nodiscard]] bool Load(const std::string& path, std::string& error);
    [[nodiscard]] bool Parse(const std::string& text, std::string& error);
    // Where --screenshot writes the program's window as it last looked.
    void SetScreenshot(const std::string& path) { m_screenshot = path; }

    // Becomes the stand-in's idle hook until Finish.
    void Install();
    // Leaves the idle hook and writes the screenshot; false when the script
    // or the screenshot failed, or the run had to be ended (Error says why).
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
    // The element names a window answers, as a script writes them.
    static std::vector<std::string> ElementsOf(HWND window);
    // A window's name: its skin window's name ("Main", "Cutter").
    static std::string WindowName(HWND window);

private:
    bool OnIdle(qx::driver::IdleContext context);
    bool OnBusy();
    bool OnSystemUi();
    [[nodiscard]] bool Perform(const Action& action);
    [[nodiscard]] bool Locate(const Action& action, RECT& rect, HWND& window);
    [[nodiscard]] bool Click(const Action& action);
    [[nodiscard]] bool Move(const Action& action);
    [[nodiscard]] bool Drag(const Action& action);
    void Key(const Action& action);
    [[nodiscard]] bool Menu(const Action& action);
    [[nodiscard]] bool Answer(const Action& action);
    [[nodiscard]] bool Shot(const Action& action);
    [[nodiscard]] bool CloseLeftWindows();
    [[nodiscard]] bool EndRun(const std::string& why);
    void KeepLastPicture();
    bool Fail(const Action& action, const std::string& why);

    std::vector<Action> m_actions;
    size_t m_next = 0;
    uint32_t m_waitLeft = 0;
    int m_closeRequests = 0;
    // Answers given before their dialogs opened, in order.
    std::deque<Action> m_held;
    size_t m_windowsWhenAsked = 0;
    bool m_ending = false;
    int m_quits = 0;
    bool m_installed = false;
    std::string m_screenshot;
    qx::driver::Image m_lastPicture;
    std::string m_error;
    std::vector<std::string> m_log;
};
