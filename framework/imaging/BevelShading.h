#pragma once
#include <cstdint>

// How the bevel lights its height field and blends the piece towards its
// colours, a row at a time in vector arithmetic: every pixel gets exactly
// the bytes of the one-pixel formulas.
class BevelShading {
public:
    // light: the unit direction towards the light as the shading uses it.
    BevelShading(uint16_t depth, const float light[3], uint8_t highlightOpacity, uint8_t shadowOpacity);

    // Highlight and shadow amounts of `count` pixels. Pixel x's height is
    // here[x + 1], the pixel above it above[x + 1] and the one above-left
    // above[x] (height map cells, one left of the pixels).
    void ShadeRow(const float* above, const float* here, int32_t count, uint8_t* highlight, uint8_t* shadow) const;

    // The amounts where the ground is flat (a pixel and its neighbours equally high).
    uint8_t FlatHighlight() const { return m_terms.flatHighlight; }
    uint8_t FlatShadow() const { return m_terms.flatShadow; }

    // One colour row moved towards the highlight colour by (highlight -
    // shadow) 256ths, or towards the shadow colour by (shadow - highlight).
    static void BlendRow(const uint8_t* from, uint8_t* to, const uint8_t* highlight, const uint8_t* shadow,
                         int32_t count, uint8_t highlightColour, uint8_t shadowColour);

private:
    struct Terms {
        double slope;  // depth x 0.01
        double lightX, lightY, lightZ;
        double flat;  // the flat surface's brightness, at least 1e-6
        double highlightScale;  // highlight opacity / (1 - flat)
        double shadowScale;  // shadow opacity / flat
        int32_t shadowOpacity;
        uint8_t flatHighlight = 0;
        uint8_t flatShadow = 0;
    };

    static Terms TermsFor(uint16_t depth, const float light[3], uint8_t highlightOpacity, uint8_t shadowOpacity);

    Terms m_terms;
};
