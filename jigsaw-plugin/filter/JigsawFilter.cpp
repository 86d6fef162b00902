/*
 * Runs the plug-in's calls for the host: the About box, a Start with the dialog and a repeat from
 * the saved last data. A dialog Start goes through RunDialog and ApplyAfterDialog, a repeat
 * through PrepareRepeat and ApplyRepeat, and both end in ApplyLines or in pieces written to the
 * host. m_app, m_engine and the repeat data carry state from one step to the next, so EndStart
 * must come after the apply step.
 */
#include "jigsaw-plugin/filter/JigsawFilter.h"

#include <new>
#include <utility>

#include "jigsaw-plugin/files/LastDataFile.h"
#include "jigsaw-plugin/filter/JigsawApp.h"
#include "jigsaw-plugin/filter/JigsawDialogWindow.h"

JigsawFilter::JigsawFilter()
{
    SetWindowPositionLimits(kPositionLimits);
    m_hostProgress.SetUserValue(this);
}

JigsawFilter::~JigsawFilter() = default;

std::unique_ptr<JigsawApp> JigsawFilter::NewApp()
{
    return std::unique_ptr<JigsawApp>(new (std::nothrow) JigsawApp(*this));
}

std::unique_ptr<JigsawDialogWindow> JigsawFilter::NewMainWindow()
{
    // With this null, RunDialog answers kNotShown.
    return nullptr;
}

// An application that cannot be had is memory the host did not have: the
// About call answers -108 rather than a success that showed nothing.
void JigsawFilter::OnAbout()
{
    std::unique_ptr<JigsawApp> app = NewApp();
    if (app == nullptr) {
        SetResultMemoryFull();
        return;
    }
    app->RunHostAbout();
}

bool JigsawFilter::LoadStartParams()
{
    m_engine.SetImageMode(GetImageInfo()->colorMode);
    return GetShowDialog();
}

PluginFilter::DialogOutcome JigsawFilter::RunDialog()
{
    m_app = NewApp();
    if (m_app == nullptr) {
        SetResultMemoryFull();
        return DialogOutcome::kNotShown;
    }
    // Set before the window runs, because this is where the window receives its filter.
    m_app->SetDialogWindow(NewMainWindow());
    JigsawDialogWindow* window = m_app->GetDialogWindow();
    if (window == nullptr || m_app->RunMainWindow(*window) == PluginApp::kNotBuilt)
        return DialogOutcome::kNotShown;
    if (!window->IsApplied()) {
        // Only a clean result becomes a cancel; an error set while the window was open stays for
        // the host to see.
        if (GetResult() == kHostNoError)
            SetResultCancelled();
        return DialogOutcome::kCancelled;
    }
    return DialogOutcome::kApplied;
}

bool JigsawFilter::ApplyAfterDialog()
{
    JigsawDialogWindow* window = m_app != nullptr ? m_app->GetDialogWindow() : nullptr;
    if (window == nullptr)
        return false;
    // Three ways out: Layout mode writes the knives, an RGB image takes the picture the window has
    // already rendered, and the other colour modes cut the pieces again with the effects they
    // showed.
    if (window->IsLayoutMode())
        return ApplyLines();
    if (GetImageInfo()->colorMode == kHostColorRgb) {
        PlanarImage* image = window->GetRenderedImage();
        return image != nullptr && ApplyRendered(*image);
    }
    window->FreeImages();
    return ApplyPieceRecords();
}

// The window's pieces give their effects to the pieces cut again from the
// host's planes: one record each, from what the piece showed.
bool JigsawFilter::ApplyPieceRecords()
{
    const uint32_t count = m_engine.GetPieceCount();
    // Computed in 64 bits, so the test below sees a size beyond 32 bits before it is narrowed for
    // Allocate.
    const uint64_t bytes = uint64_t(count) * sizeof(PieceEffects);
    MemoryBuffer buffer;
    if (bytes > UINT32_MAX || (count != 0 && buffer.Allocate(uint32_t(bytes)) == nullptr)) {
        SetResultMemoryFull();
        return false;
    }
    auto* records = reinterpret_cast<PieceEffects*>(buffer.GetData());
    for (uint32_t i = 0; i < count; ++i) {
        const PieceRecord* piece = m_engine.GetPiece(i);
        // The buffer is raw memory; placement new starts the record's lifetime there and runs its
        // initialisers before the fields are set.
        PieceEffects* record = new (&records[i]) PieceEffects;
        record->blocks = piece->rendered;
        record->shown = piece->shown;
    }
    // The effects have been copied out by now, so the old pieces can give back their memory before
    // the new cut. The records live in the local buffer, which lasts until ApplyPieces returns.
    m_engine.FreePieces();
    return ApplyPieces(count, records);
}

bool JigsawFilter::PrepareRepeat()
{
    if (!ReadLastData(m_lastData))
        return false;
    bool layoutMode = false;
    // Fills both the mode and the records that ApplyRepeat uses later. The raw bytes have served
    // their purpose after that and are freed before the source is prepared.
    if (!m_engine.LoadLayoutBlob(m_lastData.GetData(), m_lastData.GetSize(), layoutMode, m_repeatRecords))
        return false;
    m_lastData.Free();
    m_repeatLayoutMode = layoutMode ? 1 : 0;
    return PrepareSource(!layoutMode);
}

bool JigsawFilter::ApplyRepeat()
{
    if (m_repeatLayoutMode != 0)
        return ApplyLines();
    // An empty list is passed as null with a count of 0.
    return ApplyPieces(uint32_t(m_repeatRecords.size()), m_repeatRecords.empty() ? nullptr : m_repeatRecords.data());
}

void JigsawFilter::EndStart()
{
    // Destroys the main window too, which the application owns, before the engine's pieces are
    // freed.
    m_app.reset();
    m_lastData.Free();
    m_repeatRecords.clear();
    // clear alone keeps the vector's capacity; this asks for that memory back as well, so that it
    // is not held between Starts.
    m_repeatRecords.shrink_to_fit();
    m_coverageBuffer.Free();
    m_coverage = nullptr;
    m_engine.FreePieces();
    m_engine.ReleasePieceMemory();
}

bool JigsawFilter::ReadLastData(MemoryBuffer& buffer)
{
    LastDataFile file(GetPluginFolder());
    if (!file.Read(buffer)) {
        // The error is copied because the file object that holds it ends with this function.
        SetError(file.GetError());
        return false;
    }
    return true;
}

// The data goes to LastDataFile in the plug-in folder, the same place from which ReadLastData
// fetches it for a repeat.
bool JigsawFilter::WriteLastData(const uint8_t* data, uint32_t length)
{
    LastDataFile file(GetPluginFolder());
    if (!file.Write(data, length)) {
        SetError(file.GetError());
        return false;
    }
    return true;
}
