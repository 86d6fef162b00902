#pragma once
#include <cstdint>

#include "curl-plugin/engine/BoundaryRing.h"
#include "curl-plugin/engine/FoldSegmentList.h"
#include "curl-plugin/engine/PageMesh.h"
#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// Turns the page about its fold lines. Every segment rotates the vertices on
// its far side (the ring walked backward from P0's predecessor up to P1) by
// its angle about the line through its ends as they lie at that moment, so
// later lines are carried along by earlier turns. Positions are held in
// double precision and stored back in single precision.
class FoldDeformer : public BaseObject {
public:
    [[nodiscard]] bool Load(const PageMesh& mesh);
    void Store(PageMesh& mesh) const;

    // The rotation about the unit axis u by -angle.
    static void RotationMatrix(const double u[3], double angle, double m[3][3]);

    // Segments first..last, one after the other.
    void RotateSequential(const BoundaryRing& ring, const FoldSegmentList& segments, uint32_t first, uint32_t last);

    // The same result in one pass when the far sides are nested (each line's
    // far side holds the next line): a vertex between lines i and i + 1 takes
    // the composed turn of lines first..i. False, with nothing moved, when the
    // sides are not nested (kErrorOutOfMemory when working room is short).
    [[nodiscard]] bool RotateNested(const BoundaryRing& ring, const FoldSegmentList& segments, uint32_t first,
                                    uint32_t last);

    const double* Position(uint32_t vertex) const { return m_positions + 3 * static_cast<uint64_t>(vertex); }

private:
    struct Motion {
        double m[3][3];
        double t[3];
    };

    double* At(int32_t vertex) const { return m_positions + 3 * static_cast<int64_t>(vertex); }
    void Rotate(const double origin[3], const double m[3][3], double* v) const;
    // Walks the far side of the first segment; with apply set, moves every
    // vertex by the motion of its depth. False when the sides are not nested.
    [[nodiscard]] bool WalkNested(const BoundaryRing& ring, const FoldSegmentList& segments, uint32_t first,
                                  uint32_t last, const int32_t* nodeSegment, const Motion* motions, bool apply);

    MemoryBuffer m_buffer;
    double* m_positions = nullptr;
    uint32_t m_count = 0;
};
