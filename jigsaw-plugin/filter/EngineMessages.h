#pragma once
#include "jigsaw-plugin/engine/JigsawEngine.h"

// The texts shown for the engine's work (by the filter object and the
// Cutter), and the box that shows them: no owner window, one OK button.
inline constexpr const char* kMemoryProblemText = "Memory allocation problem...";
inline constexpr const char* kTooManyPiecesText = "Too many (>100'000!) pieces...";
inline constexpr const char* kTooFineGridText = "Too many rows or columns for the image size...";
inline constexpr const char* kPiecesChangedText =
    "The number of pieces has changed.\nThe default effects will be applied.";
inline constexpr const char* kErrorCaption = "Error!";
inline constexpr const char* kAttentionCaption = "Attention!";

void ShowMessageBox(const char* text, const char* caption);
// The box for a failed cut; none for a cut with nothing to tell (cancelled).
void ShowCutFailure(JigsawEngine::CutFailure failure);
