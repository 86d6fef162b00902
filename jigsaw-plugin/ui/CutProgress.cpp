/*
 * Shows the progress of a cut on the cutter window's bar and keeps the windows responsive while
 * the cut polls for a cancel.
 */
#include "jigsaw-plugin/ui/CutProgress.h"

#include "framework/controls/ProgressBar.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/SkinWindow.h"

bool CutProgress::OnProgress(uint8_t percent, void* userValue)
{
    if (percent == GetLastPercent()) {
        return true;
    }
    SetLastPercent(percent);
    auto* cutter = static_cast<SkinWindow*>(userValue);
    // Only multiples of 5 move the bar: 35 does, 36 is just remembered.
    if (percent % 5 != 0 || cutter == nullptr) {
        return true;
    }
    SkinControl* control = cutter->GetControl(cutter->FindControl(kBarName));
    if (control != nullptr && control->GetType() == kControlProgressBar) {
        static_cast<ProgressBar*>(control)->SetValue(double(percent));
    }
    return true;
}

bool CutProgress::IsCancelled()
{
    auto* cutter = static_cast<SkinWindow*>(GetUserValue());
    if (cutter != nullptr) {
        if (SkinWindow* owner = cutter->GetOwnerWindow()) {
            owner->PumpMessages(owner, true, true, false, false);
        }
        cutter->PumpMessages(cutter, true, true, true, true);
    }
    // Read after the pumping, so a cancel handled there counts at once. Without a flag the cut
    // cannot be cancelled.
    return m_abortFlag != nullptr && *m_abortFlag != 0;
}
