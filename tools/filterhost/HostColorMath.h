#pragma once
// The host's own colour arithmetic: how it turns RGB input into the
// document's mode and back, and what its colour services answer. CMYK is
// held as the planes carry it: 255 means no ink.
#include <cstdint>

// Number of colour planes of an image mode (grey 1, RGB 3, CMYK 4); 0 for
// modes the host does not serve.
int ColorPlaneCount(int16_t imageMode);

uint8_t RgbToGrey(uint8_t red, uint8_t green, uint8_t blue);

// out: cyan, magenta, yellow, black in plane form.
void RgbToCmyk(uint8_t red, uint8_t green, uint8_t blue, uint8_t out[4]);

// cmyk: plane form; out: red, green, blue.
void CmykToRgb(const uint8_t cmyk[4], uint8_t out[3]);

// A colour given as RGB in the document's mode: grey in the first byte, RGB
// in three, CMYK in four; unused bytes 0.
void RgbToModeColor(int16_t imageMode, const uint8_t rgb[3], uint8_t out[4]);

// The opposite; false for a mode the host does not serve.
[[nodiscard]] bool ModeColorToRgb(int16_t imageMode, const uint8_t mode[4], uint8_t out[3]);
