#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "framework/host/HintedDialog.h"
#include "framework/imaging/Sprite.h"
#include "jigsaw-plugin/files/JigsawPreferences.h"

class Button;
class CheckBox;
class Edit;
class HostBridge;
class RadioButton;
class StaticText;

// The preferences as a modal window over a copy of the values: the
// transparency and frame shown as checkerboard or solid with their colour
// swatches (a click opens the host's colour picker) and a preview of both,
// the opacity of hidden knives in percent, and fitting the image on
// opening. The caller takes the values back after OK.
class PreferencesWindow : public HintedDialog {
public:
    static constexpr const char* kSkinName = "Pref";
    static constexpr const char* kHintKey = "Preferences";
    static constexpr int32_t kPreviewInset = 22;
    static constexpr uint32_t kCheckerCell = 8;

    enum Swatch : uint8_t {
        kTCB1,
        kTCB2,
        kTSolid,
        kFCB1,
        kFCB2,
        kFSolid,
        kSwatchCount
    };

    PreferencesWindow() : HintedDialog(kHintKey) {}
    ~PreferencesWindow() override = default;

    // Runs the window centred over the owner on a copy of the values;
    // true with the new values after OK, false (values untouched) after
    // Cancel or when the window cannot be made.
    static bool Run(SkinWindow* owner, HostBridge& bridge, JigsawPreferences& values);

    void SetValues(HostBridge* bridge, const JigsawPreferences& values)
    {
        m_bridge = bridge;
        m_values = values;
    }
    const JigsawPreferences& GetValues() const { return m_values; }

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;
    void ClearFocusedControl(int32_t id) override;

    // For tests and screenshots.
    const Sprite& GetPreview() const { return m_preview; }

private:
    bool BuildControls();
    bool BuildSprites();
    uint32_t& SwatchValue(uint8_t swatch);
    void DrawPreviews();
    void DrawSwatches();
    void PickSwatch(uint8_t swatch);
    void ReadOpacityField();
    void ShowZoneHint(uint8_t zone);

    int32_t m_editFont = -1;
    int32_t m_infoFont = -1;
    ControlRef<Edit> m_opacity;
    ControlRef<Button> m_close;
    ControlRef<Button> m_cancel;
    ControlRef<Button> m_ok;
    ControlRef<Button> m_help;
    ControlRef<RadioButton> m_fcb;
    ControlRef<RadioButton> m_fSolid;
    ControlRef<RadioButton> m_tcb;
    ControlRef<RadioButton> m_tSolid;
    ControlRef<StaticText> m_statusText;
    ControlRef<CheckBox> m_fit;
    PixelRect m_previewBox;
    PixelRect m_swatchBoxes[kSwatchCount];
    Sprite m_preview;
    Sprite m_swatches[kSwatchCount];
    uint8_t m_zone = 0;
    JigsawPreferences m_values;
    HostBridge* m_bridge = nullptr;
};
