#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/ProgressSink.h"
#include "framework/base/ThreadPool.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/MaskCanvas.h"
#include "jigsaw-plugin/engine/CurveAnchor.h"
#include "jigsaw-plugin/engine/CutFailure.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/KnifeCurve.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/KnifePathStore.h"
#include "jigsaw-plugin/engine/KnifePen.h"
#include "jigsaw-plugin/engine/KnotOffset.h"
#include "jigsaw-plugin/engine/PieceCutter.h"
#include "jigsaw-plugin/engine/PieceEffects.h"
#include "jigsaw-plugin/engine/PieceList.h"
#include "jigsaw-plugin/engine/PieceRecord.h"
#include "jigsaw-plugin/engine/PieceWorkspace.h"

// The jigsaw plug-in's layout and piece engine: the knife grid in the form
// that drawing and cutting need, the pieces cut from the work image with
// their own planes and effects, and the effect blocks a new piece gets. It
// draws the knives and renders the pieces; a PieceCutter cuts them.
//
// Geometry: A vertical and B horizontal lines (0..100) at fractional
// positions; (A + 2) x (B + 2) knots row by row; vertical knife (r, i) runs
// along line i from knot (i + 1, r) to (i + 1, r + 1) at index r x A + i,
// horizontal knife (r, c) along line r from knot (c, r + 1) to
// (c + 1, r + 1) at index r x (A + 1) + c.
//
// Progress goes to a sink the caller sets (not owned); ProgressScope sets
// it for one operation and clears it again, so that the engine never keeps
// a sink that has gone.
class JigsawEngine {
public:
    static constexpr uint16_t kMaxLines = 100;
    static constexpr int kMaxPlanes = PieceRecord::kMaxPlanes;
    // Piece sides and effect lines are 16-bit: larger work areas are refused.
    static constexpr int32_t kMaxSide = PieceList::kMaxSide;

    // What made the last cut (or AddPiece) fail.
    using CutFailure = ::CutFailure;

    class ProgressScope {
    public:
        ProgressScope(JigsawEngine& engine, ProgressSink* sink) : m_engine(engine) { engine.SetProgress(sink); }
        ~ProgressScope() { m_engine.SetProgress(nullptr); }
        ProgressScope(const ProgressScope&) = delete;
        ProgressScope& operator=(const ProgressScope&) = delete;

    private:
        JigsawEngine& m_engine;
    };

    JigsawEngine();
    virtual ~JigsawEngine();
    JigsawEngine(const JigsawEngine&) = delete;
    JigsawEngine& operator=(const JigsawEngine&) = delete;

    // 0 greyscale, 1 RGB, 2 CMYK.
    void SetImageMode(uint8_t mode) { m_imageMode = mode; }
    uint8_t GetImageMode() const { return m_imageMode; }
    void SetKnifeThickness(uint16_t thickness) { m_knifeThickness = thickness; }
    uint16_t GetKnifeThickness() const { return m_knifeThickness; }
    void SetAntiAliasing(uint8_t on) { m_antiAliasing = on; }
    uint8_t GetAntiAliasing() const { return m_antiAliasing; }
    void SetProgress(ProgressSink* sink) { m_progress = sink; }
    ProgressSink* GetProgress() const { return m_progress; }

    // --- Grid ---
    // A = clamp(columns - 1, 0, 100), B likewise; every position 0, every
    // knot at its crossing, every knife straight.
    bool SetGrid(uint16_t columns, uint16_t rows);
    uint16_t GetVerticalCount() const { return m_verticalCount; }
    uint16_t GetHorizontalCount() const { return m_horizontalCount; }
    float* VerticalPositions() { return m_verticalPositions; }
    float* HorizontalPositions() { return m_horizontalPositions; }
    uint16_t GetKnotColumns() const { return uint16_t(m_verticalCount + 2); }
    std::vector<KnotOffset>& Knots() { return m_knots; }
    std::vector<KnifeCurve>& VerticalKnives() { return m_verticalKnives; }
    std::vector<KnifeCurve>& HorizontalKnives() { return m_horizontalKnives; }
    // The knot's position in a raster of the given size.
    void KnotPosition(uint32_t column, uint32_t row, double width, double height, double& x, double& y) const;

    // Takes the main window's layout: grid, positions, knot offsets, and
    // each knife with its flips and the knob size applied (hidden knives
    // switched off); thickness and anti-aliasing. False when the layout's
    // counts disagree, with the engine unchanged.
    [[nodiscard]] bool SetLayout(const KnifeLayout& layout);
    // Reads a layout blob into the engine: whether it was saved in Layout
    // mode and its piece records. A malformed blob, or a listed piece list
    // that is cut short, is refused with the engine unchanged.
    [[nodiscard]] bool LoadLayoutBlob(const uint8_t* data, size_t size, bool& layoutMode,
                                      std::vector<PieceEffects>& records);

    // --- Knives ---
    // Clears height x stride bytes and draws every knife: coverage 0..255
    // (or bits, while the canvas is in its 1-bit mode).
    [[nodiscard]] bool RasterizeKnives(int32_t width, int32_t height, uint8_t* buffer, int32_t stride,
                                       uint8_t progressFrom, uint8_t progressTo);
    void BuildKnifeCurve(const KnifeCurve* knife, double x0, double y0, double x1, double y1);
    // Reports from + (to - from) x percent / 100, truncated, when it differs
    // from the sink's last reported value.
    void StepProgress(double percent, double from, double to);
    MaskCanvas& Canvas() { return m_pen.Canvas(); }

    // --- Pieces ---
    [[nodiscard]] bool CutPieces(int32_t width, int32_t height, const uint8_t* coverage, int32_t coverageStride,
                                 const uint8_t* const* planes, int32_t planeStride, uint8_t planeCount,
                                 uint8_t progressFrom, uint8_t progressTo, bool applyEffects);
    [[nodiscard]] bool AddPiece(uint8_t* regionMap, int32_t mapStride, int32_t height, int32_t left, int32_t top,
                                int32_t right, int32_t bottom, bool clearMap, const uint8_t* const* planes,
                                int32_t planeStride, uint8_t planeCount, const uint8_t* coverage,
                                int32_t coverageStride);
    CutFailure GetCutFailure() const { return m_cutFailure; }
    // The pieces go; their memory stays for the next cut.
    void FreePieces() { m_pieces.Free(); }
    // The memory of freed pieces goes back: what no piece holds any more at
    // once, the rest with the last piece that holds it.
    void ReleasePieceMemory() { m_pieces.ReleaseMemory(); }
    // After the last rendering: every piece's mask goes and its sources are
    // forgotten; the pieces can still be laid out, but rendering one fails.
    void ReleaseSources() { m_pieces.ReleaseSources(); }
    uint32_t GetPieceCount() const { return m_pieces.Count(); }
    PieceRecord* GetPiece(uint32_t index) { return m_pieces.At(index); }
    EffectBlocks& DefaultBlocks() { return m_pieces.Defaults(); }
    // A cut that would go beyond this many pieces fails (99,999; tests
    // lower it to reach the limit with small images).
    void SetPieceLimit(uint32_t limit) { m_pieces.SetLimit(limit); }
    uint32_t GetPieceLimit() const { return m_pieces.GetLimit(); }
    uint8_t GetPlaneCount() const { return m_pieces.GetPlaneCount(); }
    int32_t GetMaxPieceWidth() const { return m_pieces.GetMaxWidth(); }

    // --- Rendering ---
    // Runs the piece's current effects on its pixels into its own image.
    [[nodiscard]] bool ApplyPieceEffects(uint32_t index);
    // After each finished piece, on the calling thread: how many are done;
    // false stops the rendering.
    using PiecesDone = std::function<bool(uint32_t finished)>;
    // ApplyPieceEffects for many pieces, each on one worker of a pool with
    // its own resampler and work planes (a piece too large to leave to one
    // worker goes first, in bands of rows over all of them); the bytes are
    // those of rendering them one after another. indices null: pieces 0 to
    // count - 1. False when a piece could not be rendered (the others still
    // are) or when `done` stopped the run.
    [[nodiscard]] bool ApplyEffectsToPieces(const uint32_t* indices, uint32_t count, const PiecesDone& done);
    // The resampler's sides: the work planes and the piece's image planes.
    void BindPieceBuffers(bool fromWork, uint32_t index);
    // Lays the shown pieces into the caller's planes (the last one alpha)
    // within the rectangle (all four -32000: the whole image). The alpha
    // there starts from 0, also when there are no pieces.
    [[nodiscard]] bool Composite(int32_t width, int32_t height, uint8_t* const* planes, int32_t stride,
                                 uint8_t planeCount, const uint8_t* coverage, int32_t coverageStride, int32_t left,
                                 int32_t top, int32_t right, int32_t bottom, uint8_t accumulate, uint8_t progressFrom,
                                 uint8_t progressTo);
    ImageResampler& Resampler() { return m_workspaces[0]->Resampler(); }

private:
    // One knife as it is drawn: its curve and its two knots' places.
    struct PlacedKnife {
        const KnifeCurve* knife;
        double x0, y0, x1, y1;
        int32_t top, bottom;  // the rows its drawing stays within; empty: it draws nothing
        // Its bit path in the store's group of its item of knives; size 0:
        // none, the knife is traced wherever it is drawn.
        uint32_t pathOffset, pathSize;
    };

    // A rectangle of the output: left and top inside, right and bottom outside.
    struct Rows {
        int32_t left, top, right, bottom;
    };
    // The piece laid into the output planes within the rectangle.
    void ComposePiece(const PieceRecord& piece, const Rows& rows, uint8_t* const* planes, int32_t stride,
                      uint8_t planeCount, bool accumulate) const;
    // RasterizeKnives on the given pool; `places`: room for a PlacedKnife
    // record per knife.
    [[nodiscard]] bool RasterizeKnives(ThreadPool& pool, int32_t width, int32_t height, uint8_t* buffer, int32_t stride,
                                       uint8_t progressFrom, uint8_t progressTo, MemoryBuffer& places);
    [[nodiscard]] bool DrawKnivesInOrder(int32_t width, int32_t height, uint8_t progressFrom, uint8_t progressTo);
    // One more knife drawn: moves the drawing's percentage on by step, and
    // where it reaches a new whole percent reports it and asks about
    // cancelling; false when cancelled.
    [[nodiscard]] bool KnifeDrawn(double& percent, double step, uint8_t progressFrom, uint8_t progressTo);
    [[nodiscard]] bool DrawKnivesInBands(ThreadPool& pool, int32_t width, int32_t height, uint8_t* buffer,
                                         int32_t stride, uint8_t progressFrom, uint8_t progressTo,
                                         MemoryBuffer& places);
    // Room for a PlacedKnife record per knife; false without memory.
    [[nodiscard]] bool ProvideKnifePlaces(MemoryBuffer& places) const;
    // Every knife in drawing order with its place in a raster of this size and its rows.
    // With a store (for a bit mask), each knife's bit path is kept in it
    // too, when there is memory for it, and gives the knife's rows.
    [[nodiscard]] bool PlaceKnives(ThreadPool& pool, int32_t width, int32_t height, PlacedKnife* knives,
                                   KnifePathStore* paths);
    // The knife's bit path kept in the store's group, its rows set from
    // it; false when it could not be kept.
    [[nodiscard]] bool KeepBitPath(KnifePen& pen, KnifePathStore& paths, size_t group, PlacedKnife& k) const;
    // Pens 0 to count - 1 drawing into the buffer as the engine's own pen does; false without memory.
    [[nodiscard]] bool ProvideBandPens(int32_t count, uint8_t* buffer, int32_t stride, int32_t width, int32_t height);
    [[nodiscard]] bool Cancelled() const { return m_progress != nullptr && m_progress->IsCancelled(); }
    // Records why the cut stops; false, for the step to return.
    [[nodiscard]] bool Fail(CutFailure failure);
    static uint8_t SubRange(uint8_t from, uint8_t to, double percent);
    // The knives of a cut drawn into its mask, with the part of the cut's
    // progress range (progressFrom..progressTo) that drawing takes.
    [[nodiscard]] bool DrawCutKnives(ThreadPool& pool, const PieceCutter::MaskShape& shape, uint8_t* mask,
                                     uint8_t progressFrom, uint8_t progressTo, MemoryBuffer& places);
    // The first work planes laid out for the largest piece; false (told) without memory.
    [[nodiscard]] bool GrowWorkBuffer();
    // Rendering with one worker's resampler and work planes.
    [[nodiscard]] bool RenderPiece(uint32_t index, PieceWorkspace& workspace);
    // The positions (ascending) in a list of pieces (indices null: all in
    // order) of those larger than a worker's share of all of them that go
    // in bands; they would keep one worker busy while the others wait.
    std::vector<uint32_t> LargePieces(const uint32_t* indices, uint32_t count, int32_t workers) const;
    // The bands of rows the piece can be rendered in side by side by
    // `workers` workers with RenderPiece's bytes; 1: it goes whole.
    int32_t PieceBands(const PieceRecord& piece, int32_t workers) const;
    // RenderPiece's bytes, in `bands` bands of rows over the pool's workers.
    [[nodiscard]] bool RenderPieceInBands(uint32_t index, ThreadPool& pool, int32_t bands);
    // The piece's effects that change each pixel from itself alone, in
    // their order, each on the sides `bind` sets.
    void PixelEffects(const EffectBlocks& current, ImageResampler& resampler, const std::function<void()>& bind) const;
    // The bevel on the bound sides: the whole piece, or the band's rows alone.
    void BevelPiece(const BevelParams& bevel, ImageResampler& resampler, const Rows* band) const;
    void BindPieceBuffers(bool fromWork, const PieceRecord& piece, PieceWorkspace& workspace) const;
    // The colour bytes an effect takes from a colour block for these planes.
    void EffectColor(const HostColor& color, uint8_t* out) const;

    uint8_t m_imageMode = 1;
    uint16_t m_verticalCount = 0;
    uint16_t m_horizontalCount = 0;
    float m_verticalPositions[kMaxLines] = {};
    float m_horizontalPositions[kMaxLines] = {};
    std::vector<KnotOffset> m_knots;
    std::vector<KnifeCurve> m_verticalKnives;
    std::vector<KnifeCurve> m_horizontalKnives;
    uint16_t m_knifeThickness = 1;
    uint8_t m_antiAliasing = 1;
    ProgressSink* m_progress = nullptr;
    KnifePen m_pen;
    // One per worker drawing knives in bands of the mask.
    std::vector<std::unique_ptr<KnifePen>> m_bandPens;
    // The cut's flood fill, whose stack grows over the first cuts and stays.
    Geometry2D m_geometry;
    PieceList m_pieces;
    // One per worker; the first is the one single pieces render with, laid
    // out for the largest piece at each cut.
    std::vector<std::unique_ptr<PieceWorkspace>> m_workspaces;
    CutFailure m_cutFailure = CutFailure::kNone;
};
