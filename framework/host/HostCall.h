#pragma once
// The host's records of the current selector call and the calls every part
// of the bridge makes on them: the result code, advanceState, the request
// rectangles, the progress bar and the abort test. The parts of the bridge
// share one HostCall and leave their failures in the bridge's error code.
#include <cstdint>

#include "framework/base/ErrorState.h"
#include "hostapi/FilterRecord.h"

class HostCall {
public:
    explicit HostCall(ErrorState& errors) : m_errors(errors) {}
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    // The host's pointers of the call (an about record for About).
    void Set(int16_t selector, void* record, intptr_t* data, int16_t* result);
    FilterRecord* Filter() const { return m_filterRecord; }
    AboutRecord* About() const { return m_aboutRecord; }
    intptr_t* Data() const { return m_data; }

    // The host's window, owner of every window the plug-in shows.
    void SetOwnerWindow(HWND window) { m_ownerWindow = window; }
    HWND GetOwnerWindow() const { return m_ownerWindow; }

    ErrorState& Errors() { return m_errors; }

    // The result code: 0 when there is no result pointer.
    int16_t GetResult() const;
    void SetResult(int16_t code);

    // advanceState: result 0 on the way; -30100 without the callback,
    // -128 for any error the host answers (its abort included).
    [[nodiscard]] bool AdvanceState();
    // Zeroes inRect, outRect and maskRect so that the host transfers nothing.
    void ClearRequestRects();
    [[nodiscard]] bool ReportProgress(int32_t done, int32_t total);
    [[nodiscard]] bool TestAbort();

private:
    ErrorState& m_errors;
    HWND m_ownerWindow = nullptr;
    FilterRecord* m_filterRecord = nullptr;
    AboutRecord* m_aboutRecord = nullptr;
    intptr_t* m_data = nullptr;
    int16_t* m_result = nullptr;
};
