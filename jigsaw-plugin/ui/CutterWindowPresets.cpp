// CutterWindow: the presets' windows, the one place where the Cutter meets
// them. "Add to presets..." names the shape in the shape-name dialog and
// appends it to the presets file; "Preset Manager..." opens the manager
// over the Cutter, whose "To Cutter" comes back through LoadShape.
#include "jigsaw-plugin/files/PresetLibrary.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/PresetsManagerWindow.h"
#include "jigsaw-plugin/ui/ShapeNameDialog.h"

namespace {

constexpr const char* kNameOpener = "Cutter";

JigsawFilter* FilterOf(CutterWindow& cutter)
{
    JigsawMainWindow* main = cutter.Main();
    return main != nullptr ? main->GetFilter() : nullptr;
}

}  // namespace

void CutterWindow::AddToPresets()
{
    JigsawFilter* filter = FilterOf(*this);
    if (filter == nullptr)
        return;
    // The shape is taken before the dialog: nothing may change it meanwhile.
    const KnifeShape shape = CurrentShape();
    String name("");
    if (!ShapeNameDialog::Run(this, *filter, kNameOpener, name))
        return;
    const PresetLibrary::Result result = PresetLibrary::AppendPreset(filter->GetPluginFolder(), name.CStr(), shape);
    if (result != PresetLibrary::Result::kOk)
        MessageBoxA(GetHwnd(), PresetLibrary::MessageFor(result), PresetLibrary::kMessageCaption, MB_OK);
}

void CutterWindow::OpenPresetsManager()
{
    if (JigsawFilter* filter = FilterOf(*this))
        PresetsManagerWindow::Run(this, *filter, this);
}
