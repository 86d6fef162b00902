/*
 * Builds piece records from a marked map and keeps them in a list. Make carves a mask and an image
 * for one box and points the piece at its pixels in the work image; Take then appends it, and Add
 * does both for a clipped box. StartCut comes before the pieces of a cut, as it resets the largest
 * sides that Take and Replace raise.
 */
#include "jigsaw-plugin/engine/PieceList.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "framework/base/TryGrow.h"

namespace {

constexpr uint64_t kLargestBuffer = 0xFFFFFFFFull;

}  // namespace

// Pieces already in the list stay. The extra plane is the alpha: 3 colours give 4 planes.
void PieceList::StartCut(uint8_t colours)
{
    m_planeCount = uint8_t(colours + 1);
    m_maxWidth = 0;
    m_maxHeight = 0;
}

bool PieceList::Make(const uint8_t* boxMap, int32_t mapStride, const PixelRect& box, const CutImage& image,
                     PieceRecord& piece) const
{
    const int32_t w = box.Width();
    const int32_t h = box.Height();
    const uint8_t planeCount = image.planeCount;
    const uint64_t planeSize = uint64_t(w) * uint64_t(h);
    // A 100 x 50 box with 3 colour planes needs 5,000 bytes of mask and 20,000 of image. The image
    // is never smaller than the mask, so checking its size covers both casts to 32 bits below.
    const uint64_t imageSize = planeSize * (planeCount + 1u);
    if (w > kMaxSide || h > kMaxSide || imageSize > kLargestBuffer ||
        !piece.mask.AllocateIn(m_maskBlocks, uint32_t(planeSize)) ||
        !piece.image.AllocateIn(m_imageBlocks, uint32_t(imageSize))) {
        return false;
    }
    piece.box = box;
    for (uint8_t p = 0; p < planeCount; ++p) {
        // These point into the work image rather than at a copy, so its planes must stay in place
        // until ReleaseSources.
        piece.sourcePlanes[p] = image.planes[p] + int64_t(box.top) * image.planeStride + box.left;
        piece.sourceStrides[p] = image.planeStride;
    }
    // The mask serves as the source of the alpha plane, with rows as wide as the box.
    piece.sourcePlanes[planeCount] = piece.mask.GetData();
    piece.sourceStrides[planeCount] = w;
    if (image.coverage != nullptr) {
        piece.coverage = image.coverage + int64_t(box.top) * image.coverageStride + box.left;
        piece.coverageStride = image.coverageStride;
    }
    // The image's planes are laid out one after another; no pixels are written to them here.
    for (uint8_t p = 0; p <= planeCount; ++p) {
        piece.imagePlanes[p] = piece.image.GetData() + planeSize * p;
        piece.imageStrides[p] = w;
    }
    int32_t pixels = 0;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* maskRow = piece.mask.GetData() + int64_t(y) * w;
        std::memcpy(maskRow, boxMap + int64_t(y) * mapStride, size_t(w));
        for (int32_t x = 0; x < w; ++x) {
            pixels += maskRow[x] != 0;
        }
    }
    piece.pixelCount = pixels;
    piece.selected = 0;
    piece.shown = 1;
    piece.rendered = m_defaults;
    piece.current = m_defaults;
    return true;
}

// Growing the vector may move its records, so references to pieces do not outlast it. When growth
// fails, `piece` is not moved from and stays with the caller.
bool PieceList::Take(PieceRecord&& piece, uint8_t colours)
{
    if (m_pieces.size() == m_pieces.capacity() && !TryReserve(m_pieces, m_pieces.size() + kGrowth)) {
        return false;
    }
    m_planeCount = uint8_t(colours + 1);
    m_maxWidth = std::max(m_maxWidth, piece.Width());
    m_maxHeight = std::max(m_maxHeight, piece.Height());
    m_pieces.push_back(std::move(piece));
    return true;
}

bool PieceList::Add(uint8_t* regionMap, int32_t mapStride, int32_t height, const PixelRect& box, bool clearMap,
                    const CutImage& image)
{
    const int32_t left = std::max(box.left, 0);
    const int32_t top = std::max(box.top, 0);
    const int32_t right = std::min(box.right, mapStride);
    const int32_t bottom = std::min(box.bottom, height);
    if (left >= right || top >= bottom) {
        return true;
    }
    uint8_t* boxMap = regionMap + int64_t(top) * mapStride + left;
    PieceRecord piece;
    if (!Make(boxMap, mapStride, PixelRect{left, top, right, bottom}, image, piece)) {
        return false;
    }
    // Cleared only after Make has copied the mask out of the map; if Make fails, the marks are
    // still there.
    for (int32_t y = 0; clearMap && y < bottom - top; ++y) {
        std::memset(boxMap + int64_t(y) * mapStride, 0, size_t(right - left));
    }
    return Take(std::move(piece), image.planeCount);
}

// A failure is ignored because Take grows the list itself when room runs out.
void PieceList::Reserve(size_t more)
{
    (void)TryReserve(m_pieces, m_pieces.size() + more);
}

// The largest sides only rise here, even if the piece replaced was the one that set them. `index`
// must be below Count().
void PieceList::Replace(uint32_t index, PieceRecord&& piece)
{
    m_pieces[index] = std::move(piece);
    m_maxWidth = std::max(m_maxWidth, m_pieces[index].Width());
    m_maxHeight = std::max(m_maxHeight, m_pieces[index].Height());
}

void PieceList::Free()
{
    m_pieces.clear();
    m_pieces.shrink_to_fit();
}

void PieceList::ReleaseMemory()
{
    m_maskBlocks.LetGo();
    m_imageBlocks.LetGo();
}

void PieceList::ReleaseSources()
{
    for (PieceRecord& piece : m_pieces) {
        // The alpha source plane points into the mask, so it has to be forgotten along with it.
        // The pieces' images stay.
        piece.mask.Free();
        std::fill(std::begin(piece.sourcePlanes), std::end(piece.sourcePlanes), nullptr);
        piece.coverage = nullptr;
    }
    m_maskBlocks.LetGo();
}
