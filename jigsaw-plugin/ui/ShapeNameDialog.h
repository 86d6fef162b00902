#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/controls/Edit.h"
#include "framework/host/HintedDialog.h"

class HostBridge;

// The small modal dialog that names a preset knife shape: one edit field,
// OK and Cancel. The Cutter's "Add to presets..." and the Presets Manager's
// rename and shape loading open it; it remembers its place per opener.
class ShapeNameDialog : public HintedDialog {
public:
    static constexpr const char* kSkinName = "ShapeName";
    static constexpr const char* kPositionName = "Shape Name";
    // In the order Edit::SetColors takes them (0xAABBGGRR): white selected
    // text on an orange band.
    static constexpr uint32_t kEditColors[10] = {0xFFCBE3E1, 0xFFC1F7FA, 0xFFE4F7F5, 0xFF0A6CBA, 0xFFCBE3E1,
                                                 0xFF0303B1, 0xFF0303B1, 0xFF000000, 0xFFFFFFFF, 0xFFAAC1BF};

    // The dialog shows no hints.
    ShapeNameDialog() : HintedDialog(nullptr) {}
    ~ShapeNameDialog() override = default;

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;

    // Asks for a name, starting from `name`; true with the entered text in
    // `name` after OK (the caller cuts it to its length), false when
    // cancelled or when the window cannot be made. `opener` keys the
    // stored position ("Cutter", "Pres Mng").
    static bool Run(SkinWindow* owner, HostBridge& bridge, const char* opener, String& name);

    void SetName(const String& name) { m_name.Assign(name); }
    const String& GetNameText() const { return m_name; }
    void SetOpener(HostBridge* bridge, const char* opener) { KeepPosition(bridge, kPositionName, opener); }
    Edit* GetEdit() const { return m_edit.Get(); }

private:
    // OK: the name is taken and the place kept.
    void OnOk() override;

    int32_t m_listFont = -1;
    ControlRef<Edit> m_edit;
    String m_name;
};
