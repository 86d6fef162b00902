#pragma once
#include <cstdint>
#include <vector>

#include "curl-plugin/engine/FoldSegmentList.h"
#include "curl-plugin/engine/FoldSpec.h"
#include "curl-plugin/engine/PageMesh.h"
#include "framework/base/UInt32Array.h"

class BoundaryRing;
class FoldDeformer;

// The page and its folds, and the turned sheet they make as a PageMesh. A
// fold marches fold lines across the page, about one page unit apart at the
// larger-radius end; the outline is cut into strips along them and each strip
// beyond a line is turned in 3-D about it: many small turns along a spiral
// make a curl, turns stopped at the fold angle make a fold.
class CurlModel : public PageMesh {
public:
    CurlModel();
    ~CurlModel() override;

    // Discards the folds.
    void SetPageRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // kErrorOutOfMemory when the fold cannot be stored.
    [[nodiscard]] bool AddFold(float level, float angle, float radius, float obliquity, float curveAngle,
                               float torsionComplement, uint8_t noArcLimit);
    // Overwrites the current fold's fields that differ (changed = 1 for any);
    // with no fold it adds one and leaves `changed` alone.
    [[nodiscard]] bool UpdateFold(float level, float angle, float radius, float obliquity, float curveAngle,
                                  float torsionComplement, uint8_t noArcLimit, uint8_t& changed);
    [[nodiscard]] bool SetCurrentFold(uint32_t index);
    void ClearFolds();
    void ClearSegments();

    // Rebuilds the mesh from the page and the folds. Fails with
    // kErrorBadArgument for an empty page, a missing fold or a fold holding a
    // value that is not finite; kErrorOutOfMemory when the mesh cannot be
    // stored; without a code when a region of the outline has more than 8
    // corners. With no fold the mesh is left as it is.
    [[nodiscard]] bool BuildMesh();

    uint32_t GetFoldCount() const { return uint32_t(m_folds.size()); }
    FoldSpec* GetFold(uint32_t index);
    uint32_t GetCurrentFold() const { return m_currentFold; }
    uint32_t GetSegmentCount() const { return m_segments.GetCount(); }
    const FoldSegment* GetSegment(uint32_t index) const { return m_segments.At(index); }

    // Deformation in one pass where a fold's far sides nest (the default),
    // or segment by segment; both give the same sheet.
    void SetComposedDeformation(bool enabled) { m_composed = enabled; }

    // The PageEdge of a point on the outline of the page rectangle.
    static uint8_t EdgeOf(float x, float y, int32_t left, int32_t top, int32_t right);

    // Fold lines one fold may march at most: far more than any page needs,
    // so that values from damaged settings cannot run away.
    uint32_t MarchLimit() const;

private:
    struct Line;

    [[nodiscard]] bool MarchFold(uint32_t position, uint32_t foldIndex, FoldSpec& fold);
    [[nodiscard]] bool SegmentIsClear(const double p0[2], const double p1[2], uint32_t position) const;
    [[nodiscard]] bool AddSegment(const double p0[2], const double p1[2], double angle, uint32_t foldIndex,
                                  FoldSpec& fold);
    [[nodiscard]] bool BuildOutline(BoundaryRing& ring);
    [[nodiscard]] bool AddRegion(const BoundaryRing& ring, int32_t start, bool forward, uint32_t& triangles);
    [[nodiscard]] bool Deform(const BoundaryRing& ring);

    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;
    int32_t m_centerX = 0;
    int32_t m_centerY = 0;
    double m_diagonalAngle = 0.0;
    std::vector<FoldSpec> m_folds;
    uint32_t m_currentFold = 0;
    UInt32Array m_foldOrder;
    FoldSegmentList m_segments;
    float m_arcStep = 1.0f;
    bool m_composed = true;
};
