/*
 * Runs a modal list of the host document's layers and hands back the key of the one picked. Choose
 * sets the plug-in, then runs the window; OnCreate loads the font, builds the controls and the
 * preview sprite, fills the list and selects its first row. List notifications lead to
 * UpdatePreview, which builds a thumbnail and enables OK only if that worked. OnOk stores the key
 * before it ends the window with 1, the result Choose looks for.
 */
#include "curl-plugin/ui/LayersWindow.h"

#include <algorithm>
#include <vector>

#include "curl-plugin/filter/CurlPlugin.h"
#include "framework/controls/Button.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ScrollBar.h"

namespace {

constexpr const char* kPositionName = "DocumentLayers";
constexpr const char* kOpenerName = "MAIN";
constexpr uint16_t kItemHeight = 16;
constexpr int16_t kTextX = 6;
constexpr int16_t kTextY = 2;
constexpr uint32_t kPreviewCheckerCell = 4;
constexpr uint8_t kFullOpacity = 100;

// A side of the thumbnail: box x image / larger image side, at least 1.
uint16_t ScaledSide(int64_t box, int64_t image, int64_t larger)
{
    // With a box side of 100, a 3000 x 2000 image gives 100 and 66; a side of 5 in place of the
    // 2000 would come to 0 and is raised to 1.
    const int64_t side = box * image / larger;
    return static_cast<uint16_t>(std::clamp<int64_t>(side, 1, UINT16_MAX));
}

}  // namespace

LayersWindow::~LayersWindow() = default;

// The caller's key is written only on success, so a cancelled chooser leaves it untouched.
bool LayersWindow::Choose(CurlPlugin& plugin, SkinWindow* opener, int32_t& key)
{
    LayersWindow window;
    window.SetPlugin(&plugin);
    if (window.RunFromSkin(kSkinName, opener) != 1)
        return false;
    key = window.GetChosenKey();
    return true;
}

void LayersWindow::SetPlugin(CurlPlugin* plugin)
{
    m_plugin = plugin;
    KeepPosition(plugin, kPositionName, kOpenerName);
}

void LayersWindow::Destroy()
{
    // Stored before the base class tears the window down.
    StorePosition();
    HintedDialog::Destroy();
}

bool LayersWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    if (m_plugin == nullptr)
        return false;
    if (!GetSkinRect("Layers_Preview", m_previewRect.left, m_previewRect.top, m_previewRect.right,
                     m_previewRect.bottom) ||
        m_previewRect.IsEmpty())
        return false;
    m_listFont = LoadFont("List Font");
    if (m_listFont < 0 || !BuildControls())
        return false;
    if (!m_preview.CreateRect(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom, kRgb))
        return false;
    m_preview.Fill(0xFF000000, kAllPlanes);
    m_previewIndex = AddSprite(&m_preview);
    // FillList needs the list control made above and fails if the host gives no layers, which
    // makes the whole creation fail.
    if (m_previewIndex < 0 || !FillList())
        return false;
    // Row 0 is the merged composite, since FillList adds it first.
    m_list->Select(0, 0, true, false, true, true, true);
    return true;
}

ListBox* LayersWindow::GetList() const
{
    return m_list.Get();
}

bool LayersWindow::BuildControls()
{
    const ControlEntry controls[] = {
        {"Layers_CloseX", kControlButton, m_close},
        {"Layers_Cancel", kControlButton, m_cancel},
        {"Layers_Ok", kControlButton, m_ok},
        {"Layers_Help", kControlButton, m_help},
        {"Layers_List", kControlListBox, m_list},
        {"Layers_ScrollV_Bottom", kControlButton, m_bottomArrow},
        {"Layers_ScrollV_TopNR", kControlButton, m_topArrow},
        {"Layers_ScrollV_NR", kControlScrollBar, m_scrollBar},
    };
    // The references below are dereferenced and their ids linked, so the controls must exist
    // first.
    if (!AddControls(controls))
        return false;
    SetRole(m_ok, Role::kOk);
    SetRole(m_cancel, Role::kCancel);
    SetRole(m_close, Role::kClose);
    SetRole(m_help, Role::kHelp);
    m_scrollBar->LinkArrowButtons(m_topArrow.Id(), m_bottomArrow.Id());
    m_list->SetFont(GetFont(m_listFont));
    m_list->Configure(false, true, kItemHeight, kTextX, kTextY, m_scrollBar.Id());
    return true;
}

bool LayersWindow::FillList()
{
    const FilterRecord* record = m_plugin->GetFilterRecord();
    if (!m_plugin->AcquireChannelPorts() || record == nullptr || record->documentInfo == nullptr ||
        m_plugin->GetFirstLayer() == nullptr)
        return false;
    if (m_list->AddItem(kCompositeName, 0, HostBridge::kMergedLayerKey, true) < 0)
        return false;
    // The host lists its layers bottom to top; the chooser shows the top first.
    std::vector<const ReadLayerDesc*> layers;
    // Ends the walk along the host's linked list once this many pixel layers are collected.
    constexpr size_t kMaxLayers = 100000;
    for (const ReadLayerDesc* layer = m_plugin->GetFirstLayer(); layer != nullptr && layers.size() < kMaxLayers;
         layer = layer->next) {
        if (layer->isPixelBased != 0)
            layers.push_back(layer);
    }
    // The test comes before the decrement, so three layers are visited as 2, 1, 0, and an empty
    // vector is never indexed.
    for (size_t i = layers.size(); i-- > 0;) {
        const char* name = layers[i]->name != nullptr ? layers[i]->name : "";
        if (m_list->AddItem(name, 0, layers[i]->sheetID, i != 0) < 0)
            return false;
    }
    return true;
}

bool LayersWindow::BuildThumbnail(CurlPlugin& plugin, int32_t key, int32_t boxWidth, int32_t boxHeight,
                                  PlanarImage& thumbnail)
{
    // The old picture is dropped first, so an early failure cannot leave it behind.
    thumbnail.Clear();
    if (boxWidth <= 0 || boxHeight <= 0)
        return false;
    const HostRect bounds = plugin.GetLayerBounds(key);
    const int64_t width = int64_t(bounds.right) - bounds.left;
    const int64_t height = int64_t(bounds.bottom) - bounds.top;
    // Rejecting empty bounds also keeps the larger side above zero, and ScaledSide divides by it.
    if (bounds.left == kUnsetCoord || width <= 0 || height <= 0)
        return false;
    const int64_t larger = std::max(width, height);
    if (!thumbnail.Create(ScaledSide(boxWidth, width, larger), ScaledSide(boxHeight, height, larger), kRgba))
        return false;
    // Filled before the read, which draws over it; the other order would erase the layer.
    thumbnail.Fill(0xFFFFFFFF, kAllPlanes);
    if (plugin.ReadLayerScaled(key, thumbnail, bounds.left, bounds.top, bounds.right, bounds.bottom))
        return true;
    thumbnail.Clear();
    return false;
}

void LayersWindow::UpdatePreview()
{
    const int32_t width = m_previewRect.Width();
    const int32_t height = m_previewRect.Height();
    // Covers the whole sprite first, so that with no selection or a failed thumbnail only the
    // checkerboard remains.
    m_preview.FillChecker(kPreviewCheckerCell, kPreviewCheckerCell, kCheckerLight, kCheckerDark);
    int32_t value = 0;
    const int32_t selected = m_list->GetFirstSelected();
    bool shown = false;
    if (selected >= 0 && m_list->GetItem(selected, nullptr, nullptr, &value) &&
        BuildThumbnail(*m_plugin, value, width, height, m_thumbnail)) {
        // Centres the thumbnail: 66 wide in a preview of 100, it spans 17 to 83.
        const int32_t left = (width - m_thumbnail.GetWidth()) / 2;
        const int32_t top = (height - m_thumbnail.GetHeight()) / 2;
        const int32_t right = left + m_thumbnail.GetWidth();
        const int32_t bottom = top + m_thumbnail.GetHeight();
        m_preview.Fill(kBoxColor, kAllPlanes);
        m_preview.FillChecker(kPreviewCheckerCell, kPreviewCheckerCell, kCheckerLight, kCheckerDark, left, top, right,
                              bottom);
        // Both images exist here; a blend cannot fail.
        (void)m_preview.AlphaBlend(&m_thumbnail, 0, 0, left, top, right, bottom, kFullOpacity);
        shown = true;
    }
    m_ok->Enable(shown);
    m_ok->Redraw();
    // Composing comes before painting, so that the paint shows the new sprite pixels.
    ComposeRect(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom);
    PaintRect(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom);
}

void LayersWindow::OnOk()
{
    const int32_t selected = m_list->GetFirstSelected();
    int32_t value = 0;
    // The button's state is checked here as well, so a call to OnOk has no effect while the
    // preview shows no entry.
    if (m_ok->IsEnabled() && selected >= 0 && m_list->GetItem(selected, nullptr, nullptr, &value)) {
        m_chosenKey = value;
        EndModal(1);
    }
}

bool LayersWindow::OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra)
{
    // The base class goes first; a list box notification it leaves unhandled refreshes the
    // preview, whatever its code.
    if (HintedDialog::OnControlNotify(code, id, name, type, extra))
        return true;
    if (type == kControlListBox) {
        UpdatePreview();
        return true;
    }
    return false;
}
