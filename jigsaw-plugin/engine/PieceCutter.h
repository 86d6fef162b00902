#pragma once
#include <cstdint>

#include "jigsaw-plugin/engine/CutFailure.h"
#include "jigsaw-plugin/engine/CutImage.h"
#include "jigsaw-plugin/engine/FillContext.h"
#include "jigsaw-plugin/engine/ProgressRange.h"

class Geometry2D;
class PieceList;
class PieceRecord;
class ThreadPool;

// Cuts the work image into pieces along the knives drawn into a knife mask:
// the mask's pin-holes are closed, the soft edges of thick knives settled,
// thick knives made one piece of their own, every area between the knives
// filled into a piece (on the pool's workers where they can), and the
// pixels hairline knives leave given to the pieces beside them. The pieces
// come in the order a scan of the mask from the top left meets their areas,
// with the same progress and cancel questions on any number of workers.
class PieceCutter {
public:
    // The knife mask a cut draws for a work image: soft hairline knives
    // (`fine`) as a bit a sample at four times the resolution, rows of
    // whole bytes; other knives as a byte a pixel.
    struct MaskShape {
        bool fine;
        int32_t width;
        int32_t height;
        int32_t bytesPerRow;
    };
    static MaskShape ShapeOf(int32_t width, int32_t height, bool smooth, bool thick);

    // `smooth`: the knives are anti-aliased; `thick`: wider than a hairline.
    // `geometry` fills the areas; its stack stays from cut to cut. The
    // pieces join `pieces`; the progress is that of the whole cut.
    PieceCutter(ThreadPool& pool, Geometry2D& geometry, PieceList& pieces, const CutImage& image,
                const ProgressRange& progress, bool smooth, bool thick);
    PieceCutter(const PieceCutter&) = delete;
    PieceCutter& operator=(const PieceCutter&) = delete;

    // The cut from its 20th percent to its 95th: the pieces of the knives
    // drawn into `mask` (of ShapeOf's shape; written over). False when
    // cancelled, without memory, with too many pieces or with knives too
    // close for the pieces to cover the image: GetFailure says which (kNone
    // when cancelled).
    [[nodiscard]] bool Cut(uint8_t* mask);
    CutFailure GetFailure() const { return m_failure; }

private:
    // Steps the progress and asks about cancelling; false when cancelled.
    [[nodiscard]] bool Check(double percent) const { return m_progress.Check(percent); }
    // Records why the cut stops; false, for the step to return.
    [[nodiscard]] bool Fail(CutFailure failure);
    // The made piece joins the list; false (told) without memory.
    [[nodiscard]] bool Take(PieceRecord&& piece);
    // The knife mask's pin-holes closed, in bands of rows on the pool; false
    // when cancelled or without memory (told).
    [[nodiscard]] bool CloseHoles();
    // Thick knives: the knife mask, weighed by the coverage, as one piece.
    [[nodiscard]] bool AddKnifePiece();
    [[nodiscard]] bool FillAreas();
    // One area filled in place from its first sample, and its piece taken.
    [[nodiscard]] bool FillAreaInPlace(int32_t x, int32_t y);
    // The areas filled on the pool, each by one worker into its own part of
    // the work map (an area too large for that, or whose soft edges reach
    // past it, is filled in place while the workers stand still), and taken
    // in the order a single fill finds them, with the same progress, cancel
    // questions and pieces. Not for hard hairline knives, whose pixels go to
    // the first area that reaches them.
    [[nodiscard]] bool FillAreasOnWorkers();
    // The area just filled in place as a piece, its part of the map cleared.
    [[nodiscard]] bool AreaToPiece();
    // The filled area's piece; `made` false when the coverage leaves
    // nothing of it. False without memory.
    [[nodiscard]] bool MakeAreaPiece(const FillContext& context, PieceRecord& piece, bool& made) const;

    ThreadPool& m_pool;
    Geometry2D& m_geometry;
    PieceList& m_pieces;
    const CutImage m_image;
    const ProgressRange m_progress;
    FillContext m_context;
    CutFailure m_failure = CutFailure::kNone;
};
