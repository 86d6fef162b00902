/*
 * Turns the folds of a page rectangle into a triangle mesh of the turned sheet. BuildMesh runs the
 * stages in a fixed order: MarchFold lays the fold lines of one fold after another into
 * m_segments, BuildOutline threads their ends into a BoundaryRing and cuts the flat page into
 * strips, and Deform turns those strips in 3-D. The stages share m_segments and the
 * firstSegment..lastSegment range a fold keeps into it, so the list and the ranges have to be
 * reset together. SetPageRect drops the folds, so the page is set first, then the folds, then
 * BuildMesh runs.
 */
#include "curl-plugin/engine/CurlModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "curl-plugin/engine/BoundaryRing.h"
#include "curl-plugin/engine/FoldDeformer.h"
#include "curl-plugin/engine/FoldMath.h"
#include "framework/base/Arith.h"
#include "framework/base/TryGrow.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A NaN compares false with everything, so the clamps in SetUp cannot be relied on to stop it.
// BuildMesh therefore tests the float fields before any fold is marched.
bool FoldIsFinite(const FoldSpec& f)
{
    return std::isfinite(f.level) && std::isfinite(f.angle) && std::isfinite(f.radius) && std::isfinite(f.obliquity) &&
           std::isfinite(f.curveAngle) && std::isfinite(f.torsionComplement);
}

// Everything a fold's march needs, derived once from the fold and the page.
struct FoldSetup {
    double direction;  // A, degrees
    double depth;  // B, page units turned, at least 1
    double limit;  // C, radians
    // r1 and step1 drive the P0 end of the line, r2 and step2 the P1 end.
    double r1, r2, rMin, rMax;
    double step1, step2, stepMax;
    // Kept within -1 and -0.000001.
    double slope;  // k
    bool up;
};

FoldSetup SetUp(const FoldSpec& fold, double extent, float arcStep)
{
    FoldSetup s{};
    s.up = fold.curveAngle >= 0.0f;
    const double e = std::max(static_cast<double>(fold.radius) * extent / 100.0, 1.0);
    s.r1 = e;
    s.r2 = e;
    // Obliquity shrinks one end's radius and leaves the other at e. With e = 200, an obliquity of
    // 25 gives r2 = 150, and -25 gives r1 = 150 instead. The clamp keeps the smaller radius above
    // zero, at e / 1000 or more.
    const double g = std::clamp(static_cast<double>(fold.obliquity), -99.9, 99.9);
    if (g > 0.0) {
        s.r2 = e * (100.0 - g) / 100.0;
    } else {
        s.r1 = e * (100.0 + g) / 100.0;
    }
    // One page unit as a percentage of the extent. Keeping the level that far from both ends makes
    // the depth at least 1; if the extent is below 2 the two bounds cross and the lower one wins.
    const double unit = 100.0 / extent;
    const double level = std::max(unit, std::min(static_cast<double>(fold.level), 100.0 - unit));
    s.depth = extent * level / 100.0;
    s.limit = DegreesToRadians(std::fabs(static_cast<double>(fold.curveAngle)));
    // The end with the smaller radius takes a proportionally shorter step, so both ends cover the
    // same share of their radius per step. With radii 200 and 150 and an arc step of 1 the steps
    // are 1 and 0.75.
    if (s.r1 < s.r2) {
        s.step1 = arcStep * s.r1 / s.r2;
        s.step2 = arcStep;
    } else {
        s.step1 = arcStep;
        s.step2 = arcStep * s.r2 / s.r1;
    }
    s.rMin = std::min(s.r1, s.r2);
    s.rMax = std::max(s.r1, s.r2);
    s.stepMax = std::max(s.step1, s.step2);
    // With rMin = 50, a torsion complement of 10 and a depth of 75, j is 5, q is 75 * 75 - 45 * 45
    // = 3600 and k is -45 / 60 = -0.75.
    double j = std::max(static_cast<double>(fold.torsionComplement) * s.rMin / 100.0, 3.0);
    double q = s.depth * s.depth - (s.rMin - j) * (s.rMin - j);
    // Keeps the square root below real and its result at 1 or more when the depth is too short for
    // the radius; j is then recomputed to agree with q = 1.
    if (q < 1.0) {
        q = 1.0;
        j = s.rMin - std::sqrt(std::max(s.depth * s.depth - 1.0, 0.0));
    }
    double k = -(s.rMin - j) / std::sqrt(q);
    if (!(k <= -0.000001)) {
        k = -0.000001;  // also what a NaN becomes
    } else if (k <= -1.0) {
        k = -1.0;
    }
    s.slope = k;
    return s;
}

}  // namespace

// Two points that fix the current fold line: l moves on with the P0 end, n with the P1 end.
struct CurlModel::Line {
    double lx, ly, nx, ny;
};

CurlModel::CurlModel() = default;

CurlModel::~CurlModel() = default;

// The pointer reaches into a vector, so it is good only until a fold is added or the folds are
// cleared.
FoldSpec* CurlModel::GetFold(uint32_t index)
{
    return index < GetFoldCount() ? &m_folds[index] : nullptr;
}

void CurlModel::SetPageRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    ClearFolds();
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    // Summed in 64 bits because two large 32-bit coordinates can overflow. The half is dropped
    // toward zero: edges 0 and 801 give 400.
    m_centerX = static_cast<int32_t>((static_cast<int64_t>(left) + right) / 2);
    m_centerY = static_cast<int32_t>((static_cast<int64_t>(top) + bottom) / 2);
    m_diagonalAngle = std::atan2((static_cast<double>(bottom) - top) * 0.5, (static_cast<double>(right) - left) * 0.5);
}

bool CurlModel::AddFold(float level, float angle, float radius, float obliquity, float curveAngle,
                        float torsionComplement, uint8_t noArcLimit)
{
    ClearError();
    const uint32_t index = GetFoldCount();
    // The order entry goes in first and is taken out again if the fold cannot be stored, so both
    // lists keep the same length and the new fold's index is also its place in the order.
    if (m_foldOrder.Append(index) < 0) {
        SetError(m_foldOrder.GetError());
        return false;
    }
    const FoldSpec fold{level,      angle, radius,     obliquity, curveAngle, torsionComplement,
                        noArcLimit, index, kNoSegment, 0};
    if (!TryPushBack(m_folds, fold)) {
        m_foldOrder.RemoveAt(index);
        SetError(kErrorOutOfMemory);
        return false;
    }
    m_currentFold = index;
    return true;
}

bool CurlModel::UpdateFold(float level, float angle, float radius, float obliquity, float curveAngle,
                           float torsionComplement, uint8_t noArcLimit, uint8_t& changed)
{
    if (m_folds.empty()) {
        return AddFold(level, angle, radius, obliquity, curveAngle, torsionComplement, noArcLimit);
    }
    m_currentFold = std::min(m_currentFold, GetFoldCount() - 1);
    FoldSpec& f = *GetFold(m_currentFold);
    changed = 0;
    // A NaN differs even from itself, so storing one reports a change on each call.
    auto update = [&changed](auto& field, auto value) {
        if (field != value) {
            field = value;
            changed = 1;
        }
    };
    update(f.level, level);
    update(f.angle, angle);
    update(f.radius, radius);
    update(f.obliquity, obliquity);
    update(f.curveAngle, curveAngle);
    update(f.torsionComplement, torsionComplement);
    update(f.noArcLimit, noArcLimit);
    return true;
}

bool CurlModel::SetCurrentFold(uint32_t index)
{
    if (m_folds.empty()) {
        return false;
    }
    // An index past the end selects the last fold: 9 with three folds becomes 2.
    m_currentFold = std::min(index, GetFoldCount() - 1);
    return true;
}

void CurlModel::ClearFolds()
{
    m_folds.clear();
    m_foldOrder.Clear();
    m_currentFold = 0;
    ClearSegments();
}

void CurlModel::ClearSegments()
{
    m_segments.Clear();
}

// The point must lie on the outline, since whatever matches neither side nor the top counts as
// bottom. The sides are tested first, so a corner belongs to its left or right edge. The
// comparison is exact and needs coordinates already narrowed to float, as AddSegment passes them.
uint8_t CurlModel::EdgeOf(float x, float y, int32_t left, int32_t top, int32_t right)
{
    if (x == static_cast<float>(left)) {
        return kEdgeLeft;
    }
    if (x == static_cast<float>(right)) {
        return kEdgeRight;
    }
    if (y != static_cast<float>(top)) {
        return kEdgeBottom;
    }
    return kEdgeTop;
}

uint32_t CurlModel::MarchLimit() const
{
    const double perimeter = 2.0 * ((static_cast<double>(m_right) - m_left) + (static_cast<double>(m_bottom) - m_top));
    // A page of 800 by 600 with an arc step of 1 allows 8 * 2800 + 1024 = 23424 lines.
    return static_cast<uint32_t>(std::min(8.0 * perimeter / m_arcStep + 1024.0, 4000000.0));
}

// Compares a line with those of the folds that come earlier in the order, not with its own fold's
// lines. It is refused if it crosses one, or if the midpoints are less than one unit apart, which
// also catches nearly coincident lines that do not cross.
bool CurlModel::SegmentIsClear(const double p0[2], const double p1[2], uint32_t position) const
{
    const FoldMath::Point a0 = {p0[0], p0[1]};
    const FoldMath::Point a1 = {p1[0], p1[1]};
    for (uint32_t j = 0; j < position; ++j) {
        for (const FoldSpec& fold : m_folds) {
            if (fold.order != j) {
                continue;
            }
            // Folds march one after another, so a fold's segments are contiguous in the list. A
            // fold without segments has first above last and is passed over.
            for (uint32_t s = fold.firstSegment; s <= fold.lastSegment && s < m_segments.GetCount(); ++s) {
                const FoldSegment* seg = m_segments.At(s);
                FoldMath::Point hit;
                if (FoldMath::IntersectSegments(a0, a1, {seg->x0, seg->y0}, {seg->x1, seg->y1}, hit)) {
                    return false;
                }
                const double dx = (p0[0] + p1[0]) / 2 - (seg->x0 + static_cast<double>(seg->x1)) / 2;
                const double dy = (p0[1] + p1[1]) / 2 - (seg->y0 + static_cast<double>(seg->y1)) / 2;
                if (dx * dx + dy * dy < 1.0) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool CurlModel::AddSegment(const double p0[2], const double p1[2], double angle, uint32_t foldIndex, FoldSpec& fold)
{
    FoldSegment segment{};
    segment.x0 = static_cast<float>(p0[0]);
    segment.y0 = static_cast<float>(p0[1]);
    segment.x1 = static_cast<float>(p1[0]);
    segment.y1 = static_cast<float>(p1[1]);
    const uint8_t e0 = EdgeOf(segment.x0, segment.y0, m_left, m_top, m_right);
    const uint8_t e1 = EdgeOf(segment.x1, segment.y1, m_left, m_top, m_right);
    // The edge of P0 sits in the low four bits and that of P1 in the high four; BuildOutline
    // unpacks them the same way.
    segment.edges = static_cast<uint8_t>(e0 | (e1 << 4));
    segment.angle = static_cast<float>(angle);
    segment.node = -1;
    segment.fold = foldIndex;
    const int32_t index = m_segments.Append(segment);
    if (index < 0) {
        SetError(m_segments.GetError());
        return false;
    }
    // The range starts out as kNoSegment and 0, so the first segment sets both bounds.
    fold.firstSegment = std::min(fold.firstSegment, static_cast<uint32_t>(index));
    fold.lastSegment = std::max(fold.lastSegment, static_cast<uint32_t>(index));
    return true;
}

// Each round clips the current line to the page, works out how far the sheet turns there, moves
// both ends on, and only then stores the clipped line. The march ends at the angle limit, when the
// line leaves the page, when a step fails or vanishes, or at MarchLimit. A fold whose first line
// misses the page succeeds with no segments.
bool CurlModel::MarchFold(uint32_t position, uint32_t foldIndex, FoldSpec& fold)
{
    const double width = static_cast<double>(m_right) - m_left;
    const double height = static_cast<double>(m_bottom) - m_top;
    double direction = FoldMath::NormalizeDegrees(static_cast<double>(fold.angle) + 180.0);
    const double extent = FoldMath::PageExtent(direction, width, height, m_diagonalAngle);
    const FoldSetup s = SetUp(fold, extent, m_arcStep);

    const double alpha = DegreesToRadians(direction);
    // Signed distance of the first line from the page centre along the direction. With an extent
    // of 400, level 50 passes through the centre and level 75 lies 100 units from it.
    const double d =
        (std::max(100.0 / extent, std::min(static_cast<double>(fold.level), 100.0 - 100.0 / extent)) - 50.0) * extent /
        100.0;
    Line line;
    line.lx = m_centerX + d * std::cos(alpha);
    // Screen y grows downward, hence the minus before the sine. The second point is 100 units away
    // at a right angle to the direction.
    line.ly = m_centerY - d * std::sin(alpha);
    line.nx = line.lx + 100.0 * std::sin(alpha);
    line.ny = line.ly + 100.0 * std::cos(alpha);

    double s1 = 0.0;
    double s2 = 0.0;
    double turned = 0.0;
    const bool limited = fold.noArcLimit == 0;
    const uint32_t limit = MarchLimit();
    for (uint32_t step = 0; step < limit; ++step) {
        FoldMath::Point ends[2];
        if (!FoldMath::ClipLineToPage(m_left, m_top, m_right, m_bottom, {line.lx, line.ly}, {line.nx, line.ny}, ends)) {
            break;
        }
        FoldMath::Point p0 = ends[0];
        FoldMath::Point p1 = ends[1];
        FoldMath::OrderEndPoints(direction, p0, p1);

        FoldMath::SpiralChord chord1, chord2, turn;
        if (!FoldMath::SpiralStep(s.r1, s.slope, s.step1, s1, chord1) ||
            !FoldMath::SpiralStep(s.r2, s.slope, s.step2, s2, chord2)) {
            break;
        }
        if (!(chord1.chord > 0.0) && !(chord2.chord > 0.0)) {
            // A radius so large that the step vanishes in rounding: the line
            // would stay where it is for ever.
            break;
        }
        // The turning radius shrinks from the larger to the smaller over the
        // first depth + 1 units of arc.
        double arc = (s1 + s2) / 2.0;
        // With rMax = 60, rMin = 40 and a depth of 99, an arc of 50 gives a radius of 50. Past the
        // depth the radius keeps shrinking, to 20 at an arc of 200, until the floor of 0.5 holds.
        const double u = arc / (s.depth + 1.0);
        const double radius = std::max((1.0 - u) * s.rMax + u * s.rMin, 0.5);
        if (!FoldMath::SpiralStep(radius, s.slope, s.stepMax, arc, turn)) {
            break;
        }
        double phi = turn.angle;
        // Unwraps the angle so that the total turn does not run backward: with turned = 6.0 and
        // phi = 0.1, one full turn is added and phi becomes about 6.383. The loop makes up for
        // rounding in the division.
        if (phi < turned) {
            phi += 2.0 * kPi * std::ceil((turned - phi) / (2.0 * kPi));
            while (phi < turned) {
                phi += 2.0 * kPi;
            }
        }
        double delta = phi - turned;
        turned = phi;
        const bool reached = limited && turned >= s.limit;
        // Shortens the last turn to end exactly on the limit: with a limit of 1.57 and 1.50 turned
        // so far, a phi of 1.62 gives a delta of 0.07 instead of 0.12.
        if (reached) {
            delta = s.limit - (turned - delta);
        }

        // The ends move by their own chords at a right angle to the line, against the direction,
        // so unequal chords also swing the line round. From here on `line` is the next line, while
        // p0 and p1 are still the current one.
        const double psi = std::atan2(p1.x - p0.x, p1.y - p0.y);
        line.lx = p0.x - chord1.chord * std::cos(psi);
        line.ly = p0.y + chord1.chord * std::sin(psi);
        line.nx = p1.x - chord2.chord * std::cos(psi);
        line.ny = p1.y + chord2.chord * std::sin(psi);

        const double a0[2] = {p0.x, p0.y};
        const double a1[2] = {p1.x, p1.y};
        // A line that is not clear is left out, but the march goes on past it.
        if (SegmentIsClear(a0, a1, position) && !AddSegment(a0, a1, s.up ? delta : -delta, foldIndex, fold)) {
            return false;
        }
        if (reached) {
            break;
        }
        // The next OrderEndPoints call needs the heading of the line just handled; atan2 can be
        // negative, so it is brought back to 0..360.
        direction = RadiansToDegrees(psi);
        if (direction < 0.0) {
            direction += 360.0;
        }
        const bool beyond = (line.ly > m_bottom && line.ny > m_bottom) || (line.ly < m_top && line.ny < m_top) ||
                            (line.lx > m_right && line.nx > m_right) || (line.lx < m_left && line.nx < m_left);
        if (beyond) {
            break;
        }
    }
    return true;
}

// Cuts one region into a fan around its first corner: five corners give three triangles, (0,1,2),
// (0,2,3) and (0,3,4). `triangles` counts those in use, while GetTriangleCount is the room, which
// grows by 100 when used up. A region that cannot be traced fails without an error code.
bool CurlModel::AddRegion(const BoundaryRing& ring, int32_t start, bool forward, uint32_t& triangles)
{
    int32_t region[BoundaryRing::kMaxRegion];
    uint32_t count = 0;
    if (!ring.TraceRegion(start, forward, region, count)) {
        return false;
    }
    for (uint32_t i = 1; i + 1 < count; ++i) {
        if (triangles == GetTriangleCount() && !Allocate(GetVertexCount(), triangles + 100)) {
            return false;
        }
        MeshTriangle* t = GetTriangle(triangles++);
        t->vertex[0] = ring.Node(region[0]).vertex;
        t->vertex[1] = ring.Node(region[i]).vertex;
        t->vertex[2] = ring.Node(region[i + 1]).vertex;
        t->winding = forward ? 7 : 6;
    }
    return true;
}

bool CurlModel::BuildOutline(BoundaryRing& ring)
{
    const uint32_t segments = m_segments.GetCount();
    const float left = static_cast<float>(m_left);
    const float top = static_cast<float>(m_top);
    const float right = static_cast<float>(m_right);
    const float bottom = static_cast<float>(m_bottom);
    if (!ring.Create(segments, left, top, right, bottom)) {
        SetError(ring.GetError());
        return false;
    }
    // Whenever a mesh buffer cannot grow the build stops and fails at once:
    // nothing is written past a buffer, and the caller gets no half mesh
    // reported as success.
    const uint64_t vertices = 2 * (static_cast<uint64_t>(segments) + 2);
    // For n lines that do not cross there are n + 1 regions with 4n + 4 corners in all, hence 2n +
    // 2 triangles: 8 for three lines, where the room is 26.
    const uint64_t capacity = 2 * static_cast<uint64_t>(segments) + 20;
    if (capacity > UINT32_MAX || !Allocate(static_cast<uint32_t>(vertices), static_cast<uint32_t>(capacity))) {
        if (!HasError()) {
            SetError(kErrorOutOfMemory);
        }
        return false;
    }
    const float cornerX[4] = {left, right, right, left};
    const float cornerY[4] = {top, top, bottom, bottom};
    for (uint32_t i = 0; i < 4; ++i) {
        *GetVertex(i) = {cornerX[i], cornerY[i], 0.0f};
    }
    int32_t lastP0 = BoundaryRing::kTopLeft;
    int32_t lastP1 = BoundaryRing::kTopLeft;
    for (uint32_t i = 0; i < segments; ++i) {
        FoldSegment* seg = m_segments.At(i);
        const int32_t v0 = static_cast<int32_t>(4 + 2 * i);
        *GetVertex(v0) = {seg->x0, seg->y0, 0.0f};
        *GetVertex(v0 + 1) = {seg->x1, seg->y1, 0.0f};
        // A line's far side lies behind its P0 and ahead of its P1, so the
        // next line's ends are looked for in those directions.
        const int32_t n0 = ring.Insert(seg->edges & 0x0F, seg->x0, seg->y0, v0, lastP0, true);
        const int32_t n1 = n0 < 0 ? -1 : ring.Insert(seg->edges >> 4, seg->x1, seg->y1, v0 + 1, lastP1, false);
        if (n1 < 0) {
            SetError(kErrorBadArgument);
            return false;
        }
        ring.Pair(n0, n1);
        // P1 is reached through the partner, so the P0 node is enough for FoldDeformer to find
        // both ends.
        seg->node = n0;
        lastP0 = n0;
        lastP1 = n1;
    }

    uint32_t triangles = 0;
    // Walks backward from the top-left corner and opens one region at the end of a line met first;
    // marking both ends keeps the other end from opening a second. The marks overwrite the edges
    // that Insert works with, so all insertions must be done by now. The region holding the
    // top-left corner is left for the forward trace below.
    for (int32_t node = ring.Node(BoundaryRing::kTopLeft).previous; node != BoundaryRing::kTopLeft;
         node = ring.Node(node).previous) {
        BoundaryNode& n = ring.Node(node);
        if (n.partner < 0 || n.edge == BoundaryRing::kVisited) {
            continue;
        }
        n.edge = BoundaryRing::kVisited;
        ring.Node(n.partner).edge = BoundaryRing::kVisited;
        if (!AddRegion(ring, node, false, triangles)) {
            return false;
        }
    }
    if (!AddRegion(ring, BoundaryRing::kTopLeft, true, triangles)) {
        return false;
    }
    // Cuts the triangle room down to what was used, and freezes the texture coordinates while the
    // vertices still hold flat page positions.
    return Allocate(GetVertexCount(), triangles) && FreezeTexCoords();
}

bool CurlModel::Deform(const BoundaryRing& ring)
{
    FoldDeformer deformer;
    if (!deformer.Load(*this)) {
        SetError(deformer.GetError());
        return false;
    }
    for (const FoldSpec& fold : m_folds) {
        if (fold.firstSegment > fold.lastSegment) {
            continue;
        }
        // A false result without an error means the far sides do not nest and nothing has moved,
        // so the slower method can start from the same positions. With an error the build fails
        // before Store, and the mesh keeps its flat positions.
        if (!m_composed || !deformer.RotateNested(ring, m_segments, fold.firstSegment, fold.lastSegment)) {
            if (deformer.HasError()) {
                SetError(deformer.GetError());
                return false;
            }
            deformer.RotateSequential(ring, m_segments, fold.firstSegment, fold.lastSegment);
        }
    }
    deformer.Store(*this);
    return true;
}

bool CurlModel::BuildMesh()
{
    ClearError();
    const uint32_t folds = GetFoldCount();
    if (folds == 0) {
        return true;
    }
    if (static_cast<int64_t>(m_right) - m_left <= 0 || static_cast<int64_t>(m_bottom) - m_top <= 0) {
        SetError(kErrorBadArgument);
        return false;
    }
    for (const FoldSpec& fold : m_folds) {
        if (!FoldIsFinite(fold)) {
            SetError(kErrorBadArgument);
            return false;
        }
    }
    ClearSegments();
    // An empty range has first above last. Stale ranges would point into the list just cleared.
    for (FoldSpec& fold : m_folds) {
        fold.firstSegment = kNoSegment;
        fold.lastSegment = 0;
    }
    for (uint32_t i = 0; i < folds; ++i) {
        uint32_t index = 0;
        FoldSpec* fold = m_foldOrder.TryGetAt(i, index) ? GetFold(index) : nullptr;
        if (fold == nullptr) {
            SetError(kErrorBadArgument);
            return false;
        }
        if (!MarchFold(i, index, *fold)) {
            return false;
        }
    }
    BoundaryRing ring;
    if (!BuildOutline(ring)) {
        return false;
    }
    const bool deformed = Deform(ring);
    // The node indexes belong to the local ring, which ends with this call, so they are dropped
    // whether or not the turning succeeded.
    for (uint32_t i = 0; i < m_segments.GetCount(); ++i) {
        m_segments.At(i)->node = -1;
    }
    return deformed;
}
