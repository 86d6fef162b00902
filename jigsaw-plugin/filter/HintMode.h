#pragma once
#include <cstdint>

// The main window's mode as its status-line hints depend on it.
enum class HintMode : uint8_t {
    kLayout = 2,
    kPuzzle = 3,
    kPuzzleEffect = 4,  // Puzzle mode while an effect window is open
    kAdjust = 5,  // Layout mode with the knots' handles
};
