#pragma once
// Puzzle mode for the main window's tests: a cut of the window's layout
// with a grid of the given counts, as the Cutter's cut leaves it.
#include "MainWindowTestSupport.h"

#include <cstring>
#include <vector>

namespace jigsawui {

inline void CutInto(JigsawMainWindow& w, JigsawFilter& filter, uint16_t columns, uint16_t rows, uint32_t thickness = 0)
{
    ASSERT_TRUE(w.GetGrid().SetKnifeCounts(columns, rows));
    w.Layout().knifeThickness = thickness;
    ASSERT_TRUE(w.CopyLayoutToEngine());
    JigsawEngine& engine = filter.GetEngine();
    PlanarImage& image = w.GetView().working;
    const uint8_t* planes[3] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2)};
    ASSERT_TRUE(engine.CutPieces(image.GetWidth(), image.GetHeight(), filter.GetCoverage(), image.GetWidth(), planes,
                                 image.GetWidth(), 3, 0, 100, true));
    // As the Cutter ends a cut: its window goes, then the main window hears of it.
    w.GetCutter()->cutDone = 1;
    w.GetCutter()->CloseQuietly();
    w.GetModes().OnCutterClosed();
    ASSERT_FALSE(w.IsLayoutMode());
}

inline std::vector<uint32_t> SelectedPieces(JigsawFilter& filter)
{
    std::vector<uint32_t> out;
    JigsawEngine& engine = filter.GetEngine();
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i)
        if (engine.GetPiece(i)->selected)
            out.push_back(i);
    return out;
}

// The selection mask is the union of the selected pieces' masks.
inline bool MaskMatchesSelection(JigsawMainWindow& w, JigsawFilter& filter)
{
    const int32_t width = w.GetView().puzzle.GetWidth();
    const int32_t height = w.GetView().puzzle.GetHeight();
    std::vector<uint8_t> expected(size_t(width) * height, 0);
    JigsawEngine& engine = filter.GetEngine();
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord* p = engine.GetPiece(i);
        if (!p->selected)
            continue;
        for (int32_t y = p->box.top; y < p->box.bottom; ++y)
            for (int32_t x = p->box.left; x < p->box.right; ++x)
                if (p->mask.GetData()[size_t(y - p->box.top) * p->Width() + (x - p->box.left)] != 0)
                    expected[size_t(y) * width + x] = 255;
    }
    return std::memcmp(expected.data(), w.GetPieceSelection().GetMask(), expected.size()) == 0;
}

}  // namespace jigsawui
