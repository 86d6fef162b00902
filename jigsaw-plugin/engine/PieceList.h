#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/BlockArena.h"
#include "framework/base/PixelRect.h"
#include "jigsaw-plugin/engine/CutImage.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"
#include "jigsaw-plugin/engine/PieceRecord.h"

// The pieces cut from the work image in the order they were made, the
// memory their masks and images are carved from, and the effect blocks a
// new piece gets. It keeps the largest box among the pieces of the last cut
// and the planes of their images, which the rendering lays out its work
// planes for.
class PieceList {
public:
    static constexpr uint32_t kMaxPieces = 99999;
    static constexpr uint32_t kGrowth = 1000;
    // Piece sides and effect lines are 16-bit.
    static constexpr int32_t kMaxSide = 0xFFFF;

    PieceList() = default;
    PieceList(const PieceList&) = delete;
    PieceList& operator=(const PieceList&) = delete;

    uint32_t Count() const { return uint32_t(m_pieces.size()); }
    bool IsEmpty() const { return m_pieces.empty(); }
    PieceRecord& operator[](size_t index) { return m_pieces[index]; }
    const PieceRecord& operator[](size_t index) const { return m_pieces[index]; }
    PieceRecord* At(uint32_t index) { return index < m_pieces.size() ? &m_pieces[index] : nullptr; }
    std::vector<PieceRecord>::const_iterator begin() const { return m_pieces.begin(); }
    std::vector<PieceRecord>::const_iterator end() const { return m_pieces.end(); }

    EffectBlocks& Defaults() { return m_defaults; }
    // More pieces than this make a cut fail (99,999; tests lower it).
    void SetLimit(uint32_t limit) { m_limit = limit; }
    uint32_t GetLimit() const { return m_limit; }
    bool OverLimit() const { return m_pieces.size() > m_limit; }
    // The colour planes of the pieces' images and their alpha.
    uint8_t GetPlaneCount() const { return m_planeCount; }
    int32_t GetMaxWidth() const { return m_maxWidth; }
    int32_t GetMaxHeight() const { return m_maxHeight; }

    // A cut of an image of `colours` colour planes starts: the largest box
    // is that of its pieces.
    void StartCut(uint8_t colours);
    // The piece over the box of the image, its mask from the map (`boxMap`:
    // the box's first pixel, rows mapStride apart), with the default
    // effects; false without memory. Safe on any thread.
    [[nodiscard]] bool Make(const uint8_t* boxMap, int32_t mapStride, const PixelRect& box, const CutImage& image,
                            PieceRecord& piece) const;
    // The made piece joins the list; false without memory.
    [[nodiscard]] bool Take(PieceRecord&& piece, uint8_t colours);
    // The piece of what is marked in the box of the map (mapStride x
    // height; the box clipped to it), the map cleared there with clearMap.
    // True without a piece for an empty box; false without memory.
    [[nodiscard]] bool Add(uint8_t* regionMap, int32_t mapStride, int32_t height, const PixelRect& box, bool clearMap,
                           const CutImage& image);
    // Room for `more` pieces to come, when there is memory for it: taking
    // them then moves no piece.
    void Reserve(size_t more);
    // The piece at `index` made again (over a box as large or larger).
    void Replace(uint32_t index, PieceRecord&& piece);

    // The pieces go; their memory stays for the next cut.
    void Free();
    // The memory of freed pieces goes back: what no piece holds any more at
    // once, the rest with the last piece that holds it.
    void ReleaseMemory();
    // Every piece's mask goes and its sources are forgotten.
    void ReleaseSources();

private:
    // Carved as the workers make the pieces (carving is safe on any thread);
    // the masks apart, as they go first.
    mutable BlockArena m_maskBlocks;
    mutable BlockArena m_imageBlocks;
    std::vector<PieceRecord> m_pieces;
    EffectBlocks m_defaults;
    int32_t m_maxWidth = 0;
    int32_t m_maxHeight = 0;
    uint8_t m_planeCount = 0;
    uint32_t m_limit = kMaxPieces;
};
