#pragma once
// Steps a test runs one per idle turn of the program's message loop, as a
// user acts on what is on the screen. A wait lets time pass on the virtual
// clock first (an animation, a timer); a step added "when asked" runs while
// a system dialog waits for its answer. None left: the idle turn does
// nothing, which lets the desktop end a run that can go no further.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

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

    void Add(std::function<void()> step) { m_steps.push_back({Kind::kRun, std::move(step), 0}); }
    // The clock moves on this long, 10 ms an idle turn, before the next step.
    void Wait(uint32_t milliseconds) { m_steps.push_back({Kind::kWait, nullptr, milliseconds}); }
    // Runs while a system dialog waits (to answer it, or to change what
    // its answer will meet); until one asks, the desktop's time runs on.
    void AddWhenAsked(std::function<void()> step) { m_steps.push_back({Kind::kAsked, std::move(step), 0}); }
    size_t Left() const { return m_steps.size(); }
    // Runs whenever the program peeks at an empty queue (inside a long
    // operation that pumps its messages), so that a test can act in the
    // middle of it; true when it did something.
    void SetPeekAction(std::function<bool()> action) { m_peek = std::move(action); }

protected:
    // Whether the next step may run at this idle turn.
    virtual bool Ready() const { return true; }

private:
    enum class Kind {
        kRun,
        kWait,
        kAsked
    };
    struct Entry {
        Kind kind;
        std::function<void()> step;
        uint32_t milliseconds;
    };

    bool Next(qx::driver::IdleContext context)
    {
        if (context == qx::driver::IdleContext::PeekMessage)
            return m_peek ? m_peek() : false;
        if (m_steps.empty() || !Ready())
            return false;
        Entry& entry = m_steps.front();
        const bool asked = context == qx::driver::IdleContext::SystemUi;
        if ((entry.kind == Kind::kAsked) != asked || (!asked && context != qx::driver::IdleContext::GetMessage))
            return false;
        if (entry.kind == Kind::kWait) {
            const uint32_t step = std::min<uint32_t>(entry.milliseconds, 10);
            qx::driver::AdvanceClock(step);
            entry.milliseconds -= step;
            if (entry.milliseconds == 0)
                m_steps.pop_front();
            return true;
        }
        std::function<void()> step = std::move(entry.step);
        m_steps.pop_front();
        if (step)
            step();
        return true;
    }

    std::deque<Entry> m_steps;
    std::function<bool()> m_peek;
};

// A run written as a list: each step's wait, then its action (or, marked,
// the action while a system dialog waits).
struct IdleStep {
    uint32_t waitMs = 0;
    std::function<void()> action;
    bool whenAsked = false;
};

// Runs a program's message loop (`loop` answers its result) with the list
// as its idle steps; every step must have run when the loop ends.
inline int RunWithSteps(const std::vector<IdleStep>& steps, const std::function<int()>& loop)
{
    IdleSteps idle;
    for (const IdleStep& step : steps) {
        if (step.waitMs > 0)
            idle.Wait(step.waitMs);
        if (step.whenAsked)
            idle.AddWhenAsked(step.action);
        else
            idle.Add(step.action);
    }
    const int result = loop();
    EXPECT_EQ(idle.Left(), 0u) << "the program ended before every step ran";
    return result;
}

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
