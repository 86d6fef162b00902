/*
 * Shows message boxes through MessageBoxA, which returns only once the user has closed the box.
 * ShowCutFailure picks the text for each kind of failure and opens no box for kNone.
 */
#include "jigsaw-plugin/filter/EngineMessages.h"

#include "platform/win32.h"

void ShowMessageBox(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_OK);
}

void ShowCutFailure(JigsawEngine::CutFailure failure)
{
    switch (failure) {
    case JigsawEngine::CutFailure::kOutOfMemory: ShowMessageBox(kMemoryProblemText, kErrorCaption); break;
    case JigsawEngine::CutFailure::kTooManyPieces: ShowMessageBox(kTooManyPiecesText, kErrorCaption); break;
    case JigsawEngine::CutFailure::kTooFineGrid: ShowMessageBox(kTooFineGridText, kErrorCaption); break;
    case JigsawEngine::CutFailure::kNone: break;
    }
}
