#pragma once
#include <cstdint>

#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinWindow.h"

class CurlPlugin;
class ListBox;
class ScrollBar;

// The document-layer chooser: a list with the merged composite first and
// the host document's pixel layers from the top down, a thumbnail of the
// selected entry on a checkerboard, OK, Cancel, a close button and a help
// menu. It runs modally over the main window, remembers its position and
// gives back the chosen layer's key.
class LayersWindow : public SkinWindow {
public:
    static constexpr const char* kSkinName = "Layers";
    static constexpr const char* kCompositeName = "--COMPOSITE--";
    static constexpr uint32_t kBoxColor = 0xFFC3DEE7;
    static constexpr uint32_t kCheckerLight = 0xFFFFFFFF;
    static constexpr uint32_t kCheckerDark = 0xFFCCCCCC;

    LayersWindow() = default;
    ~LayersWindow() override;

    void Destroy() override;
    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnTimer(uint16_t /*id*/) override { return false; }
    bool OnKeyDown(uint8_t key, uint8_t flags) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;

    // The plug-in whose document is listed; set before creation.
    void SetPlugin(CurlPlugin* plugin) { m_plugin = plugin; }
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
    ListBox* GetList() const { return m_list; }
    int32_t GetOkId() const { return m_okId; }

private:
    [[nodiscard]] bool BuildControls();
    [[nodiscard]] bool FillList();
    void UpdatePreview();

    int32_t m_listFont = -1;
    int32_t m_helpId = -1;
    int32_t m_closeId = -1;
    int32_t m_okId = -1;
    int32_t m_cancelId = -1;
    int32_t m_scrollBarId = -1;
    int32_t m_topArrowId = -1;
    int32_t m_bottomArrowId = -1;
    ScrollBar* m_scrollBar = nullptr;
    int32_t m_listId = -1;
    ListBox* m_list = nullptr;
    CurlPlugin* m_plugin = nullptr;
    int32_t m_previewLeft = 0;
    int32_t m_previewTop = 0;
    int32_t m_previewRight = 0;
    int32_t m_previewBottom = 0;
    Sprite m_preview;
    int32_t m_previewIndex = -1;
    PlanarImage m_thumbnail;
    int32_t m_chosenKey = -1;
};
