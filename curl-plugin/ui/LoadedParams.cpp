#include "curl-plugin/ui/LoadedParams.h"

#include "curl-plugin/ui/ParamRanges.h"
#include "curl-plugin/ui/ParamValueText.h"

void LoadedParams::SanitizeSide(PageContent& side)
{
    if (side.kind < kContentForeground || side.kind > kContentLayerResize)
        side.kind = kContentBackground;
    side.flipHorizontal = Flag(side.flipHorizontal);
    side.flipVertical = Flag(side.flipVertical);
    side.path[PageContent::kPathSize - 1] = '\0';
}

void LoadedParams::Sanitize(CurlParams& p)
{
    using T = ParamValueText;
    SanitizeSide(p.frontContent);
    SanitizeSide(p.backContent);
    p.opacity = static_cast<uint8_t>(T::ClampInt(p.opacity, 0, ParamRanges::kPercentMax));
    p.cOpacity = static_cast<uint8_t>(T::ClampInt(p.cOpacity, 0, ParamRanges::kPercentMax));
    p.level = static_cast<float>(T::ClampFloat(p.level, 0, ParamRanges::kPercentMax));
    p.angle = static_cast<float>(T::ClampFloat(p.angle, 0, ParamRanges::kAngleMax));
    p.radius = static_cast<float>(T::ClampFloat(p.radius, 0, ParamRanges::kRadiusPercentMax));
    p.radiusSlider = T::ClampInt(p.radiusSlider, ParamRanges::kRadiusMin, ParamRanges::kRadiusMax);
    p.obliquity = static_cast<float>(T::ClampFloat(p.obliquity, ParamRanges::kObliquityMin, ParamRanges::kObliquityMax));
    p.upward = Flag(p.upward);
    p.foldAngle = static_cast<float>(T::ClampFloat(p.foldAngle, 0, ParamRanges::kFoldAngleMax));
    p.fixedCurlArc = Flag(p.fixedCurlArc);
    p.torsion = static_cast<float>(T::ClampFloat(p.torsion, 0, ParamRanges::kPercentMax));
    p.curlMode = p.curlMode == kCurlModeCurl ? kCurlModeCurl : kCurlModeFold;
    p.shading = static_cast<float>(T::ClampFloat(p.shading, 0, ParamRanges::kPercentMax));
    const uint8_t q = p.quality;
    if (q != kQualityAuto && q != kQualityDraft && q != kQualityLow && q != kQualityNormal && q != kQualityHigh)
        p.quality = kQualityAuto;
}
