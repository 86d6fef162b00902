#pragma once
#include <cstdint>
#include <functional>

#include "framework/base/PixelRect.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/Sprite.h"
#include "jigsaw-plugin/ui/PreviewPiece.h"

// An effect window's built-in preview: a checkerboard backdrop over the
// preview's place, and over it the picture of a piece (the window's
// "_Object" image) with the effect run on it. The picture's pixels within
// the preview are the resampler's source, the preview picture's same
// pixels its destination.
class EffectPreview {
public:
    static constexpr uint32_t kCheckerCell = 4;

    // The backdrop in the two colours and a clear preview over the
    // rectangle; false when they cannot be had.
    [[nodiscard]] bool Create(const PixelRect& rect, uint32_t checker1, uint32_t checker2);
    // The piece's picture: its normal image's four planes over its
    // rectangle in the window. False when it misses the preview.
    [[nodiscard]] bool AttachPicture(uint8_t* pixels, const PixelRect& pictureRect);

    const PixelRect& GetRect() const { return m_rect; }
    Sprite& Backdrop() { return m_backdrop; }
    Sprite& Picture() { return m_preview; }
    const Sprite& Picture() const { return m_preview; }
    ImageResampler& Resampler() { return m_resampler; }
    // An effect that spreads pixels (a blur) over the piece in the picture
    // only, the rest of the picture shown as drawn; the effect's answer.
    bool RunOnPiece(const std::function<bool(ImageResampler&)>& effect) { return m_piece.Run(m_resampler, effect); }

private:
    PixelRect m_rect;
    Sprite m_backdrop;
    Sprite m_preview;
    ImageResampler m_resampler;
    PreviewPiece m_piece;
};
