#pragma once

// The texts the engine and the filter object show, and the box that shows
// them: no owner window, one OK button.
inline constexpr const char* kMemoryProblemText = "Memory allocation problem...";
inline constexpr const char* kTooManyPiecesText = "Too many (>100'000!) pieces...";
inline constexpr const char* kPiecesChangedText =
    "The number of pieces has changed.\nThe default effects will be applied.";
inline constexpr const char* kErrorCaption = "Error!";
inline constexpr const char* kAttentionCaption = "Attention!";

void ShowMessageBox(const char* text, const char* caption);
