#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/host/HostProgress.h"
#include "framework/host/PluginFilter.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/engine/PieceEffects.h"

class JigsawApp;
class JigsawDialogWindow;
class PlanarImage;

// Varnix2's one global filter object: owns the layout and piece engine, the
// progress reporter to the host and the coverage plane of the work
// rectangle. A Start with the dialog runs the main window and writes back
// what it leaves: the knives (Layout mode), the rendered puzzle (Puzzle
// mode, RGB) or the pieces cut again from the host's planes with the
// window's effects (Puzzle mode, greyscale and CMYK). A Start without the
// dialog applies last.data the same way. The module gives it its windows.
class JigsawFilter : public PluginFilter {
public:
    // Stored window positions are clamped to these on reading.
    static constexpr WindowPositions::Limits kPositionLimits = {-100, 7000, -10, 6000};
    // The transparency's box larger than this either way refuses the Start.
    static constexpr int32_t kMaxNarrowedSide = 30000;
    static constexpr const char* kMainWindowName = "Main";

    JigsawFilter();
    ~JigsawFilter() override;

    void OnAbout() override;
    // Clears the request rectangles only: once Parameters came, every later
    // Start shows the dialog until the plug-in is unloaded.
    void OnFinish() override { ClearRequestRects(); }

    JigsawEngine& GetEngine() { return m_engine; }
    int32_t GetWorkWidth() const { return m_workWidth; }
    int32_t GetWorkHeight() const { return m_workHeight; }
    // The coverage of the work rectangle (255 = fully covered), one byte a
    // pixel, or null until PrepareSource built it.
    const uint8_t* GetCoverage() const { return m_coverage; }

    // Narrows the filter rectangle to the layer's content and builds the
    // coverage plane when asked; false (with the reason in the error code)
    // when the work rectangle cannot be had.
    bool PrepareSource(bool buildCoverage) override;

    // The three write-backs over the work rectangle: the knives in the
    // foreground colour; the rendered RGBA image (RGB documents only); the
    // pieces cut from the host's planes, each with its record's effects
    // when the records match the pieces (else the default effects).
    bool ApplyLines();
    bool ApplyRendered(PlanarImage& image);
    bool ApplyPieces(uint32_t count, const PieceEffects* effects);

    // last.data of the plug-in's folder, read whole or replaced whole.
    bool ReadLastData(MemoryBuffer& buffer);
    bool WriteLastData(const uint8_t* data, uint32_t length);

protected:
    bool RecordsDialogRequired() const override { return true; }
    bool LoadStartParams() override;
    DialogOutcome RunDialog() override;
    bool ApplyAfterDialog() override;
    bool PrepareRepeat() override;
    bool ApplyRepeat() override;
    void EndStart() override;

    // The application object of an About or dialog Start; null when it
    // cannot be allocated.
    virtual std::unique_ptr<JigsawApp> NewApp();
    // The main window the module gives a dialog Start; null when there is
    // none (a maker that cannot allocate it sets -108 itself).
    virtual std::unique_ptr<JigsawDialogWindow> NewMainWindow();

private:
    // Pixels a worker takes at a time in the per-pixel loops.
    static constexpr uint64_t kPixelsAPart = 1 << 20;

    // Leaves the transparency it read over the filter rectangle as it was
    // in `plane`, for the coverage.
    bool NarrowToTransparency(MemoryBuffer& plane);
    bool BuildCoverage(MemoryBuffer& alpha, const HostRect& alphaRect);
    bool ApplyPieceRecords();
    bool ComposeOverlapsSolid(PlanarImage& image);
    bool RunEffects(uint32_t count, const PieceEffects* effects);
    bool WriteComposed(uint8_t* const* planes, uint8_t colourPlanes, uint8_t firstProgress);
    void FlattenPlane(uint8_t* plane, const uint8_t* alpha, uint8_t background) const;
    void Report(uint8_t percent);
    uint64_t WorkPixels() const { return uint64_t(m_workWidth) * uint64_t(m_workHeight); }
    uint8_t ColourPlaneCount() const;

    JigsawEngine m_engine;
    HostProgress m_hostProgress;
    MemoryBuffer m_coverageBuffer;
    uint8_t* m_coverage = nullptr;
    int32_t m_workWidth = 0;
    int32_t m_workHeight = 0;
    // The dialog Start's application and main window, kept until the
    // write-back is done.
    std::unique_ptr<JigsawApp> m_app;
    // A repeat's layout from last.data.
    MemoryBuffer m_lastData;
    uint8_t m_repeatLayoutMode = 0;
    std::vector<PieceEffects> m_repeatRecords;
};
