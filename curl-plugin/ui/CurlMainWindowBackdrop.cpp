// The main window's preview options and the backdrop behind the sheet: the
// options menu and its commands, the layer pictures and the composition.
#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/CurlMenuCommand.h"
#include "framework/host/HostImageInfo.h"

// Menu commands change m_options, and where a layer is shown also m_layers, and then recompose the
// picture behind the sheet. ComposeBackdrop collects options, layer pictures and page geometry
// through BackdropScene and lets m_backdrop draw them into sprite 0. A layer picture is obtained
// before its switch is turned on, so a cancelled choice or failed read leaves the options as they
// were. Where a colour, a layer or the opacity changes but its switch may not, SetLastSwitch first
// makes the remembered switch differ from the current one.
void CurlMainWindow::ShowPreviewMenu(int32_t x, int32_t y)
{
    m_menus.ShowPreview(x, y, m_options, Info().documentLayers != 0);
}

bool CurlMainWindow::OnContextMenu(int16_t x, int16_t y, uint8_t /*flags*/)
{
    if (!m_previewArea.rect.Contains(x, y))
        return false;
    ShowPreviewMenu(x, y);
    return true;
}

// True means the command belongs here, even if the colour or layer choice was cancelled; false
// lets OnMenuCommand go on to its own commands.
bool CurlMainWindow::OnBackdropCommand(uint16_t command)
{
    switch (command) {
    case kCommandShowClipping:
        m_options.showClipping = m_options.showClipping != 0 ? 0 : 1;
        RecomposeBackdrop();
        return true;
    case kCommandClippingColor:
        if (m_plugin->PickColor(&m_options.clippingColor)) {
            // Clipping may already be on when a new colour is picked. With 0 remembered and 1 set
            // below, the switch counts as changed and the new colour is composed.
            m_backdrop.SetLastSwitch(PreviewBackdrop::kShowClipping, 0);
            m_options.showClipping = 1;
            RecomposeBackdrop();
        }
        return true;
    case kCommandActiveLayerBackdrop: ToggleActiveLayerBackdrop(); break;
    case kCommandDocumentLayerBackdrop: ToggleDocumentLayerBackdrop(); break;
    case kCommandChooseBackdropLayer: ChooseNewBackdropLayer(); break;
    case kCommandSolidBackdrop:
        m_options.UseSolidBackdrop(m_options.solidBackdrop == 0);
        RecomposeBackdrop();
        break;
    case kCommandSolidColor:
        if (m_plugin->PickColor(&m_options.solidColor)) {
            m_options.UseSolidBackdrop(true);
            m_backdrop.SetLastSwitch(PreviewBackdrop::kSolid, 0);
            RecomposeBackdrop();
        }
        break;
    case kCommandRealTimePreview: m_options.autoPreview = m_options.autoPreview != 0 ? 0 : 1; return true;
    default: return false;
    }
    // The commands that break out of the switch can turn a layer backdrop on or off, which decides
    // whether the opacity control is enabled.
    UpdateBackdropOpacityControl();
    return true;
}

void CurlMainWindow::RecomposeBackdrop()
{
    ComposeBackdrop(true);
}

void CurlMainWindow::UpdateBackdropOpacityControl()
{
    m_params.EnableBackdropOpacity(m_options.HasLayerBackdrop());
}

void CurlMainWindow::ToggleActiveLayerBackdrop()
{
    if (m_options.activeLayerBackdrop != 0) {
        m_options.UseActiveLayerBackdrop(false);
        RecomposeBackdrop();
        return;
    }
    if (!BuildLayerBackdrop())
        return;
    m_options.UseActiveLayerBackdrop(true);
    RecomposeBackdrop();
}

void CurlMainWindow::ToggleDocumentLayerBackdrop()
{
    if (m_options.documentLayerBackdrop != 0) {
        m_options.UseDocumentLayerBackdrop(false);
        RecomposeBackdrop();
        return;
    }
    // With false, a layer read earlier is used again; the layers window opens only if there is
    // none yet.
    if (!ChooseBackdropLayer(false))
        return;
    m_options.UseDocumentLayerBackdrop(true);
    RecomposeBackdrop();
}

void CurlMainWindow::ChooseNewBackdropLayer()
{
    if (!ChooseBackdropLayer(true))
        return;
    m_backdrop.SetLastSwitch(PreviewBackdrop::kDocumentLayer, 0);
    m_options.UseDocumentLayerBackdrop(true);
    RecomposeBackdrop();
}

bool CurlMainWindow::ChooseBackdropLayer(bool force)
{
    if (m_layers.HasDocumentLayer() && !force)
        return true;
    int32_t key = 0;
    // A cancelled window stops the && before anything is read, so key is used only after a choice.
    return RunLayersWindow(key) && m_layers.ReadDocumentLayer(*m_plugin, key, m_page);
}

void CurlMainWindow::SetBackdropOpacity(uint32_t value, bool /*interim*/)
{
    m_options.SetBackdropOpacity(value);
    // Remembers the opposite of each current switch, such as 0 for a layer that is on, because a
    // new opacity changes neither switch.
    m_backdrop.SetLastSwitch(PreviewBackdrop::kActiveLayer, m_options.activeLayerBackdrop != 0 ? 0 : 1);
    m_backdrop.SetLastSwitch(PreviewBackdrop::kDocumentLayer, m_options.documentLayerBackdrop != 0 ? 0 : 1);
    ComposeBackdrop(true);
}

bool CurlMainWindow::BuildLayerBackdrop()
{
    return m_layers.BuildActiveLayer(*m_plugin, m_page, m_status.GetProgress());
}

PreviewBackdrop::Scene CurlMainWindow::BackdropScene() const
{
    PreviewBackdrop::Scene scene;
    const PixelRect& preview = m_previewArea.rect;
    scene.preview = {preview.left, preview.top, preview.right, preview.bottom};
    scene.pageOffsetX = m_preview.GetPageOffsetX();
    scene.pageOffsetY = m_preview.GetPageOffsetY();
    // The page's preview scale as a fraction: a page 300 wide from a source 1200 wide gives
    // 300/1200, a quarter. The 1 below keeps an empty source from giving a zero denominator.
    scene.scaleNumerator = m_page.GetWidth();
    scene.scaleDenominator = m_page.GetSourceWidth() > 0 ? m_page.GetSourceWidth() : 1;
    if (m_info != nullptr) {
        scene.filterLeft = m_info->filterRect.left;
        scene.filterTop = m_info->filterRect.top;
        scene.layerWidth = m_info->imageWidth;
        scene.layerHeight = m_info->imageHeight;
        // Document layers lie by their document positions: the filtered
        // layer floats at the same place with or without a selection.
        scene.floatX = m_info->floatX;
        scene.floatY = m_info->floatY;
    }
    scene.switches[PreviewBackdrop::kShowClipping] = m_options.showClipping;
    scene.switches[PreviewBackdrop::kActiveLayer] = m_options.activeLayerBackdrop;
    scene.switches[PreviewBackdrop::kDocumentLayer] = m_options.documentLayerBackdrop;
    scene.switches[PreviewBackdrop::kSolid] = m_options.solidBackdrop;
    scene.clippingColor = m_options.clippingColor;
    scene.solidColor = m_options.solidColor;
    scene.opacity = m_options.backdropOpacity;
    // The scene points at the pictures held by m_layers rather than copying them, so it must be
    // used before they are read again.
    scene.activeLayer = &m_layers.GetActiveLayer();
    scene.documentLayer = &m_layers.GetDocumentLayer();
    scene.documentLayerBounds = m_layers.GetDocumentBounds();
    return scene;
}

void CurlMainWindow::ComposeBackdrop(bool redraw)
{
    Sprite* background = GetSprite(0);
    if (background == nullptr)
        return;
    // Compose runs whatever redraw says; redraw only decides whether the result goes to the screen
    // at once.
    if (!m_backdrop.Compose(*background, BackdropScene()) || !redraw)
        return;
    Repaint(m_previewArea.rect);
}
