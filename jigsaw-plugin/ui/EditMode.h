#pragma once
#include "jigsaw-plugin/filter/HintMode.h"

// The main window's mode: Layout (the Cutter is open beside it and the
// knives are edited), Adjust (Layout with the knot handles shown), Puzzle
// (after a cut), and whether an effect window is open over Puzzle mode.
// The window's parts read it; the mode changes and the effect windows'
// bracket set it.
struct EditMode {
    bool layout = false;
    bool adjust = false;
    bool effectOpen = false;

    // The mode the status line's hints are asked for.
    HintMode Hint() const
    {
        if (layout)
            return adjust ? HintMode::kAdjust : HintMode::kLayout;
        return effectOpen ? HintMode::kPuzzleEffect : HintMode::kPuzzle;
    }
};
