#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "curl-plugin/engine/CurlModel.h"
#include "framework/base/MemoryBuffer.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

struct Fold {
    float level = 25;
    float angle = 330;
    float radius = 35;
    float obliquity = 0;
    float curveAngle = 10;
    float torsionComplement = 90;
    uint8_t noArcLimit = 1;
};

bool Build(CurlModel& model, int32_t w, int32_t h, const Fold& f)
{
    model.SetPageRect(0, 0, w, h);
    return model.AddFold(f.level, f.angle, f.radius, f.obliquity, f.curveAngle, f.torsionComplement, f.noArcLimit) &&
           model.BuildMesh();
}

Fold FoldMode(float angle, float foldAngle, float level = 25)
{
    Fold f;
    f.level = level;
    f.angle = angle;
    f.radius = 0;
    f.curveAngle = foldAngle;
    f.noArcLimit = 0;
    return f;
}

double Distance3(const MeshVertex& a, const MeshVertex& b)
{
    return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                     double(a.z - b.z) * (a.z - b.z));
}

double Distance2(const TexCoord& a, const TexCoord& b)
{
    return std::hypot(double(a.u) - b.u, double(a.v) - b.v);
}

double Area3(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c)
{
    const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// What every mesh of the model keeps: the regions tile the page, every strip
// moves rigidly (each edge keeps its page length), so the sheet keeps the
// page's area, and the undeformed page faces the viewer everywhere.
void ExpectSheetInvariants(const CurlModel& model, double w, double h)
{
    ASSERT_EQ(model.GetVertexCount(), 2 * model.GetSegmentCount() + 4);
    double area3 = 0, area2 = 0;
    for (uint32_t i = 0; i < model.GetTriangleCount(); ++i) {
        const MeshTriangle* t = model.GetTriangle(i);
        const MeshVertex* p[3];
        const TexCoord* q[3];
        MeshVertex flat[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = model.GetVertex(uint32_t(t->vertex[k]));
            q[k] = model.GetTexCoord(uint32_t(t->vertex[k]));
            ASSERT_NE(p[k], nullptr);
            ASSERT_TRUE(std::isfinite(p[k]->x) && std::isfinite(p[k]->y) && std::isfinite(p[k]->z));
            flat[k] = {q[k]->u, q[k]->v, 0};
        }
        for (int k = 0; k < 3; ++k) {
            ASSERT_NEAR(Distance3(*p[k], *p[(k + 1) % 3]), Distance2(*q[k], *q[(k + 1) % 3]), 2e-3 * (1 + w / 1000))
                << "triangle " << i;
        }
        area3 += Area3(*p[0], *p[1], *p[2]);
        const double a2 = Area3(flat[0], flat[1], flat[2]);
        area2 += a2;
        if (a2 > 1e-3) {
            EXPECT_GT(PageMesh::FaceNormal(flat[0], flat[1], flat[2], t->winding).z, 0.0f) << "triangle " << i;
        }
    }
    EXPECT_NEAR(area2, w * h, 1e-6 * w * h);
    EXPECT_NEAR(area3, w * h, 1e-4 * w * h);
}

TEST(CurlModel, SheetInvariantsHoldInEveryMode)
{
    std::vector<Fold> folds;
    folds.push_back(Fold{});
    for (float angle : {0.0f, 45.0f, 90.0f, 135.0f, 200.0f, 269.5f}) {
        Fold f;
        f.angle = angle;
        folds.push_back(f);
    }
    for (float obliquity : {100.0f, -100.0f, 40.0f}) {
        Fold f;
        f.obliquity = obliquity;
        folds.push_back(f);
    }
    Fold down;
    down.curveAngle = -10;
    folds.push_back(down);
    Fold tight;
    tight.torsionComplement = 0;
    tight.radius = 5;
    folds.push_back(tight);
    Fold limited;
    limited.noArcLimit = 0;
    limited.curveAngle = 120;
    folds.push_back(limited);
    for (float foldAngle : {45.0f, 180.0f, -90.0f}) {
        folds.push_back(FoldMode(300, foldAngle));
    }
    for (const Fold& f : folds) {
        SCOPED_TRACE(testing::Message() << f.angle << " " << f.radius << " " << f.obliquity << " " << f.curveAngle);
        CurlModel model;
        ASSERT_TRUE(Build(model, 300, 200, f));
        ASSERT_GT(model.GetSegmentCount(), 0u);
        ExpectSheetInvariants(model, 300, 200);
        double minZ = 0, maxZ = 0;
        for (uint32_t i = 0; i < model.GetVertexCount(); ++i) {
            minZ = std::min<double>(minZ, model.GetVertex(i)->z);
            maxZ = std::max<double>(maxZ, model.GetVertex(i)->z);
        }
        // Upward turns come towards the viewer (negative z), downward away.
        if (f.curveAngle > 0) {
            EXPECT_LT(minZ, -1.0);
            EXPECT_EQ(maxZ, 0.0);
        } else {
            EXPECT_GT(maxZ, 1.0);
            EXPECT_EQ(minZ, 0.0);
        }
    }
}

TEST(CurlModel, AngleDecidesWhichCornersTurn)
{
    struct Case {
        float angle;
        float level;
        bool moved[4];  // top-left, top-right, bottom-right, bottom-left
    };
    const Case cases[] = {
        {0, 25, {false, true, true, false}},    {330, 25, {false, false, true, false}},
        {90, 30, {true, true, false, false}},   {180, 25, {true, false, false, true}},
        {135, 25, {true, false, false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        CurlModel model;
        Fold f;
        f.angle = k.angle;
        f.level = k.level;
        ASSERT_TRUE(Build(model, 400, 300, f));
        for (uint32_t c = 0; c < 4; ++c) {
            const MeshVertex* v = model.GetVertex(c);
            const TexCoord* t = model.GetTexCoord(c);
            const bool moved = v->x != t->u || v->y != t->v || v->z != 0.0f;
            EXPECT_EQ(moved, k.moved[c]) << "corner " << c;
        }
    }
}

// Radius of the circle through three points.
double Circumradius(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c)
{
    const double ab = Distance3(a, b), bc = Distance3(b, c), ca = Distance3(c, a);
    return ab * bc * ca / (4.0 * Area3(a, b, c));
}

TEST(CurlModel, CurlWrapsACylinderOrACone)
{
    // Torsion 0 and no obliquity: a circle of radius 10 % of the 400-unit
    // extent, so every line end lies on a cylinder of radius 40.
    CurlModel model;
    Fold f;
    f.angle = 0;
    f.level = 50;
    f.radius = 10;
    f.torsionComplement = 100;
    ASSERT_TRUE(Build(model, 400, 200, f));
    ASSERT_GT(model.GetSegmentCount(), 60u);
    for (uint32_t i = 1; i + 2 < 60; ++i) {
        const double r =
            Circumradius(*model.GetVertex(4 + 2 * i), *model.GetVertex(6 + 2 * i), *model.GetVertex(8 + 2 * i));
        EXPECT_NEAR(r, 40.0, 0.4) << "segment " << i;
    }
    // Obliquity 50: the two ends of the first lines roll on radii in the
    // ratio 20 : 40.
    CurlModel cone;
    f.obliquity = 50;
    ASSERT_TRUE(Build(cone, 400, 200, f));
    for (uint32_t i = 1; i < 8; ++i) {
        const uint32_t p0 = 4 + 2 * i, p1 = p0 + 1;
        const double r0 = Circumradius(*cone.GetVertex(p0), *cone.GetVertex(p0 + 2), *cone.GetVertex(p0 + 4));
        const double r1 = Circumradius(*cone.GetVertex(p1), *cone.GetVertex(p1 + 2), *cone.GetVertex(p1 + 4));
        EXPECT_NEAR(std::min(r0, r1) / std::max(r0, r1), 0.5, 0.02) << "segment " << i;
    }
}

TEST(CurlModel, FoldOf180MirrorsTheTurnedPartFlat)
{
    CurlModel model;
    ASSERT_TRUE(Build(model, 300, 200, FoldMode(30, 180, 30)));
    ASSERT_EQ(model.GetSegmentCount(), 3u);
    // The crease is a few units wide; beyond it every vertex is the mirror
    // image of its page position across one line parallel to the fold line.
    const FoldSegment* first = model.GetSegment(0);
    const double lx = first->x1 - first->x0, ly = first->y1 - first->y0, len = std::hypot(lx, ly);
    const double nx = -ly / len, ny = lx / len;  // across the fold line
    std::vector<double> offsets;
    double plane = 0;
    for (uint32_t i = 0; i < model.GetVertexCount(); ++i) {
        const MeshVertex* v = model.GetVertex(i);
        const TexCoord* t = model.GetTexCoord(i);
        const double dx = v->x - t->u, dy = v->y - t->v;
        if (std::hypot(dx, dy) < 5) {
            continue;
        }
        EXPECT_NEAR(dx * ny - dy * nx, 0.0, 1e-3) << i;  // moved straight across the line
        offsets.push_back(((v->x + t->u) * nx + (v->y + t->v) * ny) / 2);
        plane = v->z;
    }
    ASSERT_GE(offsets.size(), 1u);
    for (uint32_t i = 0; i < model.GetVertexCount(); ++i) {
        const MeshVertex* v = model.GetVertex(i);
        const TexCoord* t = model.GetTexCoord(i);
        if (std::hypot(v->x - t->u, v->y - t->v) >= 5) {
            EXPECT_NEAR(v->z, plane, 1e-3);
            EXPECT_NEAR(((v->x + t->u) * nx + (v->y + t->v) * ny) / 2, offsets[0], 1e-3);
        }
    }
    EXPECT_LT(plane, 0.0);  // in front of the page
    for (uint32_t i = 0; i < model.GetTriangleCount(); ++i) {
        const MeshNormal n = model.TriangleNormal(i);
        EXPECT_TRUE(std::fabs(std::fabs(n.z) - 1.0f) < 1e-4f || std::fabs(n.z) < 0.999f);
    }
}

TEST(CurlModel, FoldModeAngles)
{
    struct Case {
        float foldAngle;
        std::vector<double> degrees;
    };
    // Radius 0 is radius 1 on a circle: the first line already turns 83.6.
    const Case cases[] = {
        {60, {60}}, {83, {83}}, {180, {83.59, 54.94, 41.48}}, {-180, {-83.59, -54.94, -41.48}}, {0, {0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.foldAngle);
        CurlModel model;
        ASSERT_TRUE(Build(model, 200, 100, FoldMode(0, k.foldAngle)));
        ASSERT_EQ(model.GetSegmentCount(), k.degrees.size());
        double total = 0;
        for (uint32_t i = 0; i < model.GetSegmentCount(); ++i) {
            EXPECT_NEAR(model.GetSegment(i)->angle / kDegree, k.degrees[i], 0.01);
            total += model.GetSegment(i)->angle;
        }
        EXPECT_NEAR(total / kDegree, k.foldAngle, 1e-4);
    }
    // Fold angle 0 leaves the page flat.
    CurlModel flat;
    ASSERT_TRUE(Build(flat, 200, 100, FoldMode(0, 0)));
    for (uint32_t i = 0; i < flat.GetVertexCount(); ++i) {
        EXPECT_EQ(flat.GetVertex(i)->z, 0.0f);
        EXPECT_EQ(flat.GetVertex(i)->x, flat.GetTexCoord(i)->u);
    }
}

TEST(CurlModel, FirstLinePlacement)
{
    struct Case {
        float level;
        float obliquity;
        float x;  // where the first line of a turn to the right crosses
    };
    const Case cases[] = {
        {25, 0, 150}, {0, 0, 199},  // at least one unit inside
        {100, 0, 1},  {-50, 0, 199}, {1e30f, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        CurlModel model;
        Fold f;
        f.angle = 0;
        f.level = k.level;
        ASSERT_TRUE(Build(model, 200, 100, f));
        ASSERT_GT(model.GetSegmentCount(), 0u);
        EXPECT_NEAR(model.GetSegment(0)->x0, k.x, 1e-3);
        EXPECT_NEAR(model.GetSegment(0)->x1, k.x, 1e-3);
    }
    // Obliquity 100 is 99.9: the smaller radius is 0.1 % of the larger.
    CurlModel a, b;
    Fold f;
    f.obliquity = 100;
    ASSERT_TRUE(Build(a, 200, 100, f));
    f.obliquity = 99.9f;
    ASSERT_TRUE(Build(b, 200, 100, f));
    ASSERT_EQ(a.GetSegmentCount(), b.GetSegmentCount());
    for (uint32_t i = 0; i < a.GetVertexCount(); ++i) {
        EXPECT_NEAR(a.GetVertex(i)->z, b.GetVertex(i)->z, 1e-4);
    }
}

TEST(CurlModel, CurlRunsUntilItLeavesThePage)
{
    // The default curl over a 200 x 100 page: 57 lines turning about 44
    // degrees, the last about one unit from the edge it curls towards.
    CurlModel model;
    ASSERT_TRUE(Build(model, 200, 100, Fold{}));
    EXPECT_EQ(model.GetSegmentCount(), 57u);
    double total = 0;
    for (uint32_t i = 0; i < model.GetSegmentCount(); ++i) {
        total += model.GetSegment(i)->angle;
    }
    EXPECT_NEAR(total / kDegree, 43.66, 0.01);
    CurlModel right;
    Fold f;
    f.angle = 0;
    ASSERT_TRUE(Build(right, 200, 100, f));
    const FoldSegment* last = right.GetSegment(right.GetSegmentCount() - 1);
    EXPECT_GT(last->x0, 198.0f);
    // With a limited arc it stops at the curve angle.
    f.noArcLimit = 0;
    f.curveAngle = 30;
    ASSERT_TRUE(Build(right, 200, 100, f));
    total = 0;
    for (uint32_t i = 0; i < right.GetSegmentCount(); ++i) {
        total += right.GetSegment(i)->angle;
    }
    EXPECT_NEAR(total / kDegree, 30.0, 1e-4);
    EXPECT_LT(right.GetSegment(right.GetSegmentCount() - 1)->x0, 198.0f);
}

TEST(CurlModel, LineThroughACornerKeepsTheOutlineWhole)
{
    // Angle 315, level 50 on a square: the first line runs from the top-right
    // to the bottom-left corner.
    CurlModel model;
    ASSERT_TRUE(Build(model, 100, 100, FoldMode(315, 180, 50)));
    const FoldSegment* s = model.GetSegment(0);
    EXPECT_NEAR(std::min(s->x0, s->x1), 0.0, 1e-3);
    EXPECT_NEAR(std::max(s->x0, s->x1), 100.0, 1e-3);
    EXPECT_NEAR(std::hypot(s->x1 - s->x0, s->y1 - s->y0), 100 * std::sqrt(2.0), 1e-3);
    ExpectSheetInvariants(model, 100, 100);
}

TEST(CurlModel, ValuesFromDamagedSettings)
{
    // Non-finite values are refused and the mesh stays as it was.
    const float bad[] = {NAN, INFINITY, -INFINITY};
    for (int field = 0; field < 6; ++field) {
        for (float value : bad) {
            CurlModel model;
            ASSERT_TRUE(Build(model, 50, 40, Fold{}));
            const uint32_t triangles = model.GetTriangleCount();
            FoldSpec* f = model.GetFold(0);
            float* fields[6] = {&f->level, &f->angle, &f->radius, &f->obliquity, &f->curveAngle, &f->torsionComplement};
            *fields[field] = value;
            EXPECT_FALSE(model.BuildMesh()) << field;
            EXPECT_EQ(model.GetError(), kErrorBadArgument);
            EXPECT_EQ(model.GetTriangleCount(), triangles);
        }
    }
    // Huge finite values end, and an angle is taken modulo 360.
    const Fold huge[] = {
        {1e30f, 1e30f, 1e30f, 1e30f, 1e30f, 1e30f, 1},
        {-1e30f, -1e30f, -1e30f, -1e30f, -1e30f, -1e30f, 0},
        {25, 330, 35, 100, 10, -1e30f, 1},
        {25, -3e38f, 1e-30f, -1e30f, 1e30f, 1e30f, 0},
    };
    for (const Fold& f : huge) {
        CurlModel model;
        ASSERT_TRUE(Build(model, 400, 300, f));
        EXPECT_LE(model.GetSegmentCount(), model.MarchLimit());
        ExpectSheetInvariants(model, 400, 300);
    }
    CurlModel a, b;
    Fold f;
    ASSERT_TRUE(Build(a, 200, 100, f));
    f.angle = 330 + 360 * 5;
    ASSERT_TRUE(Build(b, 200, 100, f));
    ASSERT_EQ(a.GetSegmentCount(), b.GetSegmentCount());
    for (uint32_t i = 0; i < a.GetVertexCount(); ++i) {
        EXPECT_EQ(a.GetVertex(i)->z, b.GetVertex(i)->z);
    }
}

TEST(CurlModel, PageWithoutSegmentsIsTwoTriangles)
{
    // A radius so large that the first step vanishes leaves the page flat.
    CurlModel model;
    Fold f;
    f.radius = 1e30f;
    ASSERT_TRUE(Build(model, 60, 40, f));
    EXPECT_EQ(model.GetSegmentCount(), 0u);
    ASSERT_EQ(model.GetTriangleCount(), 2u);
    ASSERT_EQ(model.GetVertexCount(), 4u);
    const int32_t expected[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(model.GetTriangle(i)->winding, 7);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(model.GetTriangle(i)->vertex[k], expected[i][k]);
        }
        EXPECT_EQ(model.TriangleNormal(i).z, 1.0f);
    }
    EXPECT_EQ(model.GetVertex(2)->x, 60.0f);
    EXPECT_EQ(model.GetTexCoord(2)->v, 40.0f);
}

TEST(CurlModel, EmptyPageAndNoFold)
{
    CurlModel model;
    EXPECT_TRUE(model.BuildMesh());  // no fold: nothing to do
    EXPECT_EQ(model.GetTriangleCount(), 0u);
    model.SetPageRect(10, 10, 10, 50);
    ASSERT_TRUE(model.AddFold(25, 330, 35, 0, 10, 90, 1));
    EXPECT_FALSE(model.BuildMesh());
    EXPECT_EQ(model.GetError(), kErrorBadArgument);
}

TEST(CurlModel, FoldListEditing)
{
    CurlModel model;
    model.SetPageRect(0, 0, 100, 100);
    EXPECT_FALSE(model.SetCurrentFold(0));
    uint8_t changed = 7;
    ASSERT_TRUE(model.UpdateFold(25, 330, 35, 0, 10, 90, 1, changed));  // adds the first fold
    EXPECT_EQ(changed, 7);
    EXPECT_EQ(model.GetFoldCount(), 1u);
    ASSERT_TRUE(model.UpdateFold(25, 330, 35, 0, 10, 90, 1, changed));
    EXPECT_EQ(changed, 0);
    ASSERT_TRUE(model.UpdateFold(25, 331, 35, 0, 10, 90, 1, changed));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(model.GetFold(0)->angle, 331.0f);

    ASSERT_TRUE(model.AddFold(20, 150, 35, 0, 10, 90, 1));
    EXPECT_EQ(model.GetCurrentFold(), 1u);
    EXPECT_EQ(model.GetFold(1)->order, 1u);
    EXPECT_TRUE(model.SetCurrentFold(9));
    EXPECT_EQ(model.GetCurrentFold(), 1u);
    ASSERT_TRUE(model.SetCurrentFold(0));
    ASSERT_TRUE(model.UpdateFold(30, 331, 35, 0, 10, 90, 1, changed));
    EXPECT_EQ(model.GetFold(0)->level, 30.0f);
    EXPECT_EQ(model.GetFold(1)->level, 20.0f);

    // Two folds at opposite corners: each turns its own corner.
    ASSERT_TRUE(model.BuildMesh());
    const FoldSpec* a = model.GetFold(0);
    const FoldSpec* b = model.GetFold(1);
    EXPECT_LE(a->firstSegment, a->lastSegment);
    EXPECT_EQ(b->firstSegment, a->lastSegment + 1);
    ExpectSheetInvariants(model, 100, 100);

    model.SetPageRect(0, 0, 50, 50);
    EXPECT_EQ(model.GetFoldCount(), 0u);
    EXPECT_EQ(model.GetSegmentCount(), 0u);
}

TEST(CurlModel, SecondFoldSkipsLinesThatCrossTheFirst)
{
    // Both folds turn the same corner; the second fold's lines cross or
    // crowd the first fold's and are skipped, so the second adds none.
    CurlModel model;
    model.SetPageRect(0, 0, 100, 100);
    ASSERT_TRUE(model.AddFold(25, 330, 35, 0, 10, 90, 1));
    ASSERT_TRUE(model.AddFold(25, 330, 35, 0, 10, 90, 1));
    ASSERT_TRUE(model.BuildMesh());
    EXPECT_GT(model.GetFold(1)->firstSegment, model.GetFold(1)->lastSegment);
    ExpectSheetInvariants(model, 100, 100);
}

TEST(CurlModel, OneAndManyPassDeformationAgree)
{
    const Fold folds[] = {Fold{}, FoldMode(120, 180), [] {
                              Fold f;
                              f.obliquity = -70;
                              f.angle = 200;
                              return f;
                          }()};
    for (const Fold& f : folds) {
        CurlModel composed, stepwise;
        stepwise.SetComposedDeformation(false);
        ASSERT_TRUE(Build(composed, 1200, 900, f));
        ASSERT_TRUE(Build(stepwise, 1200, 900, f));
        ASSERT_EQ(composed.GetVertexCount(), stepwise.GetVertexCount());
        for (uint32_t i = 0; i < composed.GetVertexCount(); ++i) {
            EXPECT_NEAR(Distance3(*composed.GetVertex(i), *stepwise.GetVertex(i)), 0.0, 1e-3) << i;
        }
    }
}

TEST(CurlModel, OutOfMemoryStopsTheBuildCleanly)
{
    // Fail each allocation of the build in turn: every one ends in failure
    // with kErrorOutOfMemory and nothing written past a buffer; once all
    // succeed the mesh is whole.
    for (uint32_t skip = 0;; ++skip) {
        CurlModel model;
        model.SetPageRect(0, 0, 300, 200);
        ASSERT_TRUE(model.AddFold(25, 330, 35, 0, 10, 90, 1));
        MemoryBuffer::FailAllocations(1, skip);
        const bool built = model.BuildMesh();
        MemoryBuffer::FailAllocations(0);
        if (built) {
            ExpectSheetInvariants(model, 300, 200);
            EXPECT_GT(skip, 3u);
            break;
        }
        EXPECT_EQ(model.GetError(), kErrorOutOfMemory) << skip;
        ASSERT_LT(skip, 200u);
    }
    CurlModel model;
    model.SetPageRect(0, 0, 300, 200);
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(model.AddFold(25, 330, 35, 0, 10, 90, 1));
    MemoryBuffer::FailAllocations(0);
    EXPECT_EQ(model.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(model.GetFoldCount(), 0u);
}

}  // namespace

namespace {

TEST(CurlModel, FourCornerFoldsLeaveAnOctagon)
{
    // One fold line at each corner: the middle region has the eight line
    // ends, the most a region may have.
    CurlModel model;
    model.SetPageRect(0, 0, 200, 200);
    for (float angle : {45.0f, 135.0f, 225.0f, 315.0f}) {
        ASSERT_TRUE(model.AddFold(10, angle, 0, 0, 20, 90, 0));
    }
    ASSERT_TRUE(model.BuildMesh());
    EXPECT_EQ(model.GetSegmentCount(), 4u);
    // Four corner triangles and six triangles of the octagon's fan.
    EXPECT_EQ(model.GetTriangleCount(), 10u);
    ExpectSheetInvariants(model, 200, 200);
}

}  // namespace
