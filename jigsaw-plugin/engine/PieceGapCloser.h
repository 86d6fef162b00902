#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "jigsaw-plugin/engine/CutFailure.h"
#include "jigsaw-plugin/engine/CutImage.h"

class PieceList;
class ThreadPool;

// After a cut with hairline knives, the pieces it made tile the image: every
// pixel one of them holds alone becomes its whole, and every pixel none
// holds goes to the nearest piece.
class PieceGapCloser {
public:
    // The pieces of the list from `firstPiece` on, cut from the image.
    PieceGapCloser(ThreadPool& pool, PieceList& pieces, uint32_t firstPiece, const CutImage& image)
        : m_pool(pool), m_pieces(pieces), m_firstPiece(firstPiece), m_image(image)
    {}

    // `reach` is room for a byte a pixel of the image. False without memory
    // or without a piece to take the gaps: GetFailure says which.
    [[nodiscard]] bool Close(uint8_t* reach);
    CutFailure GetFailure() const { return m_failure; }

private:
    // How many of the pieces hold each pixel, up to 2, and the box and
    // count of the pixels none holds; false without memory.
    [[nodiscard]] bool CountReach(uint8_t* reach, PixelRect& gaps, uint64_t& gapCount) const;
    void FillSolePixels(const uint8_t* reach);
    // The `gapCount` gaps within `area` (their box and a pixel around it)
    // go to the pieces that reach them first.
    [[nodiscard]] bool GiveGapsToPieces(const uint8_t* reach, const PixelRect& area, uint64_t gapCount);
    // The piece made again with the gaps at these places of `area`; false
    // without memory.
    [[nodiscard]] bool GrowPiece(uint32_t index, const PixelRect& area, const uint32_t* gaps, size_t count);
    // Records why the closing stops; false, for the step to return.
    [[nodiscard]] bool Fail(CutFailure failure);

    ThreadPool& m_pool;
    PieceList& m_pieces;
    const uint32_t m_firstPiece;
    const CutImage m_image;
    CutFailure m_failure = CutFailure::kNone;
};
