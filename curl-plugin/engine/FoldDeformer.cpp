/*
 * Turns mesh vertices in 3-D about the fold lines. Load copies the positions into a double buffer,
 * the rotate methods change that buffer in place, and Store writes it back, so calls must come in
 * that order on a mesh of unchanged vertex count. RotateNested first checks with WalkNested that
 * the lines nest, then composes their turns and moves each vertex once; RotateSequential handles
 * any arrangement but moves a vertex once per line it lies beyond. Both find the vertices through
 * the BoundaryRing nodes stored in the segments.
 */
#include "curl-plugin/engine/FoldDeformer.h"

#include <cmath>
#include <cstring>

namespace {

// Node of the ring -> segment index, with bit 30 set for a P1 end.
constexpr int32_t kSecondEnd = 1 << 30;

// False for ends that coincide or are not finite; the negated test also catches a NaN length. The
// axis is then left unset.
bool AxisOf(const double* p0, const double* p1, double u[3])
{
    const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        u[i] = d[i] / length;
    }
    return true;
}

}  // namespace

bool FoldDeformer::Load(const PageMesh& mesh)
{
    m_count = mesh.GetVertexCount();
    // A vertex takes 24 bytes and the buffer size is 32-bit, so the size is worked out in 64 bits
    // and a larger mesh is reported as out of memory. An empty mesh succeeds without a buffer.
    const uint64_t bytes = static_cast<uint64_t>(m_count) * 3 * sizeof(double);
    m_positions =
        bytes <= UINT32_MAX ? reinterpret_cast<double*>(m_buffer.Allocate(static_cast<uint32_t>(bytes))) : nullptr;
    if (m_positions == nullptr && m_count > 0) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    for (uint32_t i = 0; i < m_count; ++i) {
        const MeshVertex* v = mesh.GetVertex(i);
        double* p = m_positions + 3 * static_cast<uint64_t>(i);
        p[0] = v->x;
        p[1] = v->y;
        p[2] = v->z;
    }
    return true;
}

void FoldDeformer::Store(PageMesh& mesh) const
{
    for (uint32_t i = 0; i < m_count; ++i) {
        MeshVertex* v = mesh.GetVertex(i);
        const double* p = Position(i);
        *v = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    }
}

// The axis must have unit length, or the matrix also distorts. For u = (0, 0, 1) and a quarter
// turn, (1, 0, 0) goes to (0, -1, 0).
void FoldDeformer::RotationMatrix(const double u[3], double angle, double m[3][3])
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    const double x = u[0], y = u[1], z = u[2];
    m[0][0] = t * x * x + c;
    m[0][1] = t * x * y + s * z;
    m[0][2] = t * x * z - s * y;
    m[1][0] = t * x * y - s * z;
    m[1][1] = t * y * y + c;
    m[1][2] = t * y * z + s * x;
    m[2][0] = t * x * z + s * y;
    m[2][1] = t * y * z - s * x;
    m[2][2] = t * z * z + c;
}

void FoldDeformer::Rotate(const double origin[3], const double m[3][3], double* v) const
{
    // The offset is taken before the loop because v is overwritten row by row.
    const double d[3] = {v[0] - origin[0], v[1] - origin[1], v[2] - origin[2]};
    for (int r = 0; r < 3; ++r) {
        v[r] = origin[r] + m[r][0] * d[0] + m[r][1] * d[1] + m[r][2] * d[2];
    }
}

// Each line walks its whole far side, so for nested lines the work grows with the square of their
// number. The axis is read after the earlier turns have been applied, which is how a later line is
// carried along.
void FoldDeformer::RotateSequential(const BoundaryRing& ring, const FoldSegmentList& segments, uint32_t first,
                                    uint32_t last)
{
    for (uint32_t i = first; i <= last && i < segments.GetCount(); ++i) {
        const FoldSegment* segment = segments.At(i);
        const BoundaryNode& n0 = ring.Node(segment->node);
        const int32_t end = n0.partner;
        double origin[3];
        std::memcpy(origin, At(n0.vertex), sizeof origin);
        double u[3];
        // Nothing lies between the two ends, or they give no axis: the line turns nothing.
        if (n0.previous == end || !AxisOf(origin, At(ring.Node(end).vertex), u)) {
            continue;
        }
        double m[3][3];
        RotationMatrix(u, segment->angle, m);
        // Starts past P0 and stops before P1, so the line's own ends stay where they are.
        for (int32_t node = n0.previous; node != end; node = ring.Node(node).previous) {
            Rotate(origin, m, At(ring.Node(node).vertex));
        }
    }
}

bool FoldDeformer::WalkNested(const BoundaryRing& ring, const FoldSegmentList& segments, uint32_t first, uint32_t last,
                              const int32_t* nodeSegment, const Motion* motions, bool apply)
{
    const BoundaryNode& start = ring.Node(segments.At(first)->node);
    const int32_t end = start.partner;
    uint32_t depth = 1;
    uint32_t nextOpen = first + 1;
    bool closing = false;
    uint32_t steps = 0;
    for (int32_t node = start.previous; node != end; node = ring.Node(node).previous) {
        // Stops a walk that circles the ring without meeting the end node.
        if (++steps > ring.GetNodeCount()) {
            return false;
        }
        const int32_t tag = nodeSegment[node];
        // A P0 lies on its own line and is not turned by it, so it keeps the depth from before
        // that line opens.
        uint32_t nodeDepth = depth;
        if (tag >= 0 && (tag & kSecondEnd) == 0) {
            if (closing || static_cast<uint32_t>(tag) != nextOpen) {
                return false;
            }
            ++nextOpen;
            ++depth;
        } else if (tag >= 0) {
            const uint32_t segment = static_cast<uint32_t>(tag & ~kSecondEnd);
            // Closing may begin only after the last line has opened, and must take the innermost
            // open line first.
            if (nextOpen != last + 1 || segment != first + depth - 1 || segment == first) {
                return false;
            }
            closing = true;
            depth = segment - first;
            nodeDepth = depth;
        }
        if (apply) {
            const Motion& motion = motions[nodeDepth - 1];
            double* v = At(ring.Node(node).vertex);
            // Copied first, because the three rows all read the old position.
            const double p[3] = {v[0], v[1], v[2]};
            for (int r = 0; r < 3; ++r) {
                v[r] = motion.m[r][0] * p[0] + motion.m[r][1] * p[1] + motion.m[r][2] * p[2] + motion.t[r];
            }
        }
    }
    return nextOpen == last + 1 && depth == 1;
}

bool FoldDeformer::RotateNested(const BoundaryRing& ring, const FoldSegmentList& segments, uint32_t first,
                                uint32_t last)
{
    if (first > last || last >= segments.GetCount()) {
        return true;
    }
    const uint32_t count = last - first + 1;
    MemoryBuffer work;
    const uint64_t motionBytes = static_cast<uint64_t>(count) * sizeof(Motion);
    const uint64_t tagBytes = static_cast<uint64_t>(ring.GetNodeCount()) * sizeof(int32_t);
    // One block holds the motions and then the node tags; the motions go first because their
    // doubles need the stricter alignment.
    if (motionBytes + tagBytes > UINT32_MAX ||
        work.Allocate(static_cast<uint32_t>(motionBytes + tagBytes)) == nullptr) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    Motion* motions = reinterpret_cast<Motion*>(work.GetData());
    int32_t* nodeSegment = reinterpret_cast<int32_t*>(work.GetData() + motionBytes);
    // Bytes of 0xFF make each tag -1, which stands for a corner or an end of another fold's line.
    std::memset(nodeSegment, 0xFF, tagBytes);
    for (uint32_t i = first; i <= last; ++i) {
        const BoundaryNode& n0 = ring.Node(segments.At(i)->node);
        nodeSegment[segments.At(i)->node] = static_cast<int32_t>(i);
        // Bit 30 marks the P1 end, so segment indexes must stay below it.
        nodeSegment[n0.partner] = static_cast<int32_t>(i) | kSecondEnd;
    }
    // A dry run without motions, so that a refusal leaves the vertices untouched for
    // RotateSequential.
    if (!WalkNested(ring, segments, first, last, nodeSegment, nullptr, false)) {
        return false;
    }
    // Turning about line i as moved by lines first..i-1 equals turning about
    // its unmoved position and then applying their motion: T_i = T_(i-1) R_i.
    Motion total = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};
    for (uint32_t i = first; i <= last; ++i) {
        const FoldSegment* segment = segments.At(i);
        const BoundaryNode& n0 = ring.Node(segment->node);
        const double* origin = At(n0.vertex);
        double u[3];
        // Stays the identity when the line has no axis. The line still needs its entry, since
        // motions are looked up by depth.
        double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        if (AxisOf(origin, At(ring.Node(n0.partner).vertex), u)) {
            RotationMatrix(u, segment->angle, r);
        }
        double shift[3];
        for (int row = 0; row < 3; ++row) {
            // Rewrites a turn about a line through origin as x -> r x + shift. For a half turn
            // about the z direction at (2, 0, 0) the shift is (4, 0, 0), and (3, 0, 0) goes to (1,
            // 0, 0).
            shift[row] = origin[row] - (r[row][0] * origin[0] + r[row][1] * origin[1] + r[row][2] * origin[2]);
        }
        // Built apart from total, whose old values are read for every row.
        Motion next;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                next.m[row][col] =
                    total.m[row][0] * r[0][col] + total.m[row][1] * r[1][col] + total.m[row][2] * r[2][col];
            }
            next.t[row] =
                total.m[row][0] * shift[0] + total.m[row][1] * shift[1] + total.m[row][2] * shift[2] + total.t[row];
        }
        total = next;
        motions[i - first] = total;
    }
    // The same walk as the check above, now moving the vertices.
    return WalkNested(ring, segments, first, last, nodeSegment, motions, true);
}
