#pragma once
#include <cstdint>

#include "framework/windows/SkinControl.h"

// One control timer and whether it runs, so that a timer is started at most
// once and stopped only when it runs.
class TimerSwitch {
public:
    explicit TimerSwitch(uint16_t number) : m_number(number) {}

    // Starts the timer unless it runs.
    void Start(SkinControl& control, uint32_t milliseconds)
    {
        if (!m_running)
            m_running = control.StartTimer(milliseconds, m_number);
    }
    // Stops the timer when it runs.
    void Stop(SkinControl& control)
    {
        if (!m_running)
            return;
        control.StopTimer(m_number);
        m_running = false;
    }
    bool IsRunning() const { return m_running; }

private:
    uint16_t m_number;
    bool m_running = false;
};
