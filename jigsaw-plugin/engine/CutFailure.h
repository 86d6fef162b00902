#pragma once
#include <cstdint>

// What made a cut (or the adding of a piece) fail, for its caller to tell
// the user; kNone after a success, a cancel or refused arguments.
enum class CutFailure : uint8_t {
    kNone,
    kOutOfMemory,
    kTooManyPieces,
    // The knives lie so close that part of the image falls in no piece.
    kTooFineGrid,
};
