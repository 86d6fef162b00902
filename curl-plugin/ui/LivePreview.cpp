/*
 * Turns curl parameters and the two page sides into the preview picture. SetPage must come before
 * Render, which reports no update for a page of zero width, and CreateHqTarget before a
 * high-quality one. Render packs target, sides and colours into a job for the renderer: a quick
 * job draws straight into the preview, a high-quality one into m_hqImage, which is copied across
 * afterwards. m_busy keeps a second request from entering while one runs.
 */
#include "curl-plugin/ui/LivePreview.h"

#include "curl-plugin/CurlParams.h"
#include "curl-plugin/PageContent.h"
#include "curl-plugin/ui/PreviewPage.h"
#include "framework/base/ProgressSink.h"

namespace {

uint32_t OpaqueRgb(uint8_t red, uint8_t green, uint8_t blue)
{
    // Red sits in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0xFF563412.
    return 0xFF000000u | uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

}  // namespace

bool LivePreview::CreateHqTarget(uint16_t width, uint16_t height)
{
    return m_hqImage.Create(width, height, kRgba);
}

void LivePreview::SetPage(const PreviewPage& page)
{
    m_renderer.SetPage(page.GetWidth(), page.GetHeight());
}

void LivePreview::SetHostColors(uint32_t foreground, uint32_t background, bool grey)
{
    m_foreground = foreground;
    m_background = background;
    m_grey = grey;
}

uint32_t LivePreview::SideColor(const PageContent& side) const
{
    switch (side.kind) {
    case kContentForeground: return m_foreground;
    case kContentBackground: return m_background;
    case kContentCustomColor:
        if (m_grey)
            return OpaqueRgb(side.color.grey, side.color.grey, side.color.grey);
        return OpaqueRgb(side.color.red, side.color.green, side.color.blue);
    default: return 0;
    }
}

LivePreview::Result LivePreview::Render(const CurlParams& params, PreviewPage& page, PlanarImage& preview, bool quick,
                                        ProgressSink& hqProgress)
{
    Result result;
    if (m_busy) {
        // The running high-quality render cannot be stopped; this request is dropped.
        hqProgress.Cancel();
        // A dropped request is no fold failure, so updated is true; callers tell it apart by
        // dropped.
        result.updated = true;
        result.dropped = true;
        return result;
    }
    m_busy = true;
    // Clears a cancel left by a request dropped during an earlier render, which could otherwise
    // reach this one.
    hqProgress.ResetCancel();
    PreviewRenderer::Job job;
    job.target = quick ? &preview : &m_hqImage;
    job.factor = quick ? 1 : kHqFactor;
    job.progress = quick ? nullptr : &hqProgress;
    job.frontSide = &page.GetSide(true);
    job.backSide = &page.GetSide(false);
    // A colour side is drawn as a solid colour unless the paper mixes in the other side.
    job.frontSolid = params.frontContent.IsColor() && params.cOpacity >= 100;
    job.backSolid = params.backContent.IsColor() && params.cOpacity >= 100;
    job.frontColor = SideColor(params.frontContent);
    job.backColor = SideColor(params.backContent);
    PreviewRenderer::Outcome outcome;
    result.updated = page.GetWidth() != 0 && m_renderer.Render(params, job, outcome);
    result.meshRebuilt = outcome.meshRebuilt;
    if (outcome.meshRebuilt)
        ++m_meshBuildCount;
    // A render without a picture leaves the counter and m_hqShown as they were, and a high-quality
    // one also leaves the old preview in place.
    if (result.updated && outcome.rendered) {
        ++m_renderCount;
        if (!quick)
            (void)preview.Blit(&m_hqImage, 0, 0);  // both exist at the preview's size
        m_hqShown = !quick;
        result.rendered = true;
    }
    // No path returns between setting and clearing the flag; one that did would make later
    // requests be dropped.
    m_busy = false;
    return result;
}
