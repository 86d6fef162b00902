#pragma once
#include <cstdint>
#include <functional>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "framework/imaging/ImageResampler.h"

// The piece drawn in an effect window's picture, for the previews that
// spread pixels (the blurs): the pixels at least half opaque, within their
// box. A blur over it reads nothing of the picture's soft rim, its shadow or
// the transparent surround, and fills the piece's outside from its own edge
// (the masked line fill), as the engine blurs a piece cut from the image.
// The rest of the picture shows as drawn.
class PreviewPiece {
public:
    static constexpr uint8_t kInsideAlpha = 128;

    // Runs the effect from the piece to the same pixels of the window's
    // preview (the window resampler's source is the picture, its destination
    // the preview), then puts the picture's other pixels into the preview.
    // A picture without a piece (or without memory for its copy) gets the
    // effect whole. The effect's answer.
    bool Run(const ImageResampler& window, const std::function<bool(ImageResampler&)>& effect);

private:
    // The piece's box and a copy of it, its outside at alpha 0; false when
    // there is none.
    bool Take(const PlaneSet& picture);
    void ShowSurround(const PlaneSet& picture, const PlaneSet& preview) const;

    MemoryBuffer m_planes;  // R, G, B, A over the box
    PixelRect m_box;
    ImageResampler m_resampler;
};
