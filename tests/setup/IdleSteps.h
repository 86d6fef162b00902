#pragma once
// Runs a program's message loop in a test, with the test's steps as the
// stand-in's idle hook: each step runs after its wait on the virtual clock,
// one per idle turn; a step marked `whenAsked` runs while a system dialog
// waits for its answer. Once the steps have run out, the program's window
// is asked to close every two seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/driver.h"
#include "platform/win32.h"

struct IdleStep {
    uint32_t waitMs = 0;
    std::function<void()> action;
    bool whenAsked = false;
};

// `loop` runs the program until its window is gone and answers its result;
// `window` names the window to ask to close.
inline int RunWithSteps(std::vector<IdleStep> steps, const std::function<int()>& loop,
                        const std::function<HWND()>& window)
{
    size_t next = 0;
    uint32_t left = steps.empty() ? 0 : steps[0].waitMs;
    uint32_t sinceClose = 0;
    int closes = 0;
    qx::driver::SetIdleHook([&](qx::driver::IdleContext context) {
        const bool asked = context == qx::driver::IdleContext::SystemUi;
        if (next < steps.size() && asked != steps[next].whenAsked) {
            if (!asked)
                return false;  // the dialog the step waits for has not come yet
            ADD_FAILURE() << "a system dialog asks, but step " << next << " does not answer it";
            qx::driver::QueueAnswer(qx::driver::WaitingUi(), qx::driver::Answer{});
            return true;
        }
        if (context != qx::driver::IdleContext::GetMessage && !asked)
            return false;
        if (left > 0) {
            const uint32_t step = std::min<uint32_t>(left, 10);
            qx::driver::AdvanceClock(step);
            left -= step;
            return true;
        }
        if (next < steps.size()) {
            if (steps[next].action)
                steps[next].action();
            ++next;
            left = next < steps.size() ? steps[next].waitMs : 0;
            return true;
        }
        if (asked)
            return false;
        sinceClose += 10;
        qx::driver::AdvanceClock(10);
        if (sinceClose >= 2000) {
            sinceClose = 0;
            if (++closes > 20) {
                ADD_FAILURE() << "the window does not close";
                return false;
            }
            PostMessageA(window(), WM_CLOSE, 0, 0);
        }
        return true;
    });
    const int result = loop();
    qx::driver::SetIdleHook(nullptr);
    EXPECT_EQ(next, steps.size()) << "the program ended before every step ran";
    return result;
}
