// CutterWindow: the presets' windows, the one place where the Cutter meets
// them. "Add to presets..." names the shape in the shape-name dialog and
// appends it to the presets file; "Preset Manager..." opens the manager
// over the Cutter, whose "To Cutter" comes back through LoadShape. Until
// those windows are part of the plug-in the two commands only beep.
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/ui/CutterWindow.h"

void CutterWindow::AddToPresets()
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->Beep();
}

void CutterWindow::OpenPresetsManager()
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->Beep();
}
