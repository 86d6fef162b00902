#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"

// What long operations report to: OnProgress with 0..100 and the sink's user
// value as they go, IsCancelled at their checkpoints (true: stop and fail).
// A null sink means no reporting.
class ProgressSink : public BaseObject {
public:
    ProgressSink() = default;
    ~ProgressSink() override = default;

    void* SetUserValue(void* value)
    {
        m_userValue = value;
        return value;
    }
    void* GetUserValue() const { return m_userValue; }
    void ResetCancel() { m_cancelled = 0; }

    // Kept for derived sinks: the last percent they reported.
    uint8_t GetLastPercent() const { return m_lastPercent; }
    void SetLastPercent(uint8_t percent) { m_lastPercent = percent; }

    virtual bool OnProgress(uint8_t percent, void* userValue)
    {
        (void)percent;
        (void)userValue;
        return true;
    }
    virtual void Cancel() { m_cancelled = 1; }
    virtual bool IsCancelled() { return m_cancelled != 0; }

protected:
    uint8_t m_lastPercent = 0;

private:
    void* m_userValue = nullptr;
    uint8_t m_cancelled = 0;
};
