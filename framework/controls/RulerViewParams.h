#pragma once
#include <cstdint>

// Units of a ruler's scale.
enum RulerUnit : uint8_t {
    kRulerPixels = 1,
    kRulerInches = 2,
    kRulerCentimeters = 3,
    kRulerMillimeters = 4,
    kRulerPercent = 5,
};

// Which way a ruler runs: along its longer side, or as its owner says.
enum RulerDirection : uint8_t {
    kRulerAlongLongerSide = 0,
    kRulerHorizontal = 1,
    kRulerVertical = 2,
};

// What a ruler shows: unit, direction, blanks at both ends and across, zoom
// and scroll of the image, the cursor marker and the scale value (resolution
// in pixels per inch, or the image's size for percent).
struct RulerViewParams {
    uint8_t unit = kRulerPixels;
    uint8_t direction = kRulerAlongLongerSide;
    uint16_t leadingBlank = 0;
    uint16_t trailingBlank = 0;
    uint16_t acrossStart = 0;
    uint16_t acrossEnd = 0;
    int8_t zoomShift = 0;
    uint32_t firstPixel = 0;
    uint8_t phase = 0;
    uint16_t marker = 0xFFFF;
    double scaleValue = 0.0;

    bool operator==(const RulerViewParams& other) const = default;
};
static_assert(sizeof(RulerViewParams) == 32, "the view block is 32 bytes");
