// The main window's preview: the page at preview scale and what each side
// shows, the thumbnails, the backdrop behind the sheet and the renders.
#include <cstring>

#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/HostPlaneReader.h"
#include "curl-plugin/ui/PreviewFileLoader.h"
#include "curl-plugin/ui/PreviewLayerLoader.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/StaticImage.h"
#include "framework/windows/SkinApp.h"

// Takes the image from the host to the rendered preview in stages that build on each other: the
// source is read, scaled into m_page, given its two sides and thumbnails, and drawn as a sheet.
// PreparePreviewSource must follow a successful ReadSourceImage, and LayoutThumbnails needs the
// source size it sets. BuildPreviewContent does nothing while the page has no width. Each side's
// changed flag in m_page decides whether its file or layer is loaded again, and the loaders clear
// it only on success.
bool CurlMainWindow::ReadSourceImage()
{
    HostPlaneReader reader(*m_plugin);
    if (reader.ReadFilterArea(m_fullSourceImage))
        return true;
    if (reader.GetError() != kErrorNone)
        SetError(reader.GetError());
    return false;
}

bool CurlMainWindow::PreparePreviewSource()
{
    if (!m_page.Create(m_fullSourceImage.GetWidth(), m_fullSourceImage.GetHeight(), m_previewArea.rect.Height()) ||
        !m_page.SetSource(m_fullSourceImage)) {
        SetError(m_page.GetError());
        return false;
    }
    // The preview gets the page only once both its size and its source are set.
    m_preview.SetPage(m_page);
    return true;
}

bool CurlMainWindow::LayoutThumbnails()
{
    return m_thumbnails.Layout(m_page.GetSourceWidth(), m_page.GetSourceHeight());
}

// Each side's content, loaded where it must be; a side whose file or layer
// cannot be had falls back to the background colour and all starts again.
void CurlMainWindow::BuildSides()
{
    // Each failed load turns one side into a plain background, which needs no loading, so with two
    // sides there are at most three passes. A side already loaded has its flag cleared and is not
    // loaded again.
    for (;;) {
        bool again = false;
        for (bool front : {true, false}) {
            PageContent& side = Side(front);
            // Relies on the file and layer kinds being consecutive in the enumeration; a new kind
            // that needs loading must lie within this range.
            if (side.kind >= kContentFileTile && side.kind <= kContentLayerResize && m_page.IsChanged(front)) {
                const bool loaded = side.IsFile() ? LoadFileContent(front, side.kind == kContentFileTile, true)
                                                  : LoadLayerContent(front, side.kind == kContentLayerInPlace,
                                                                     side.kind == kContentLayerTile, side.layerKey);
                if (!loaded) {
                    side.kind = kContentBackground;
                    again = true;
                    break;
                }
            }
            m_page.BuildSide(front, side, m_preview.SideColor(side));
        }
        if (!again)
            return;
    }
}

void CurlMainWindow::BuildPreviewContent()
{
    if (m_page.GetWidth() == 0)
        return;
    BuildSides();
    m_thumbnails.PaintSide(true, m_page.GetSide(true));
    m_thumbnails.PaintSide(false, m_page.GetSide(false));
    const CurlParams& p = Params();
    // The side thumbnails are painted before the opacities are mixed in, the level page after it;
    // keep this order.
    const bool anyContent = m_page.MixSides(p.cOpacity, p.opacity);
    ShowNoContent(!anyContent);
    m_thumbnails.PaintLevelPage(m_page.GetSide(true));
    UpdateFlipControls();
}

void CurlMainWindow::ShowNoContent(bool show)
{
    StaticImage* image = m_noContent.Get();
    // Returning when the visibility is already right avoids a repaint on each rebuild.
    if (image == nullptr || image->GetSprite().IsVisible() == show)
        return;
    image->GetSprite().SetVisible(show);
    ControlRect rect;
    image->GetRect(rect);
    Repaint(rect);
}

void CurlMainWindow::UpdateFlipControls()
{
    const CurlParams& p = Params();
    const struct {
        CheckSlot horizontal;
        CheckSlot vertical;
        const PageContent& side;
    } sides[2] = {{kCheckFlipHF, kCheckFlipVF, p.frontContent}, {kCheckFlipHB, kCheckFlipVB, p.backContent}};
    for (const auto& s : sides) {
        const bool colour = s.side.IsColor();
        SkinControl* horizontal = CheckAt(s.horizontal);
        SkinControl* vertical = CheckAt(s.vertical);
        // A colour has nothing to flip, so its boxes show unchecked and disabled while the stored
        // flips stay for a later picture. The false suppresses the notification: OnCheck would
        // store the cleared box and rebuild the content, which leads back here.
        horizontal->SetCheck(!colour && s.side.flipHorizontal != 0 ? 1 : 0, false);
        vertical->SetCheck(!colour && s.side.flipVertical != 0 ? 1 : 0, false);
        horizontal->Enable(!colour);
        vertical->Enable(!colour);
    }
}

bool CurlMainWindow::LoadFileContent(bool front, bool tile, bool quiet)
{
    // Marked before loading, so that a failure leaves the side due for another try.
    m_page.SetChanged(front, true);
    char path[PageContent::kPathSize];
    std::memcpy(path, Side(front).path, sizeof path);
    // A stored path may fill the whole array without a terminator; ending the local copy here
    // keeps the loader within it.
    path[sizeof path - 1] = '\0';
    PreviewFileLoader loader(m_page.GetSourceWidth(), m_page.GetSourceHeight(), &m_status.GetProgress());
    // One texture plane is not a colour plane: 4 planes give 3.
    if (m_plugin != nullptr)
        loader.SetDocumentColorPlanes(static_cast<uint8_t>(m_plugin->TexturePlaneCount() - 1));
    if (!loader.Load(path, tile, m_page.GetContent(front))) {
        m_status.ClearProgress();
        if (!quiet && loader.GetMessage() != nullptr) {
            if (SkinApp* app = SkinApp::GetGlobal())
                app->ShowMessage(loader.GetMessage(), loader.GetCaption(), this);
        }
        return false;
    }
    m_page.SetChanged(front, false);
    return true;
}

bool CurlMainWindow::LoadLayerContent(bool front, bool place, bool tile, int32_t key)
{
    m_page.SetChanged(front, true);
    PreviewLayerLoader loader(*m_plugin, m_page.GetSourceWidth(), m_page.GetSourceHeight());
    // In place wins over tile if both are set; with neither, the layer is resized.
    const PreviewLayerLoader::Placement placement = place  ? PreviewLayerLoader::Placement::kInPlace
                                                    : tile ? PreviewLayerLoader::Placement::kTile
                                                           : PreviewLayerLoader::Placement::kResize;
    if (!loader.Load(key, placement, m_page.GetContent(front))) {
        m_status.ClearProgress();
        return false;
    }
    m_page.SetChanged(front, false);
    return true;
}

void CurlMainWindow::DrawLevelPreview(double angle, double level, int32_t width, int32_t height, bool redraw)
{
    m_thumbnails.DrawLevel(angle, level, width, height, redraw);
}

bool CurlMainWindow::SeedFold()
{
    return m_preview.SeedFold(Params());
}

bool CurlMainWindow::RenderPreview(bool quick, bool redraw)
{
    const LivePreview::Result result =
        m_preview.Render(Params(), m_page, m_previewArea.sprite, quick, m_status.GetHqProgress());
    // A dropped render counts as success and leaves backdrop, screen and button untouched.
    if (result.dropped)
        return true;
    // Composed without its own repaint, since the one below covers the same rectangle once the
    // sheet is drawn too.
    if (result.meshRebuilt)
        ComposeBackdrop(false);
    if (result.rendered && redraw)
        Repaint(m_previewArea.rect);
    // Every way out leaves the window ready for the next render.
    if (SkinControl* button = ButtonAt(kButtonPreview))
        button->Enable(!m_preview.IsHqShown());
    return result.updated;
}
