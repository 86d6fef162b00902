#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "jigsaw-plugin/ui/ChannelSelectMode.h"

class JigsawEngine;
class ProgressSink;

// The pieces selected in Puzzle mode and the selection mask the preview
// stripes: one byte per image pixel, 255 where a selected piece covers it.
// Every operation keeps the mask the union of the selected pieces' masks
// (Select All marks every covered pixel instead), and does nothing before
// the mask has storage or without pieces. The anchor piece is where
// Shift-click ranges start.
class PieceSelection {
public:
    // The pieces as the selection sees them: the engine's pieces over an
    // image of this size, its pixels' coverage, and whether piece 0 is the
    // splitter (ranges, rectangles and lassos skip it).
    struct Pieces {
        JigsawEngine* engine = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        const uint8_t* coverage = nullptr;
        bool splitter = false;
    };
    // How the pieces an operation finds meet the selection: they replace
    // it, join it, or leave it.
    enum class Combine : uint8_t {
        kReplace,
        kAdd,
        kRemove
    };
    // What a changed selection needs redrawn.
    enum class Redraw : uint8_t {
        kNothing,
        kSelection,
        kView
    };

    // A mask for an image of the given size, cleared; false when memory
    // runs out.
    bool Allocate(uint32_t width, uint32_t height);
    // Whether the mask has room for an image of this many pixels.
    bool Holds(uint64_t pixels) const { return m_buffer.GetSize() >= pixels; }
    const uint8_t* GetMask() const { return m_mask; }
    int32_t GetAnchor() const { return m_anchor; }
    void SetAnchor(int32_t piece) { m_anchor = piece; }

    // Whether the selection can work: a mask and an engine.
    bool IsReady(const Pieces& pieces) const { return m_mask != nullptr && pieces.engine != nullptr; }
    // False when nothing was done (not ready, or nothing to take).
    bool SelectAll(const Pieces& pieces);
    bool DeselectAll(const Pieces& pieces);
    bool Select(const Pieces& pieces, uint32_t piece, Combine combine);
    Redraw Inverse(const Pieces& pieces);
    bool SelectByVisibility(const Pieces& pieces, bool hidden);
    // About one piece in twenty of those not yet in the wanted state.
    bool SelectRandom(const Pieces& pieces, bool add, ProgressSink* progress);
    // The pieces more than half inside the box around two pieces.
    bool SelectRange(const Pieces& pieces, Combine combine, uint32_t first, uint32_t second);
    // The pieces with a pixel in an image rectangle.
    bool SelectInRect(const Pieces& pieces, PixelRect rect, Combine combine);
    // The pieces with a pixel inside a lasso of image points.
    bool SelectInLasso(const Pieces& pieces, const int32_t* xs, const int32_t* ys, int32_t count, Combine combine,
                       ProgressSink* progress);
    // The pieces that touch a channel (bytes of the image size) where it
    // is dark, combined with the selection as the mode says.
    bool SelectByChannel(const Pieces& pieces, const uint8_t* channel, ChannelSelectMode mode, bool invert,
                         ProgressSink* progress);
    // 0: no piece selected (or none at all), 1: all, 2: some.
    static uint8_t State(const Pieces& pieces);

    // The box of a piece's pixels; kUnsetCoord x 4 for no such piece.
    static PixelRect Bounds(const Pieces& pieces, uint32_t piece);
    static bool TouchesChannel(const Pieces& pieces, uint32_t piece, const uint8_t* channel, int32_t width,
                               int32_t height, uint8_t threshold, bool invert);
    // Even-odd rule over a closed polygon of integer points.
    static bool PointInLasso(const int32_t* xs, const int32_t* ys, int32_t count, int32_t x, int32_t y);
    static bool LassoCrossesRect(const int32_t* xs, const int32_t* ys, int32_t count, const PixelRect& rect);
    // A lasso point as the window keeps it (x in the high 16 bits, y in the
    // low 16 bits, each signed), and back.
    static uint32_t PackPoint(int32_t x, int32_t y);
    static void UnpackPoint(uint32_t packed, int32_t& x, int32_t& y);

private:
    // The state the pieces are to reach; a replacing selection is emptied
    // first and the pieces found are added to it.
    bool Target(const Pieces& pieces, Combine& combine);

    MemoryBuffer m_buffer;
    uint8_t* m_mask = nullptr;
    int32_t m_anchor = -1;
};
