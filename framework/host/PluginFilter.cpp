/*
 * Carries one Start from opening the store to EndStart, with LoadStartParams choosing the road
 * with or without the dialog. The preparing and applying steps hand back only success or failure,
 * and ReportApplied turns that into the host's result.
 */
#include "framework/host/PluginFilter.h"

void PluginFilter::OnStart()
{
    SetRecordInfoFlag(RecordsDialogRequired());
    // Without its store the plug-in runs on defaults and keeps nothing.
    (void)OpenConfigStore(kConfigFile);
    if (LoadStartParams())
        RunDialogRoad();
    else
        RunRepeatRoad();
    EndStart();
}

void PluginFilter::RunDialogRoad()
{
    if (!PrepareSource(true)) {
        ReportApplied(false);
        return;
    }
    switch (RunDialog()) {
    case DialogOutcome::kNotShown:
        if (GetResult() == kHostNoError)
            SetResultCancelled();
        return;
    case DialogOutcome::kCancelled: break;
    case DialogOutcome::kApplied: ReportApplied(ApplyAfterDialog()); break;
    }
    ClearRequestRects();
}

void PluginFilter::RunRepeatRoad()
{
    // Put in place first, so a repeat that stops early without touching the result reads as
    // cancelled.
    SetResultCancelled();
    if (!PrepareRepeat()) {
        ReportApplied(false);
        return;
    }
    ReportApplied(ApplyRepeat());
    ClearRequestRects();
}

void PluginFilter::ReportApplied(bool applied)
{
    if (applied)
        SetResultOk();
    else if (GetResult() == kHostNoError)
        SetResultCancelled();
}
