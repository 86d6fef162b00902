/*
 * Passes progress and cancel questions on to the parent sink.
 */
#include "framework/base/SubProgress.h"

bool SubProgress::OnProgress(uint8_t percent, void* userValue)
{
    (void)userValue;
    if (m_parent == nullptr)
        return false;
    m_lastPercent = percent;
    // With 20 to 60, percent 50 gives 20 + 40 * 50 / 100 = 40.
    const int mapped = m_from + (m_to - m_from) * static_cast<int>(percent) / 100;
    return m_parent->OnProgress(static_cast<uint8_t>(mapped), m_parent->GetUserValue());
}

bool SubProgress::IsCancelled()
{
    return m_parent != nullptr && m_parent->IsCancelled();
}
