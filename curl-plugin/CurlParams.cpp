/*
 * Turns the settings of one effect into a fixed byte block and back, and derives the numbers a
 * render works with. Loading runs in two steps: Decode copies the fields unchecked, then
 * ReplaceUnrenderable mends those the later arithmetic cannot take, with SetDefaults as the source
 * of replacements. GetFold then reduces the mended settings to a single fold, so the difference
 * between curl and fold mode is settled here. The two static helpers at the end keep no state.
 */
#include "curl-plugin/CurlParams.h"

#include <cmath>
#include <cstring>

#include "curl-plugin/StoredBytes.h"
#include "framework/base/Arith.h"

namespace {

// Offsets are part of the stored format, so moving one makes existing blocks unreadable. Gaps such
// as bytes 546 and 547 before the level are padding.
constexpr size_t kFrontOffset = 0;
constexpr size_t kBackOffset = 272;
constexpr size_t kOpacityOffset = 544;
constexpr size_t kCOpacityOffset = 545;
constexpr size_t kLevelOffset = 548;
constexpr size_t kAngleOffset = 552;
constexpr size_t kRadiusOffset = 556;
constexpr size_t kRadiusSliderOffset = 560;
constexpr size_t kObliquityOffset = 564;
constexpr size_t kUpwardOffset = 568;
constexpr size_t kFoldAngleOffset = 572;
constexpr size_t kFixedCurlArcOffset = 576;
constexpr size_t kTorsionOffset = 580;
constexpr size_t kCurlModeOffset = 584;
constexpr size_t kShadingOffset = 588;
constexpr size_t kQualityOffset = 592;

static_assert(kBackOffset == kFrontOffset + PageContent::kStoredSize);
static_assert(kOpacityOffset == kBackOffset + PageContent::kStoredSize);
static_assert(kQualityOffset + 4 == CurlParams::kStoredSize);

void KeepFinite(float& value, float fallback)
{
    // NaN and both infinities fail this test; a NaN would otherwise slip through later range
    // checks, because every ordered comparison with it is false.
    if (!std::isfinite(value))
        value = fallback;
}

// The final render takes a flag as set only when it is 1.
uint8_t RenderedFlag(uint8_t value)
{
    return value == 1 ? 1 : 0;
}

void ReplaceUnrenderableSide(PageContent& side, const PageContent& defaults)
{
    if (side.kind < kContentForeground || side.kind > kContentLayerResize)
        side.kind = defaults.kind;
    side.flipHorizontal = RenderedFlag(side.flipHorizontal);
    side.flipVertical = RenderedFlag(side.flipVertical);
    side.path[PageContent::kPathSize - 1] = '\0';
}

}  // namespace

void CurlParams::SetDefaults()
{
    opacity = 100;
    cOpacity = 100;
    level = 25.0f;
    angle = 330.0f;
    radius = 0.0f;
    radiusSlider = 35;
    obliquity = 0.0f;
    upward = 1;
    foldAngle = 45.0f;
    fixedCurlArc = 1;
    torsion = 10.0f;
    curlMode = kCurlModeCurl;
    shading = 75.0f;
    quality = kQualityAuto;
    frontContent.kind = kContentActiveLayer;
    frontContent.flipHorizontal = 0;
    frontContent.flipVertical = 0;
    backContent.kind = kContentBackground;
    backContent.flipHorizontal = 0;
    backContent.flipVertical = 0;
}

void CurlParams::ReplaceUnrenderable()
{
    // The defaults go into a scratch object, so this object's valid fields are not overwritten.
    CurlParams d;
    d.SetDefaults();
    ReplaceUnrenderableSide(frontContent, d.frontContent);
    ReplaceUnrenderableSide(backContent, d.backContent);
    KeepFinite(level, d.level);
    KeepFinite(angle, d.angle);
    KeepFinite(radius, d.radius);
    KeepFinite(obliquity, d.obliquity);
    KeepFinite(foldAngle, d.foldAngle);
    KeepFinite(torsion, d.torsion);
    KeepFinite(shading, d.shading);
    upward = RenderedFlag(upward);
    fixedCurlArc = RenderedFlag(fixedCurlArc);
    // Anything but 1 becomes 0, which is fold mode: a stored 2 renders as a fold.
    curlMode = RenderedFlag(curlMode);
}

void CurlParams::Store(uint8_t* out) const
{
    // Clearing first gives the padding bytes a fixed value, so equal settings yield identical
    // blocks.
    std::memset(out, 0, kStoredSize);
    frontContent.Store(out + kFrontOffset);
    backContent.Store(out + kBackOffset);
    out[kOpacityOffset] = opacity;
    out[kCOpacityOffset] = cOpacity;
    StoredBytes::PutFloat(out + kLevelOffset, level);
    StoredBytes::PutFloat(out + kAngleOffset, angle);
    StoredBytes::PutFloat(out + kRadiusOffset, radius);
    StoredBytes::PutInt32(out + kRadiusSliderOffset, radiusSlider);
    StoredBytes::PutFloat(out + kObliquityOffset, obliquity);
    out[kUpwardOffset] = upward;
    StoredBytes::PutFloat(out + kFoldAngleOffset, foldAngle);
    out[kFixedCurlArcOffset] = fixedCurlArc;
    StoredBytes::PutFloat(out + kTorsionOffset, torsion);
    out[kCurlModeOffset] = curlMode;
    StoredBytes::PutFloat(out + kShadingOffset, shading);
    out[kQualityOffset] = quality;
}

bool CurlParams::Load(const uint8_t* data, size_t size)
{
    // Decode reads at fixed offsets without bounds checks, so the size must be settled before it
    // runs; a refused block changes no field.
    if (data == nullptr || size != kStoredSize)
        return false;
    Decode(data);
    ReplaceUnrenderable();
    return true;
}

void CurlParams::Decode(const uint8_t* data)
{
    frontContent.Load(data + kFrontOffset);
    backContent.Load(data + kBackOffset);
    opacity = data[kOpacityOffset];
    cOpacity = data[kCOpacityOffset];
    level = StoredBytes::GetFloat(data + kLevelOffset);
    angle = StoredBytes::GetFloat(data + kAngleOffset);
    radius = StoredBytes::GetFloat(data + kRadiusOffset);
    radiusSlider = StoredBytes::GetInt32(data + kRadiusSliderOffset);
    obliquity = StoredBytes::GetFloat(data + kObliquityOffset);
    upward = data[kUpwardOffset];
    foldAngle = StoredBytes::GetFloat(data + kFoldAngleOffset);
    fixedCurlArc = data[kFixedCurlArcOffset];
    torsion = StoredBytes::GetFloat(data + kTorsionOffset);
    curlMode = data[kCurlModeOffset];
    shading = StoredBytes::GetFloat(data + kShadingOffset);
    quality = data[kQualityOffset];
}

CurlFold CurlParams::GetFold() const
{
    CurlFold fold;
    const float sign = upward == 1 ? 1.0f : -1.0f;
    fold.level = level;
    fold.angle = angle;
    fold.obliquity = obliquity;
    // The geometry takes torsion inverted: the default 10 is handed over as 90.
    fold.torsionComplement = 100.0f - torsion;
    if (curlMode == kCurlModeCurl) {
        fold.radius = radius;
        // With a fixed arc the fold angle is ignored and only the sign of the 10 degrees varies;
        // otherwise a fold angle of 45 with upward 0 gives -45.
        fold.curveAngle = sign * (fixedCurlArc == 1 ? 10.0f : foldAngle);
        fold.noArcLimit = fixedCurlArc;
        return fold;
    }
    // A fold turns by at most half a circle either way: a stored 200 with upward 0 becomes -200
    // and is held at -180. The radius setting is not used in this mode.
    float turned = sign * foldAngle;
    if (turned < -180.0f)
        turned = -180.0f;
    if (turned > 180.0f)
        turned = 180.0f;
    fold.radius = 0.0f;
    fold.curveAngle = turned;
    fold.noArcLimit = 0;
    return fold;
}

float CurlParams::RadiusToPercent(int32_t pixels, float angleDegrees, int32_t pageWidth, int32_t pageHeight)
{
    const double a = DegreesToRadians(angleDegrees);
    // The extent is the page's width and height projected on the angle's direction. For a 1000 x
    // 500 page, 35 pixels are 3.5 percent at 0 degrees and 7 percent at 90.
    const double extent = pageWidth * std::fabs(std::cos(a)) + pageHeight * std::fabs(std::sin(a));
    // Written as a negation so that a NaN extent also takes this exit, as does an empty page,
    // instead of reaching the division.
    if (!(extent > 0.0))
        return 50.0f;
    return static_cast<float>(pixels / extent * 100.0);
}

uint8_t CurlParams::SupersamplingFactor(uint8_t quality, uint64_t outputPixels)
{
    switch (quality) {
    case kQualityAuto:
        // Smaller outputs get more samples: 499999 pixels give 8, 500000 give 4, and 4000000 give
        // 2.
        if (outputPixels < 500000u)
            return 8;
        return outputPixels < 4000000u ? 4 : 2;
    case kQualityDraft:
    case kQualityLow:
    case kQualityNormal:
    case kQualityHigh: return quality;
    default: return 1;
    }
}
