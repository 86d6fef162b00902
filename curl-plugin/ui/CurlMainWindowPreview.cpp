// The main window's preview: the page at preview scale and what each side
// shows, the thumbnails, the backdrop behind the sheet and the renders.
#include <cstring>

#include "curl-plugin/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/PreviewFileLoader.h"
#include "curl-plugin/ui/PreviewLayerLoader.h"
#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/StaticImage.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/windows/SkinApp.h"

namespace {

constexpr uint8_t kHqFactor = 4;

bool IsColorKind(uint8_t kind)
{
    return kind == kContentForeground || kind == kContentBackground || kind == kContentCustomColor;
}

uint32_t OpaqueRgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return 0xFF000000u | uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

// a x b / c in 64 bits, held to an image extent.
uint16_t ScaledExtent(int64_t a, int64_t b, int64_t c)
{
    const int64_t v = c > 0 ? a * b / c : 1;
    return static_cast<uint16_t>(v < 1 ? 1 : (v > UINT16_MAX ? UINT16_MAX : v));
}

}  // namespace

bool CurlMainWindow::ReadSourceImage()
{
    const HostImageInfo& info = Info();
    const HostRect& r = info.filterRect;
    const int64_t width = int64_t(r.right) - r.left;
    const int64_t height = int64_t(r.bottom) - r.top;
    if (width <= 0 || height <= 0 || width > UINT16_MAX || height > UINT16_MAX) {
        SetError(kErrorBadArgument);
        return false;
    }
    PlanarImage& image = m_fullSourceImage;
    if (!image.Create(static_cast<uint16_t>(width), static_cast<uint16_t>(height), kRgba)) {
        SetError(image.GetError());
        return false;
    }
    uint8_t* const planes[4] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2), image.GetPlane(3)};
    const uint32_t stride = static_cast<uint32_t>(width);
    const uint32_t count = static_cast<uint32_t>(width * height);
    const auto read = [&](uint8_t plane, uint8_t* into) {
        return m_plugin->ReadPlane(plane, r.left, r.top, r.right, r.bottom, into, stride);
    };
    switch (info.colorMode) {
    case kHostColorGrey: {
        // The grey plane waits in the alpha plane, which the mask replaces.
        const uint8_t* const source[4] = {planes[3], nullptr, nullptr, nullptr};
        if (!read(0, planes[3]) || !m_plugin->PlanesToRgb(source, planes, count))
            return false;
        break;
    }
    case kHostColorRgb:
        if (!read(0, planes[0]) || !read(1, planes[1]) || !read(2, planes[2]))
            return false;
        break;
    case kHostColorCmyk:
        if (!read(0, planes[0]) || !read(1, planes[1]) || !read(2, planes[2]) || !read(3, planes[3]) ||
            !m_plugin->PlanesToRgb(planes, planes, count))
            return false;
        break;
    default: m_plugin->SetResultBadParameters(); return false;
    }
    const uint8_t* mask = m_plugin->GetMask();
    if (mask != nullptr && m_plugin->GetPageWidth() == width && m_plugin->GetPageHeight() == height)
        std::memcpy(planes[3], mask, count);
    else
        image.Fill(0xFF000000u, 0x08);
    return true;
}

bool CurlMainWindow::PreparePreviewSource()
{
    if (!m_page.Create(m_fullSourceImage.GetWidth(), m_fullSourceImage.GetHeight(), m_previewRect.Height()) ||
        !m_page.SetSource(m_fullSourceImage))
        return false;
    m_renderer.SetPage(m_page.GetWidth(), m_page.GetHeight());
    return true;
}

bool CurlMainWindow::LayoutThumbnails()
{
    return m_thumbnails.Layout(m_frontRect.Width(), m_frontRect.Height(), m_page.GetSourceWidth(),
                               m_page.GetSourceHeight());
}

uint32_t CurlMainWindow::SideColor(const PageContent& side) const
{
    switch (side.kind) {
    case kContentForeground: return m_hostForeground;
    case kContentBackground: return m_hostBackground;
    case kContentCustomColor:
        if (m_info != nullptr && m_info->colorMode == kHostColorGrey)
            return OpaqueRgb(side.color.grey, side.color.grey, side.color.grey);
        return OpaqueRgb(side.color.red, side.color.green, side.color.blue);
    default: return 0;
    }
}

// Each side's content, loaded where it must be; a side whose file or layer
// cannot be had falls back to the background colour and all starts again.
void CurlMainWindow::BuildSides()
{
    for (;;) {
        bool again = false;
        for (bool front : {true, false}) {
            PageContent& side = Side(front);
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
            m_page.BuildSide(front, side, SideColor(side));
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
    PaintThumbnail(m_page.GetSide(true), m_frontSprite, m_frontIndex);
    PaintThumbnail(m_page.GetSide(false), m_backSprite, m_backIndex);
    const CurlParams& p = Params();
    const bool anyContent = m_page.MixSides(p.cOpacity, p.opacity);
    ShowNoContent(!anyContent);
    PaintThumbnail(m_page.GetSide(true), m_levelThumbSprite, m_levelThumbIndex);
    UpdateFlipControls();
}

void CurlMainWindow::PaintThumbnail(PlanarImage& side, Sprite& sprite, int32_t index)
{
    m_thumbnails.Paint(side, sprite);
    ComposeSprite(index);
    (void)PaintSprite(index);  // a sprite that cannot be shown now is shown by the next paint
}

void CurlMainWindow::ShowNoContent(bool show)
{
    StaticImage* image = m_noContent.Get();
    if (image == nullptr || image->GetSprite().IsVisible() == show)
        return;
    image->GetSprite().SetVisible(show);
    ControlRect rect;
    image->GetRect(rect);
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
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
        const bool colour = IsColorKind(s.side.kind);
        SkinControl* horizontal = CheckAt(s.horizontal);
        SkinControl* vertical = CheckAt(s.vertical);
        horizontal->SetCheck(!colour && s.side.flipHorizontal != 0 ? 1 : 0, false);
        vertical->SetCheck(!colour && s.side.flipVertical != 0 ? 1 : 0, false);
        horizontal->Enable(!colour);
        vertical->Enable(!colour);
    }
}

bool CurlMainWindow::LoadFileContent(bool front, bool tile, bool quiet)
{
    m_page.SetChanged(front, true);
    char path[PageContent::kPathSize];
    std::memcpy(path, Side(front).path, sizeof path);
    path[sizeof path - 1] = '\0';
    PreviewFileLoader loader(m_page.GetSourceWidth(), m_page.GetSourceHeight(), &m_statusProgress);
    if (m_plugin != nullptr)
        loader.SetDocumentColorPlanes(static_cast<uint8_t>(m_plugin->TexturePlaneCount() - 1));
    if (!loader.Load(path, tile, m_page.GetContent(front))) {
        ClearProgressLine();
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
    const PreviewLayerLoader::Placement placement = place  ? PreviewLayerLoader::Placement::kInPlace
                                                    : tile ? PreviewLayerLoader::Placement::kTile
                                                           : PreviewLayerLoader::Placement::kResize;
    if (!loader.Load(key, placement, m_page.GetContent(front))) {
        ClearProgressLine();
        return false;
    }
    m_page.SetChanged(front, false);
    return true;
}

// The whole active layer, RGB plus its transparency, read at full size.
bool CurlMainWindow::ReadLayerImage(PlanarImage& image, uint16_t width, uint16_t height)
{
    const HostImageInfo& info = Info();
    if (!image.Create(width, height, kRgba))
        return false;
    m_statusProgress.OnProgress(20, nullptr);
    uint8_t* const planes[4] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2), image.GetPlane(3)};
    const uint32_t count = uint32_t(width) * height;
    const auto read = [&](uint8_t plane, uint8_t* into, uint8_t percent) {
        const bool ok = m_plugin->ReadPlane(plane, 0, 0, width, height, into, width);
        m_statusProgress.OnProgress(percent, nullptr);
        return ok;
    };
    uint8_t colourPlanes = 3;
    switch (info.colorMode) {
    case kHostColorGrey: {
        const uint8_t* const source[4] = {planes[3], nullptr, nullptr, nullptr};
        if (!read(0, planes[3], 30) || !m_plugin->PlanesToRgb(source, planes, count))
            return false;
        colourPlanes = 1;
        break;
    }
    case kHostColorRgb:
        if (!read(0, planes[0], 30) || !read(1, planes[1], 50) || !read(2, planes[2], 70))
            return false;
        break;
    case kHostColorCmyk:
        if (!read(0, planes[0], 30) || !read(1, planes[1], 40) || !read(2, planes[2], 50) || !read(3, planes[3], 60) ||
            !m_plugin->PlanesToRgb(planes, planes, count))
            return false;
        colourPlanes = 4;
        break;
    default: return false;
    }
    m_statusProgress.OnProgress(80, nullptr);
    if (info.hasTransparency != 0) {
        if (!m_plugin->ReadPlane(colourPlanes, 0, 0, width, height, planes[3], width))
            return false;
    } else {
        image.Fill(0xFF000000u, 0x08);
    }
    m_statusProgress.OnProgress(90, nullptr);
    return true;
}

bool CurlMainWindow::BuildLayerBackdrop()
{
    if (m_activeLayerImage.GetWidth() != 0)
        return true;
    const HostImageInfo& info = Info();
    if (info.imageWidth <= 0 || info.imageHeight <= 0 || info.imageWidth > UINT16_MAX || info.imageHeight > UINT16_MAX)
        return false;
    m_statusProgress.SetText("Backdrop: Initializing");
    m_statusProgress.OnProgress(0, nullptr);
    PlanarImage layer;
    if (!ReadLayerImage(layer, static_cast<uint16_t>(info.imageWidth), static_cast<uint16_t>(info.imageHeight)))
        return false;
    const uint16_t width = ScaledExtent(info.imageWidth, m_page.GetWidth(), m_page.GetSourceWidth());
    const uint16_t height = ScaledExtent(info.imageHeight, m_page.GetWidth(), m_page.GetSourceWidth());
    PlanarImage scaled;
    if (!scaled.Create(width, height, kRgba))
        return false;
    m_statusProgress.OnProgress(100, nullptr);
    m_statusProgress.SetText("Backdrop: Processing");
    ImageResampler resampler;
    resampler.SetProgressSink(&m_statusProgress);
    if (!resampler.SetSourceImage(&layer) || !resampler.SetDestinationImage(&scaled) || !resampler.ResampleArea(false))
        return false;
    return m_activeLayerImage.Create(width, height, kRgba) && m_activeLayerImage.Blit(&scaled, 0, 0);
}

PreviewBackdrop::Scene CurlMainWindow::BackdropScene() const
{
    PreviewBackdrop::Scene scene;
    scene.preview = {m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom};
    scene.pageOffsetX = m_renderer.GetPageOffsetX();
    scene.pageOffsetY = m_renderer.GetPageOffsetY();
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
    scene.activeLayer = &m_activeLayerImage;
    scene.documentLayer = &m_backdropLayerImage;
    scene.documentLayerBounds = m_backdropLayerRect;
    return scene;
}

void CurlMainWindow::ComposeBackdrop(bool redraw)
{
    Sprite* background = GetSprite(0);
    if (background == nullptr)
        return;
    if (!m_backdrop.Compose(*background, BackdropScene()) || !redraw)
        return;
    ComposeRect(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom);
    PaintRect(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom);
}

void CurlMainWindow::DrawLevelPreview(double angle, double level, int32_t width, int32_t height, bool redraw)
{
    if (m_levelBandSprite.IsEmpty())
        return;
    PreviewThumbnails::DrawLevel(m_levelBandSprite, angle, level, width, height);
    if (!redraw)
        return;
    ComposeSprite(m_levelBandIndex);
    (void)PaintSprite(m_levelBandIndex);  // as above
}

bool CurlMainWindow::SeedFold()
{
    return m_renderer.SeedFold(Params());
}

bool CurlMainWindow::RenderPreview(bool quick, bool redraw)
{
    if (m_renderBusy != 0) {
        // The running high-quality render cannot be stopped; this request is dropped.
        m_hqProgress.Cancel();
        return true;
    }
    m_renderBusy = 1;
    m_hqProgress.ResetCancel();
    const CurlParams& p = Params();
    PreviewRenderer::Job job;
    job.target = quick ? static_cast<PlanarImage*>(&m_previewSprite) : &m_hqImage;
    job.factor = quick ? 1 : kHqFactor;
    job.progress = quick ? nullptr : &m_hqProgress;
    job.frontSide = &m_page.GetSide(true);
    job.backSide = &m_page.GetSide(false);
    // A colour side is drawn as a solid colour unless the paper mixes in the other side.
    job.frontSolid = IsColorKind(p.frontContent.kind) && p.cOpacity >= 100;
    job.backSolid = IsColorKind(p.backContent.kind) && p.cOpacity >= 100;
    job.frontColor = SideColor(p.frontContent);
    job.backColor = SideColor(p.backContent);
    PreviewRenderer::Outcome outcome;
    const bool updated = m_page.GetWidth() != 0 && m_renderer.Render(p, job, outcome);
    if (outcome.meshRebuilt) {
        ++m_meshBuildCount;
        ComposeBackdrop(false);
    }
    if (updated && outcome.rendered) {
        ++m_renderCount;
        if (!quick) {
            (void)m_previewSprite.Blit(&m_hqImage, 0, 0);  // both exist at the preview's size
            m_hqShown = 1;
        } else {
            m_hqShown = 0;
        }
        if (redraw) {
            ComposeRect(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom);
            PaintRect(m_previewRect.left, m_previewRect.top, m_previewRect.right, m_previewRect.bottom);
        }
    }
    // Every way out leaves the window ready for the next render.
    m_renderBusy = 0;
    if (SkinControl* button = ButtonAt(kButtonPreview))
        button->Enable(m_hqShown == 0);
    return updated;
}
