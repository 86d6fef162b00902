#pragma once
#include "jigsaw-plugin/files/KnifeShape.h"

class HostBridge;
class ShapeTarget;
class SkinWindow;

// Where the Cutter meets the presets' windows: "Add to presets..." names the
// shape in the shape-name dialog and appends it to the presets file;
// "Preset Manager..." opens the manager over the Cutter, whose "To Cutter"
// comes back through the target's LoadShape.
class CutterPresets {
public:
    static constexpr const char* kNameOpener = "Cutter";

    // The shape is the one the command was given on: nothing changes it
    // while the dialog is open.
    static void AddShape(SkinWindow& owner, HostBridge& bridge, const KnifeShape& shape);
    static void OpenManager(SkinWindow& owner, HostBridge& bridge, ShapeTarget* target);
};
