#pragma once
// Steps a test runs one per idle turn of the program's message loop, as a
// user acts on what is on the screen. None left: the idle turn does nothing,
// which lets the desktop end a run that can go no further.
#include <deque>
#include <functional>

#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"
#include "platform/driver.h"

class IdleSteps {
public:
    IdleSteps()
    {
        qx::driver::SetIdleHook([this](qx::driver::IdleContext context) { return Next(context); });
    }
    virtual ~IdleSteps() { qx::driver::SetIdleHook(nullptr); }
    IdleSteps(const IdleSteps&) = delete;
    IdleSteps& operator=(const IdleSteps&) = delete;

    void Add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    size_t Left() const { return m_steps.size(); }

protected:
    // Whether the next step may run at this idle turn.
    virtual bool Ready() const { return true; }

private:
    bool Next(qx::driver::IdleContext context)
    {
        if (context != qx::driver::IdleContext::GetMessage || m_steps.empty() || !Ready())
            return false;
        std::function<void()> step = std::move(m_steps.front());
        m_steps.pop_front();
        step();
        return true;
    }

    std::deque<std::function<void()>> m_steps;
};

// Steps that work the global application's main window, a Window, and run
// only while it is up.
template <class Window>
class WindowSteps : public IdleSteps {
public:
    using Step = std::function<void(Window&)>;

    void Add(Step step)
    {
        IdleSteps::Add([step = std::move(step)] { step(*MainWindow()); });
    }

    static Window* MainWindow()
    {
        SkinApp* app = SkinApp::GetGlobal();
        return app != nullptr ? dynamic_cast<Window*>(app->GetMainWindow()) : nullptr;
    }

protected:
    bool Ready() const override
    {
        const Window* window = MainWindow();
        return window != nullptr && window->GetHwnd() != nullptr;
    }
};
