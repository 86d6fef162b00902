// JigsawMainWindow: construction and teardown, the working image, the mode
// indicator, the navigator's thumbnail and the layout's hand-off to the
// engine.
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

#include <algorithm>

#include "framework/controls/StaticImage.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"

namespace {

constexpr uint8_t kThumbnailFill = 64;
// The thumbnail leaves this much of the navigator's frame around it.
constexpr int32_t kNavigatorMargin = 5;
constexpr int32_t kNavigatorInset = 3;

}  // namespace

JigsawMainWindow::JigsawMainWindow() = default;

// The Cutter and an effect window go before the members they point into.
JigsawMainWindow::~JigsawMainWindow()
{
    m_tearingDown = 1;
    m_effectWindow.reset();
    m_cutter.reset();
}

HostImageInfo* JigsawMainWindow::ImageInfo() const
{
    if (m_imageInfo != nullptr)
        return m_imageInfo;
    return Filter() != nullptr ? Filter()->GetImageInfo() : nullptr;
}

// Windows this one owns are taken down first and told nothing: their
// callbacks must not reach a window that is going away.
void JigsawMainWindow::TearDownOwnedWindows()
{
    m_tearingDown = 1;
    if (m_effectWindow && !m_effectWindow->IsDestroyed())
        m_effectWindow->SkinWindow::Destroy();
    if (m_cutter)
        m_cutter->CloseQuietly();
}

void JigsawMainWindow::Destroy()
{
    if (m_effectWindowOpen || IsDestroyed())
        return;
    if (Filter() != nullptr) {
        RECT rect{};
        if (GetScreenRect(rect))
            Filter()->WriteWindowPos(String(kSkinName), String(kOpener), int32_t(rect.left), int32_t(rect.top));
        if (m_applied)
            Filter()->SetResultOk();
        else
            Filter()->SetResultCancelled();
    }
    TearDownOwnedWindows();
    SkinWindow::Destroy();
}

void JigsawMainWindow::ApplyLayout()
{
    m_applied = 0;
    SaveLastData();
    if (m_layoutMode && m_cutter)
        m_cutter->SaveLastShape();
    m_applied = CopyLayoutToEngine() ? 1 : 0;
}

bool JigsawMainWindow::CopyLayoutToEngine()
{
    if (Filter() == nullptr)
        return false;
    return Filter()->GetEngine().SetLayout(m_layout);
}

bool JigsawMainWindow::LoadWorkingImage()
{
    HostImageInfo* info = ImageInfo();
    if (Filter() == nullptr || info == nullptr)
        return false;
    const HostRect& r = info->filterRect;
    const int64_t w = int64_t(r.right) - r.left;
    const int64_t h = int64_t(r.bottom) - r.top;
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || !m_workingImage.Create(uint16_t(w), uint16_t(h), kRgba))
        return false;
    int planes = 0;
    switch (info->colorMode) {
    case kHostColorGrey: planes = 1; break;
    case kHostColorRgb: planes = 3; break;
    case kHostColorCmyk: planes = 4; break;
    default: Filter()->SetResultBadParameters(); return false;
    }
    const size_t count = m_workingImage.GetPlaneSize();
    MemoryBuffer source;
    if (source.Allocate(uint32_t(count * planes)) == nullptr)
        return false;
    const uint8_t* sourcePlanes[4] = {};
    for (int p = 0; p < planes; ++p) {
        uint8_t* plane = source.GetData() + count * p;
        sourcePlanes[p] = plane;
        if (!Filter()->ReadPlane(uint8_t(p), r.left, r.top, r.right, r.bottom, plane, uint32_t(w)))
            return false;
    }
    uint8_t* const rgb[3] = {m_workingImage.GetPlane(0), m_workingImage.GetPlane(1), m_workingImage.GetPlane(2)};
    if (!Filter()->PlanesToRgb(sourcePlanes, rgb, uint32_t(count))) {
        Filter()->SetResultBadParameters();
        return false;
    }
    uint8_t* alpha = m_workingImage.GetPlane(3);
    const uint8_t* coverage = Filter()->GetCoverage();
    if (coverage != nullptr && Filter()->GetWorkWidth() == w && Filter()->GetWorkHeight() == h)
        std::copy(coverage, coverage + count, alpha);
    else
        std::fill(alpha, alpha + count, uint8_t(255));
    return true;
}

void JigsawMainWindow::ShowModeIndicator()
{
    StaticImage* images[3] = {m_modeA, m_modeL, m_modeP};
    StaticImage* shown = m_layoutMode ? m_modeL : m_effectWindowOpen ? m_modeA : m_modeP;
    ControlRect all;
    bool any = false;
    for (StaticImage* image : images) {
        if (image == nullptr)
            continue;
        image->GetSprite().SetVisible(image == shown);
        ControlRect rect;
        image->GetRect(rect);
        if (!any) {
            all = rect;
            any = true;
        } else {
            all.left = std::min(all.left, rect.left);
            all.top = std::min(all.top, rect.top);
            all.right = std::max(all.right, rect.right);
            all.bottom = std::max(all.bottom, rect.bottom);
        }
    }
    if (any)
        ComposeAndPaint(all);
}

bool JigsawMainWindow::DrawNavigatorThumbnail()
{
    if (m_navigator == nullptr || m_workingImage.IsEmpty())
        return false;
    ControlRect nav;
    m_navigator->GetRect(nav);
    const int32_t w = nav.right - nav.left - kNavigatorMargin;
    const int32_t h = nav.bottom - nav.top - kNavigatorMargin;
    if (w <= 0 || h <= 0)
        return false;
    PlanarImage resized;
    PlanarImage sharpened;
    if (!resized.Create(uint16_t(w), uint16_t(h), kRgba) || !sharpened.Create(uint16_t(w), uint16_t(h), kRgba))
        return false;
    ImageResampler resampler;
    resampler.SetFillValue(kThumbnailFill);
    if (!resampler.SetSourceImage(&m_workingImage) || !resampler.SetDestinationImage(&resized) ||
        !resampler.Resize(true))
        return false;
    if (!resampler.SetSourceImage(&resized) || !resampler.SetDestinationImage(&sharpened) || !resampler.Sharpen(false))
        return false;
    // The picture is opaque in the window's background, whatever the image's transparency.
    sharpened.Fill(0xFF000000u, 8);
    Sprite* background = GetSprite(0);
    if (background == nullptr)
        return false;
    const int32_t x = nav.left + kNavigatorInset;
    const int32_t y = nav.top + kNavigatorInset;
    return background->Blit(&sharpened, 0, 0, x, y, x + w, y + h);
}

void JigsawMainWindow::SetAdjustMode(bool on)
{
    m_adjustMode = on ? 1 : 0;
    ApplyKnifeColours();
}

void JigsawMainWindow::SetRulerUnit(uint8_t unit)
{
    m_rulerUnit = unit;
}

void JigsawMainWindow::ShowNoMemory()
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->ShowMessage(kNoMemoryText, kErrorCaption, this);
}

PlanarImage* JigsawMainWindow::GetRenderedImage()
{
    return m_puzzleImage.IsEmpty() ? nullptr : &m_puzzleImage;
}

void JigsawMainWindow::FreeImages()
{
    m_puzzleImage.Clear();
    m_workingImage.Clear();
}
