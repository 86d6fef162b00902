/*
 * Connects the Cutter to the presets' windows: one command asks for a name and appends the shape
 * to the presets file, the other passes the target on to the manager.
 */
#include "jigsaw-plugin/ui/CutterPresets.h"

#include "framework/host/HostBridge.h"
#include "jigsaw-plugin/files/PresetLibrary.h"
#include "jigsaw-plugin/ui/PresetsManagerWindow.h"
#include "jigsaw-plugin/ui/ShapeNameDialog.h"

void CutterPresets::AddShape(SkinWindow& owner, HostBridge& bridge, const KnifeShape& shape)
{
    String name("");
    // A dialog that does not return true ends the command before the file is touched.
    if (!ShapeNameDialog::Run(&owner, bridge, kNameOpener, name))
        return;
    const PresetLibrary::Result result = PresetLibrary::AppendPreset(bridge.GetPluginFolder(), name.CStr(), shape);
    // A message appears only on failure; success is silent.
    if (result != PresetLibrary::Result::kOk)
        MessageBoxA(owner.GetHwnd(), PresetLibrary::MessageFor(result), PresetLibrary::kMessageCaption, MB_OK);
}

void CutterPresets::OpenManager(SkinWindow& owner, HostBridge& bridge, ShapeTarget* target)
{
    PresetsManagerWindow::Run(&owner, bridge, target);
}
