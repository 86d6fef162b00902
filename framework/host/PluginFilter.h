#pragma once
#include <cstdint>

#include "framework/host/HostBridge.h"

// A filter object's Start as both plug-ins run it. The settings store is
// opened, the stored parameters taken, and the dialog shown or not:
// - with the dialog, the source is prepared, the dialog runs, and Apply
//   writes the result back;
// - without it (a repeat), the source is prepared from what was stored and
//   the result written back at once.
// The request rectangles are left clear. A step that fails leaves -128 as
// the host's result unless it left a code of its own (a host error, or a
// plug-in's "memory full"). The steps that differ between the plug-ins are
// virtual; the dialog itself is RunDialog, which the plug-in's module
// overrides with its windows.
class PluginFilter : public HostBridge {
public:
    static constexpr const char* kConfigFile = "plugin.conf";

    // What a Start's dialog came to.
    enum class DialogOutcome : int8_t {
        kNotShown = -1,  // the skin or the window could not be had
        kCancelled = 0,  // closed without Apply; the window set the result
        kApplied = 1,  // closed by Apply: the result is written back
    };

    void OnStart() override;

    // The source of the Start: the work rectangle (and with buildMask its
    // coverage) from the host's image description.
    [[nodiscard]] virtual bool PrepareSource(bool buildMask) = 0;

protected:
    // Whether a successful Start asks the host to record the dialog as
    // required (the record-info flag); false unless a plug-in says so.
    [[nodiscard]] virtual bool RecordsDialogRequired() const { return false; }
    // Takes the stored parameters once the store is open; whether the
    // dialog is shown. The base answers the show-dialog flag.
    [[nodiscard]] virtual bool LoadStartParams() { return GetShowDialog(); }
    // The dialog over the host's window. Without windows there is none.
    virtual DialogOutcome RunDialog() { return DialogOutcome::kNotShown; }
    // Writes the result back after Apply.
    [[nodiscard]] virtual bool ApplyAfterDialog() = 0;
    // Prepares a Start without the dialog; the base prepares the source
    // with its coverage.
    [[nodiscard]] virtual bool PrepareRepeat() { return PrepareSource(true); }
    // Writes the result back without the dialog.
    [[nodiscard]] virtual bool ApplyRepeat() = 0;
    // Runs last in every Start, whatever came before.
    virtual void EndStart() {}

    // 0 when the result was written back; else -128 unless the failing
    // step left a code of its own. Every band transfer sets the result to 0
    // on its way, so a failure after a read must set its code here.
    void ReportApplied(bool applied);

private:
    void RunDialogRoad();
    void RunRepeatRoad();
};
