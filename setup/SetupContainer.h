#pragma once
// The container that the setup and the uninstaller carry in their own
// executable (resource type and name "qxs4"), and what they say when it is
// missing or damaged.
#include "framework/windows/SkinApp.h"

class SetupContainer {
public:
    static constexpr const char* kCorruptText = "Corrupt Setup File!\n\nPlease, download file again.";
    static constexpr const char* kCorruptCaption = "Corrupt Setup File!";

    // Opens it as the application's skin with its digest checked.
    static bool Open(SkinApp& app);
    // The error box, owned by no window.
    static void ReportCorrupt();
};
