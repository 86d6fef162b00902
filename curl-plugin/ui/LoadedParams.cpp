/*
 * Brings a loaded parameter block into valid ranges in place, field by field and without reporting
 * what changed, with both page sides going through the same helper first.
 */
#include "curl-plugin/ui/LoadedParams.h"

#include "curl-plugin/ui/ParamRanges.h"

void LoadedParams::SanitizeSide(PageContent& side)
{
    if (side.kind < kContentForeground || side.kind > kContentLayerResize)
        side.kind = kContentBackground;
    side.flipHorizontal = Flag(side.flipHorizontal);
    side.flipVertical = Flag(side.flipVertical);
    // A path that fills the whole buffer loses its last character here, but can then be read as a
    // C string.
    side.path[PageContent::kPathSize - 1] = '\0';
}

void LoadedParams::Sanitize(CurlParams& p)
{
    using namespace ParamRanges;
    SanitizeSide(p.frontContent);
    SanitizeSide(p.backContent);
    p.opacity = static_cast<uint8_t>(kPercent.ClampInt(p.opacity));
    p.cOpacity = static_cast<uint8_t>(kPercent.ClampInt(p.cOpacity));
    p.level = static_cast<float>(kPercent.Clamp(p.level));
    p.angle = static_cast<float>(kAngle.Clamp(p.angle));
    p.radius = static_cast<float>(kRadiusPercent.Clamp(p.radius));
    // The slider position has a range of its own and is clamped apart from the radius; neither is
    // derived from the other here.
    p.radiusSlider = kRadius.ClampInt(p.radiusSlider);
    p.obliquity = static_cast<float>(kObliquity.Clamp(p.obliquity));
    p.upward = Flag(p.upward);
    p.foldAngle = static_cast<float>(kFoldAngle.Clamp(p.foldAngle));
    p.fixedCurlArc = Flag(p.fixedCurlArc);
    p.torsion = static_cast<float>(kPercent.Clamp(p.torsion));
    p.curlMode = p.curlMode == kCurlModeCurl ? kCurlModeCurl : kCurlModeFold;
    p.shading = static_cast<float>(kPercent.Clamp(p.shading));
    // Compared value by value, since clamping could turn an unknown quality into a neighbouring
    // one.
    const uint8_t q = p.quality;
    if (q != kQualityAuto && q != kQualityDraft && q != kQualityLow && q != kQualityNormal && q != kQualityHigh)
        p.quality = kQualityAuto;
}
