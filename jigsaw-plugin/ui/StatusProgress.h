#pragma once
#include "framework/windows/StatusLineProgress.h"

// The main window's status line as a progress sink: the label and the
// percentage whenever the percentage changes ("Rendering is in progress:",
// "The Saving is in progress:"). Its user value is the main window's status
// line. The work it follows cannot be cancelled.
class StatusProgress : public StatusLineProgress {
public:
    static constexpr const char* kRenderingLabel = "Rendering is in progress:";
    static constexpr const char* kSavingLabel = "The Saving is in progress:";

    explicit StatusProgress(const char* label = kRenderingLabel) : StatusLineProgress(kShowOnly, label) {}

    void SetLabel(const char* label) { SetText(label); }
    const String& GetLabel() const { return GetText(); }
};
