/*
 * Holds the page's preview images and prepares its two sides for display. Create gives the source,
 * both sides and both contents one common size, which the later blits and plane loops rely on, so
 * it must succeed first. SetSource fills the source, BuildSide makes a side from a colour, the
 * source or its content, and MixSides blends the finished sides. MixSides overwrites both sides,
 * so they must be built again before another mix.
 */
#include "curl-plugin/ui/PreviewPage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/base/Arith.h"
#include "framework/imaging/ImageResampler.h"

// Front and back are roles held by pointers; after SwapContent, m_contentA may be the back.
PreviewPage::PreviewPage() : m_frontContent(&m_contentA), m_backContent(&m_contentB) {}

void PreviewPage::ComputeSize(int32_t sourceWidth, int32_t sourceHeight, int32_t previewHeight, int32_t& width,
                              int32_t& height)
{
    const double w = sourceWidth;
    const double h = sourceHeight;
    // The page's diagonal is fitted to the preview height less 6, so the page fits at any
    // rotation. A page of 3000 by 4000 has a diagonal of 5000; a height of 506 gives k = 0.1 and a
    // size of 300 by 400.
    const double k = (previewHeight - 6) / std::sqrt(w * w + h * h);
    // Small pages are never enlarged. Written as a negation, the test also catches NaN.
    if (!(k < 1.0)) {
        width = sourceWidth;
        height = sourceHeight;
        return;
    }
    // Keeps a very narrow page at least one pixel wide.
    width = std::max(1, RoundToInt(static_cast<float>(w * k)));
    height = std::max(1, RoundToInt(static_cast<float>(h * k)));
}

bool PreviewPage::Create(int32_t sourceWidth, int32_t sourceHeight, int32_t previewHeight)
{
    ClearError();
    if (sourceWidth <= 0 || sourceHeight <= 0 || previewHeight <= 6) {
        SetError(kErrorBadArgument);
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    ComputeSize(sourceWidth, sourceHeight, previewHeight, width, height);
    // A page kept at full size can exceed the 16-bit image dimensions, so this must precede the
    // casts.
    if (width > UINT16_MAX || height > UINT16_MAX) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_sourceWidth = sourceWidth;
    m_sourceHeight = sourceHeight;
    const uint16_t w = static_cast<uint16_t>(width);
    const uint16_t h = static_cast<uint16_t>(height);
    PlanarImage* const images[5] = {&m_source, &m_frontSide, &m_backSide, &m_contentA, &m_contentB};
    for (PlanarImage* image : images) {
        if (!image->Create(w, h, kRgba)) {
            SetError(image->GetError());
            return false;
        }
    }
    SetAllChanged();
    return true;
}

bool PreviewPage::SetSource(PlanarImage& fullSource)
{
    // Equal sizes are copied exactly, without resampling.
    if (fullSource.GetWidth() == m_source.GetWidth() && fullSource.GetHeight() == m_source.GetHeight())
        return m_source.Blit(&fullSource, 0, 0);
    ImageResampler resampler;
    return resampler.SetSourceImage(&fullSource) && resampler.SetDestinationImage(&m_source) && resampler.Resize(false);
}

void PreviewPage::ApplyFlips(PlanarImage& image, const PageContent& side)
{
    // Flips work in place on an image that exists; they cannot fail here.
    if (side.flipHorizontal != 0)
        (void)image.MirrorHorizontal();
    if (side.flipVertical != 0)
        (void)image.FlipVertical();
}

void PreviewPage::BuildSide(bool front, const PageContent& side, uint32_t colour)
{
    PlanarImage& image = GetSide(front);
    switch (side.kind) {
    case kContentForeground:
    case kContentBackground:
    case kContentCustomColor: image.Fill(colour, kAllPlanes); return;
    // The active layer comes from m_source, not from the side's content image.
    case kContentActiveLayer:
        (void)image.Blit(&m_source, 0, 0);  // the side and its source exist at the page's size
        ApplyFlips(image, side);
        return;
    default:
        // Depends on the order of the content kinds: those above kContentLayerResize leave the
        // side as it was.
        if (side.kind > kContentLayerResize)
            return;
        (void)image.Blit(&GetContent(front), 0, 0);  // as above
        ApplyFlips(image, side);
    }
}

bool PreviewPage::MixSides(uint8_t cOpacity, uint8_t opacity)
{
    const size_t count = m_frontSide.GetPlaneSize();
    if (count == 0 || m_backSide.GetPlaneSize() != count)
        return false;
    // The side's own share runs from 50 to 100 percent as cOpacity goes from 0 to 100. At 40, a is
    // 70 and b is 30, so values 200 and 100 become 170 and 130.
    const int a = cOpacity / 2 + 50;
    const int b = 100 - a;
    if (a < 100) {
        for (int p = 0; p < 3; ++p) {
            uint8_t* f = m_frontSide.GetPlane(p);
            uint8_t* k = m_backSide.GetPlane(p);
            for (size_t i = 0; i < count; ++i) {
                // Both values are read first because each result needs the other side's unmixed
                // value.
                const int fv = f[i];
                const int bv = k[i];
                f[i] = static_cast<uint8_t>((a * fv + b * bv) / 100);
                k[i] = static_cast<uint8_t>((b * fv + a * bv) / 100);
            }
        }
    }
    uint8_t* fa = m_frontSide.GetPlane(3);
    const uint8_t* ba = m_backSide.GetPlane(3);
    uint8_t any = 0;
    for (size_t i = 0; i < count; ++i) {
        // The lower alpha wins, so a pixel shows only as far as both sides cover it. Only the
        // front's alpha plane is written.
        uint8_t alpha = std::min(fa[i], ba[i]);
        // Collected before opacity is applied, so the result tells whether the sides overlap at
        // all, even at opacity 0.
        any |= alpha;
        if (opacity < 100)
            alpha = static_cast<uint8_t>(alpha * opacity / 100);
        fa[i] = alpha;
    }
    return any != 0;
}

void PreviewPage::SwapContent()
{
    // Only pointers move, and the changed flags go with them so that each stays with its pixels.
    std::swap(m_frontContent, m_backContent);
    std::swap(m_frontChanged, m_backChanged);
}

void PreviewPage::CopyContent(bool frontToBack)
{
    PlanarImage& from = GetContent(frontToBack);
    PlanarImage& to = GetContent(!frontToBack);
    (void)to.Blit(&from, 0, 0);  // both sides exist at the page's size
    // The copy takes over the flag of the side its pixels came from.
    SetChanged(!frontToBack, IsChanged(frontToBack));
}
