#pragma once
// The host's image as the bridge reads it at Start.
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "framework/base/StringArray.h"

// A rectangle in the host's image coordinates.
using HostRect = PixelRect;

// Colour modes of the description (the host's image modes renumbered).
enum HostColorMode : uint8_t {
    kHostColorGrey = 0,
    kHostColorRgb = 1,
    kHostColorCmyk = 2,
};

// Ruler units as the bridge reports them.
enum HostRulerUnits : uint8_t {
    kRulerUnitsPixels = 0,
    kRulerUnitsInches = 1,
    kRulerUnitsCm = 2,
    kRulerUnitsPoints = 3,
    kRulerUnitsMm = 4,
};

struct HostImageInfo {
    uint8_t colorMode = 0;
    uint8_t depth = 0;
    // Colour planes, plus one when the layer has transparency (the last).
    uint8_t planeCount = 0;
    uint8_t transparencyEditable = 0;
    uint8_t hasTransparency = 0;
    uint8_t hostMask = 0;
    uint8_t hasSelection = 0;
    HostRect filterRect;
    int32_t wholeWidth = 0;
    int32_t wholeHeight = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t floatX = 0;
    int32_t floatY = 0;
    double horizontalResolution = 0.0;
    double verticalResolution = 0.0;
    uint8_t rulerUnits = 0;
    uint8_t channelNamesKnown = 0;
    uint16_t channelCount = 0;
    uint8_t foregroundColor[4] = {0, 0, 0, 0};
    uint8_t backgroundColor[4] = {0, 0, 0, 0};
    const uint8_t* iccProfile = nullptr;
    int32_t iccProfileSize = 0;
    uint8_t documentLayers = 0;
    // One name per reported channel; the tag is the channel's index.
    StringArray channelNames;
};
