#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "framework/base/String.h"
#include "framework/controls/ListBox.h"
#include "framework/host/HintedDialog.h"
#include "framework/imaging/Sprite.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/files/PresetLibrary.h"

class Button;
class File;
class HostBridge;
class RadioButton;
class ScrollBar;
class ShapeTarget;
class StaticImage;
class StaticText;

// The library of named knife shapes (ckss.data) as a modal window: the
// names in a list, the shapes drawn as icons (eight small or two large a
// page), rename, delete and sort in memory, knife shapes and shape sets
// loaded into the library at once, the selection saved as a shape set, and
// one shape sent to the Cutter. The library is written back on every way
// out.
class PresetsManagerWindow : public HintedDialog {
public:
    static constexpr const char* kSkinName = "PresMng";
    static constexpr const char* kPositionName = "Pres Mng";
    static constexpr const char* kOpenerName = "Cutter";
    static constexpr const char* kHintKey = "PresetsManager";
    static constexpr uint32_t kSmallPage = 8;
    static constexpr uint32_t kLargePage = 2;
    static constexpr uint32_t kSelectionColour = 0xFFE5C099;
    static constexpr uint32_t kIconPlaceColour = 0xFFFFFEEE;
    static constexpr uint32_t kShapeColour = 0x00464646;

    PresetsManagerWindow() : HintedDialog(kHintKey) {}
    ~PresetsManagerWindow() override;

    // Opens the window over the Cutter at its stored place and runs it;
    // shapes sent from it go to the target (may be null).
    static void Run(SkinWindow* owner, HostBridge& bridge, ShapeTarget* target);

    void SetBridge(HostBridge* bridge, ShapeTarget* target);

    void Destroy() override;
    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t flags) override;
    bool OnKeyDown(uint8_t key, uint8_t flags) override;
    bool OnDoubleClick(int16_t x, int16_t y, uint8_t flags) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;

    // The operations behind the buttons and keys.
    void ReloadList();
    void SortShapes();
    void DeleteShapes();
    void RenameShape(int32_t index);
    void SelectAllShapes();
    void InvertSelection();
    void SendToCutter();
    void LoadShapeFile();
    void LoadSetFile(bool replace);
    void SaveSetDialog();

    // For tests and screenshots.
    ListBox* GetList() const { return m_list.Get(); }
    uint32_t GetFirst() const { return m_first; }
    bool IsSmallView() const { return m_smallIcons != 0; }
    const Sprite& GetIconLayer() const { return m_iconLayer; }
    // The icon rectangle of a place (0-based) in the current view, in
    // window coordinates.
    bool GetIconRect(uint32_t place, PixelRect& rect) const;
    // The knife length in pixels that DrawShapeIcon gives a shape in an
    // icon of that width.
    static double IconKnifeLength(int32_t iconWidth, const ShapePreset& preset);

private:
    bool ReadRects();
    bool BuildControls();
    bool BuildLayers();
    uint32_t Page() const { return m_smallIcons ? kSmallPage : kLargePage; }
    const PixelRect& IconBox(uint32_t place) const { return m_smallIcons ? m_smallIco[place] : m_bigIco[place]; }
    const PixelRect& SelectionBox(uint32_t place) const
    {
        return m_smallIcons ? m_selSmallIco[place] : m_selBigIco[place];
    }
    void RebuildList(const std::vector<uint8_t>& selected);
    std::vector<uint8_t> SelectedFlags() const;
    uint32_t SelectedCount() const;
    void ClampFirst();
    void UpdateScrollRange();
    void EnsureVisible();
    void UpdateButtons();
    void RefreshIcons();
    void DrawShapeIcon(const PixelRect& box, const ShapePreset& preset);
    int32_t PlaceAt(int32_t x, int32_t y) const;
    void SwitchView();
    void ShowError(const char* text) const;
    String Folder() const;
    static void ShowWriteStatus(const String& text, void* user);
    static bool WriteSet(File& file, void* user);

    int32_t m_infoFont = -1;
    int32_t m_listFont = -1;
    int32_t m_smallFont = -1;
    ControlRef<Button> m_help;
    ControlRef<Button> m_close;
    ControlRef<Button> m_saveSet;
    ControlRef<Button> m_replaceSet;
    ControlRef<Button> m_loadSet;
    ControlRef<Button> m_loadShape;
    ControlRef<Button> m_rename;
    ControlRef<Button> m_delete;
    ControlRef<Button> m_sort;
    ControlRef<Button> m_toCutter;
    ControlRef<Button> m_done;
    ControlRef<RadioButton> m_small;
    ControlRef<RadioButton> m_large;
    ControlRef<ListBox> m_list;
    ControlRef<ScrollBar> m_vBar;
    ControlRef<ScrollBar> m_hBar;
    ControlRef<StaticText> m_statusText;
    ControlRef<StaticImage> m_bigBackground;
    ControlRef<StaticImage> m_smallBackground;
    ControlRef<StaticText> m_bigNames[kLargePage];

    PixelRect m_preview;
    PixelRect m_smallIco[kSmallPage];
    PixelRect m_selSmallIco[kSmallPage];
    PixelRect m_bigIco[kLargePage];
    PixelRect m_selBigIco[kLargePage];
    Sprite m_iconLayer;
    Sprite m_selectionLayer;
    int32_t m_iconIndex = -1;
    int32_t m_selectionIndex = -1;

    uint8_t m_smallIcons = 1;
    PresetLibrary m_library;
    // ckss.data is there but could not be read: the empty copy in memory
    // must not replace it.
    bool m_libraryUnread = false;
    uint32_t m_first = 0;
    Geometry2D m_geometry;
    MemoryBuffer m_curve;
    HostBridge* m_bridge = nullptr;
    ShapeTarget* m_target = nullptr;
};
