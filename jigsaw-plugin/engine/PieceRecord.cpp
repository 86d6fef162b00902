/*
 * Hands one piece's buffers and settings over to another record without copying pixels.
 */
#include "jigsaw-plugin/engine/PieceRecord.h"

#include <algorithm>
#include <iterator>

void PieceRecord::MoveFrom(PieceRecord& other)
{
    // Frees this record's own buffers first, so the swaps leave `other` with empty ones. `other`
    // must therefore be a different record.
    mask.Free();
    image.Free();
    mask.Swap(other.mask);
    image.Swap(other.image);
    box = other.box;
    std::copy(std::begin(other.sourcePlanes), std::end(other.sourcePlanes), sourcePlanes);
    std::copy(std::begin(other.sourceStrides), std::end(other.sourceStrides), sourceStrides);
    coverage = other.coverage;
    coverageStride = other.coverageStride;
    std::copy(std::begin(other.imagePlanes), std::end(other.imagePlanes), imagePlanes);
    std::copy(std::begin(other.imageStrides), std::end(other.imageStrides), imageStrides);
    pixelCount = other.pixelCount;
    selected = other.selected;
    shown = other.shown;
    rendered = other.rendered;
    current = other.current;
    saved = other.saved;
    // The copied pointers now belong with this record's buffers, so `other` must not keep them.
    std::fill(std::begin(other.sourcePlanes), std::end(other.sourcePlanes), nullptr);
    std::fill(std::begin(other.imagePlanes), std::end(other.imagePlanes), nullptr);
    other.coverage = nullptr;
}
