#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/KnotOffset.h"
#include "jigsaw-plugin/engine/PieceEffects.h"

// A layout as one byte string, big-endian throughout: the puzzle byte
// (twice), the line counts and positions, the knots, the vertical and the
// horizontal knives with their flags and anchors as drawn, the knife
// thickness, knob size and anti-aliasing, and in Puzzle mode the pieces'
// effect records. last.data holds one; a document holds "QXVX20" and one.
class LayoutBlob {
public:
    static constexpr uint32_t kMaxRecords = 99999;

    // What a blob gave. Reading it never changes anything the caller holds
    // unless the whole blob was read.
    struct Contents {
        KnifeLayout layout;
        uint8_t listsPieces = 0;  // byte 0 is 1: piece records follow
        uint8_t savedInLayoutMode = 1;  // byte 1 is 0
        uint8_t recordsDropped = 0;  // listed but cut short or beyond the limit
        std::vector<PieceEffects> records;
    };

    // Bytes the blob of this layout takes; 0 when the layout cannot be
    // stored (a count, anchor count or setting beyond its field).
    static uint64_t StoredSize(const KnifeLayout& layout, bool puzzle, uint32_t recordCount);

    // Writes the blob into the buffer (grown when smaller) and gives its
    // length. Records are written only in Puzzle mode. False when the
    // layout cannot be stored (error 1) or the buffer cannot grow (its
    // error).
    [[nodiscard]] static bool Write(const KnifeLayout& layout, bool puzzle, const PieceEffects* records,
                                    uint32_t recordCount, MemoryBuffer& buffer, uint32_t& length);

    // Reads a whole blob. Every count must match the line counts (read
    // clamped to 100) and every byte be there; a float that is not finite,
    // or a knife of more than 64 anchors, makes the blob malformed. Values
    // are clamped to their ranges: positions 0..1, knot offsets -1..1, U
    // 0..1, H -3..3, S -2..2, thickness and knob size 0..100, effect values
    // as PieceEffects::Load does. False for a malformed blob. A piece list that is cut short or longer
    // than 99,999 records is dropped (recordsDropped), the layout kept.
    [[nodiscard]] static bool Read(const uint8_t* data, size_t size, Contents& out);

    // A blob as the engine takes it: the same checks as Read, but the
    // knives stay in the blob's bytes, found again from where every
    // part-th knife of each direction starts.
    struct Frame {
        uint8_t listsPieces = 0;
        uint8_t savedInLayoutMode = 1;
        uint8_t recordsDropped = 0;
        uint16_t vLineCount = 0;
        uint16_t hLineCount = 0;
        float vLinePos[KnifeLayout::kMaxLines] = {};
        float hLinePos[KnifeLayout::kMaxLines] = {};
        std::vector<KnotOffset> knots;
        // Byte offsets of knives 0, part, 2 x part, ... of each direction.
        std::vector<size_t> verticalParts;
        std::vector<size_t> horizontalParts;
        uint32_t knifeThickness = 0;
        uint32_t knobSize = 100;
        uint8_t antiAliasing = 1;
        std::vector<PieceEffects> records;
    };

    // True for exactly the blobs Read accepts (memory allowing), with the
    // same values apart from the knives.
    [[nodiscard]] static bool ReadFrame(const uint8_t* data, size_t size, uint32_t part, Frame& out);
    // The knife whose record starts `at` bytes into a blob that ReadFrame
    // accepted, as Read gives it; `at` then points past it. The knife's
    // curve, and its anchors beyond those read, are left as they were.
    static void ReadKnife(const uint8_t* data, size_t size, size_t& at, KnifeSegment& knife);
};
