#pragma once
#include <cstddef>
#include <cstdint>

#include "curl-plugin/PageContent.h"

// How the corner is turned.
enum CurlMode : uint8_t {
    kCurlModeFold = 0,
    kCurlModeCurl = 1,
};

// Supersampling of the final render; the value is the factor, except AUTO.
enum RenderQuality : uint8_t {
    kQualityAuto = 0,
    kQualityDraft = 1,
    kQualityLow = 2,
    kQualityNormal = 4,
    kQualityHigh = 8,
};

// The one fold a render hands to the geometry model.
struct CurlFold {
    float level = 0;
    float angle = 0;
    float radius = 0;
    float obliquity = 0;
    float curveAngle = 0;
    float torsionComplement = 0;
    uint8_t noArcLimit = 0;
};

// The whole state of one curl-and-fold effect. Its stored form (596 bytes,
// little-endian, padding included) is shared by plugin.conf, the settings
// files and the host's scripting descriptor.
struct CurlParams {
    static constexpr size_t kStoredSize = 596;

    PageContent frontContent;
    PageContent backContent;
    uint8_t opacity = 0;  // whole sheet, percent
    uint8_t cOpacity = 0;  // paper, percent: below 100 each side shows through
    float level = 0;  // percent of the page's extent along the turn
    float angle = 0;  // degrees, 0-359
    float radius = 0;  // percent of the page's extent, from radiusSlider
    int32_t radiusSlider = 0;  // pixels, 2-6200
    float obliquity = 0;  // -100..100
    uint8_t upward = 0;  // 1: the page turns up over the image
    float foldAngle = 0;  // degrees, 0-180
    uint8_t fixedCurlArc = 0;  // 1: a curl turns until it leaves the page
    float torsion = 0;  // 0-100
    uint8_t curlMode = 0;  // CurlMode
    float shading = 0;  // percent
    uint8_t quality = 0;  // RenderQuality

    // The defaults; the colour, path and layer key of both sides stay.
    void SetDefaults();

    void Store(uint8_t* out) const;
    // Takes any stored block of exactly kStoredSize bytes (else the block is
    // left as it was and false returned) and uses it as it is, except for
    // the fields ReplaceUnrenderable mends. Every store (plugin.conf,
    // settings files, scripting) loads through here.
    [[nodiscard]] bool Load(const uint8_t* data, size_t size);
    // Values outside a control's range stay: the geometry wraps any angle
    // and bounds level, radius, obliquity and torsion, an unknown quality
    // renders like DRAFT, opacities above 100 mix nothing. Replaced one
    // field at a time: a non-finite number by that field's default, a kind
    // outside 1-9 by the side's default kind, a flag by what the render
    // reads from it (1 is set, anything else clear). Paths always end
    // with a NUL (PageContent::Load).
    void ReplaceUnrenderable();

    // The fold the geometry is given for these parameters.
    CurlFold GetFold() const;
    // Weight in percent of a side's own colour in the paper mix; 100 mixes nothing.
    int ShowThroughWeight() const { return 50 + cOpacity / 2; }

    // Radius in percent of the page extent along the angle for a radius in pixels.
    static float RadiusToPercent(int32_t pixels, float angleDegrees, int32_t pageWidth, int32_t pageHeight);
    // Supersampling factor for a quality and the number of output pixels.
    static uint8_t SupersamplingFactor(uint8_t quality, uint64_t outputPixels);

private:
    // Reads a stored block as it lies, values unchecked.
    void Decode(const uint8_t* data);
};
