/*
 * Keeps the pointers the host passes for one selector call and makes the callbacks through them.
 * Set replaces all four together. The other methods test for the pointer or callback they need, so
 * they can also be called during About, when there is no filter record.
 */
#include "framework/host/HostCall.h"

void HostCall::Set(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    // The same pointer means another structure for About, so at most one of the two records is
    // set.
    const bool about = selector == kFilterSelectorAbout;
    m_filterRecord = about ? nullptr : static_cast<FilterRecord*>(record);
    m_aboutRecord = about ? static_cast<AboutRecord*>(record) : nullptr;
    m_data = data;
    m_result = result;
}

int16_t HostCall::GetResult() const
{
    return m_result != nullptr ? *m_result : kHostNoError;
}

void HostCall::SetResult(int16_t code)
{
    if (m_result != nullptr)
        *m_result = code;
}

bool HostCall::AdvanceState()
{
    SetResult(kHostNoError);
    if (m_filterRecord == nullptr)
        return false;
    if (m_filterRecord->advanceState == nullptr) {
        SetResult(kHostBadParameters);
        return false;
    }
    // The host's own error number is not passed on: an answer of -1 also becomes
    // kHostUserCanceled.
    if (m_filterRecord->advanceState() != kHostNoError) {
        SetResult(kHostUserCanceled);
        return false;
    }
    return true;
}

void HostCall::ClearRequestRects()
{
    if (m_filterRecord == nullptr)
        return;
    m_filterRecord->inRect = {0, 0, 0, 0};
    m_filterRecord->outRect = {0, 0, 0, 0};
    m_filterRecord->maskRect = {0, 0, 0, 0};
}

bool HostCall::ReportProgress(int32_t done, int32_t total)
{
    // False means only that no progress could be shown, not that the work should stop.
    if (m_filterRecord == nullptr || m_filterRecord->progressProc == nullptr)
        return false;
    m_filterRecord->progressProc(done, total);
    return true;
}

bool HostCall::TestAbort()
{
    if (m_filterRecord == nullptr || m_filterRecord->abortProc == nullptr)
        return false;
    return m_filterRecord->abortProc() != 0;
}
