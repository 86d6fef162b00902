/*
 * Passes progress and cancel queries to the HostBridge kept as the sink's user value; without a
 * bridge both answer false.
 */
#include "framework/host/HostProgress.h"

#include "framework/host/HostBridge.h"

bool HostProgress::OnProgress(uint8_t percent, void* userValue)
{
    (void)userValue;
    m_lastPercent = percent;
    auto* bridge = static_cast<HostBridge*>(GetUserValue());
    return bridge != nullptr && bridge->ReportProgress(percent, 100);
}

bool HostProgress::IsCancelled()
{
    auto* bridge = static_cast<HostBridge*>(GetUserValue());
    return bridge != nullptr && bridge->TestAbort();
}
