#pragma once
#include <cstdint>

#include "framework/host/HintedDialog.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/Sprite.h"

class Button;
class CurlPlugin;
class ListBox;
class ScrollBar;

// The document-layer chooser: a list with the merged composite first and
// the host document's pixel layers from the top down, a thumbnail of the
// selected entry on a checkerboard, OK, Cancel, a close button and a help
// menu. It runs modally over the main window, remembers its position and
// gives back the chosen layer's key.
class LayersWindow : public HintedDialog {
public:
    static constexpr const char* kSkinName = "Layers";
    static constexpr const char* kCompositeName = "--COMPOSITE--";
    static constexpr uint32_t kBoxColor = 0xFFC3DEE7;
    static constexpr uint32_t kCheckerLight = 0xFFFFFFFF;
    static constexpr uint32_t kCheckerDark = 0xFFCCCCCC;

    // The chooser shows no hints.
    LayersWindow() : HintedDialog(nullptr) {}
    ~LayersWindow() override;

    void Destroy() override;
    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;
    // OK takes the chosen entry, and only while the preview shows one.
    void OnOk() override;

    // The plug-in whose document is listed; set before creation.
    void SetPlugin(CurlPlugin* plugin);
    // -1 for the merged composite, else the host's layer id; valid after
    // the window ended with 1.
    int32_t GetChosenKey() const { return m_chosenKey; }

    // Opens the chooser over the opener at its saved place: true with the
    // chosen key, false when cancelled or when the host lists no layers.
    [[nodiscard]] static bool Choose(CurlPlugin& plugin, SkinWindow* opener, int32_t& key);

    // The entry's picture scaled into a box of the given size with its
    // aspect kept, on opaque white where the layer has no transparency.
    [[nodiscard]] static bool BuildThumbnail(CurlPlugin& plugin, int32_t key, int32_t boxWidth, int32_t boxHeight,
                                             PlanarImage& thumbnail);

    // The preview picture, for tests and screenshots.
    const Sprite& GetPreview() const { return m_preview; }
    ListBox* GetList() const;
    int32_t GetOkId() const { return m_ok.Id(); }

private:
    [[nodiscard]] bool BuildControls();
    [[nodiscard]] bool FillList();
    void UpdatePreview();

    int32_t m_listFont = -1;
    ControlRef<Button> m_help;
    ControlRef<Button> m_close;
    ControlRef<Button> m_ok;
    ControlRef<Button> m_cancel;
    ControlRef<ScrollBar> m_scrollBar;
    ControlRef<Button> m_topArrow;
    ControlRef<Button> m_bottomArrow;
    ControlRef<ListBox> m_list;
    CurlPlugin* m_plugin = nullptr;
    PixelRect m_previewRect;
    Sprite m_preview;
    int32_t m_previewIndex = -1;
    PlanarImage m_thumbnail;
    int32_t m_chosenKey = -1;
};
