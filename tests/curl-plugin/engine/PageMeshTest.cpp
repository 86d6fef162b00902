#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "curl-plugin/engine/PageMesh.h"
#include "framework/base/MemoryBuffer.h"

namespace {

TEST(PageMesh, AllocateKeepsRecordsAndFreezeCopiesPositions)
{
    PageMesh mesh;
    ASSERT_TRUE(mesh.Allocate(2, 1));
    *mesh.GetVertex(1) = {3, 4, 5};
    *mesh.GetTriangle(0) = {{0, 1, 0}, 6};
    ASSERT_TRUE(mesh.Allocate(3, 2));
    EXPECT_EQ(mesh.GetVertex(1)->y, 4.0f);
    EXPECT_EQ(mesh.GetTriangle(0)->winding, 6);
    EXPECT_EQ(mesh.GetVertex(2)->x, 0.0f);  // new records are zero
    EXPECT_EQ(mesh.GetTriangle(1)->vertex[2], 0);
    EXPECT_EQ(mesh.GetVertex(3), nullptr);
    EXPECT_EQ(mesh.GetTriangle(2), nullptr);
    EXPECT_EQ(mesh.GetTexCoord(0), nullptr);
    ASSERT_TRUE(mesh.FreezeTexCoords());
    EXPECT_EQ(mesh.GetTexCoord(1)->u, 3.0f);
    EXPECT_EQ(mesh.GetTexCoord(1)->v, 4.0f);

    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(mesh.Allocate(50, 50));
    MemoryBuffer::FailAllocations(0);
    EXPECT_EQ(mesh.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(mesh.GetVertexCount(), 3u);
    EXPECT_EQ(mesh.GetVertex(1)->z, 5.0f);
}

TEST(PageMesh, BoundsAndTranslate)
{
    PageMesh mesh;
    double minX, minY, maxX, maxY;
    mesh.GetBounds(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, -10000000000.0);
    EXPECT_EQ(maxY, -10000000000.0);
    ASSERT_TRUE(FlatPage(mesh, 4, 2, 1, 1));
    mesh.Translate(-2, 0.5f, 3);
    mesh.GetBounds(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, -1.0);
    EXPECT_EQ(minY, 1.5);
    EXPECT_EQ(maxX, 3.0);
    EXPECT_EQ(maxY, 3.5);
    EXPECT_EQ(mesh.GetVertex(0)->z, 3.0f);
    EXPECT_EQ(mesh.GetTexCoord(2)->u, 4.0f);  // texture coordinates stay
}

TEST(PageMesh, PlaceWithinPushesBackFromOneSideOnly)
{
    struct Case {
        float x, w;  // page left and width before placing, y 0 height 10
        float dx, dy;
        float outX, outY;  // reported offset
        float left;  // page left afterwards
    };
    // Box 3..97 both ways.
    const Case cases[] = {
        {0, 50, 10, 20, 10, 20, 10},  // inside: no shift
        {0, 50, -10, 20, 3, 20, 3},  // out on the left: pushed right
        {0, 50, 60, 20, 47, 20, 47},  // out on the right: pushed left
        // Out on both sides: nothing is shifted, and the outputs still say
        // where the page was put.
        {0, 120, -10, 20, -10, 20, -10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dx);
        PageMesh mesh;
        ASSERT_TRUE(FlatPage(mesh, k.w, 10, k.x, 0));
        float outX = -1, outY = -1;
        mesh.PlaceWithin(k.dx, k.dy, 3, 3, 97, 97, &outX, &outY);
        EXPECT_EQ(outX, k.outX);
        EXPECT_EQ(outY, k.outY);
        EXPECT_EQ(mesh.GetVertex(0)->x, k.left);
        EXPECT_EQ(mesh.GetVertex(0)->y, k.outY);
    }
    // A vertical shift happens together with a horizontal one.
    PageMesh mesh;
    ASSERT_TRUE(FlatPage(mesh, 10, 10));
    float outX, outY;
    mesh.PlaceWithin(-5, 95, 3, 3, 97, 97, &outX, &outY);
    EXPECT_EQ(outX, 3.0f);
    EXPECT_EQ(outY, 87.0f);
}

TEST(PageMesh, FaceNormalByWindingAndNeverNaN)
{
    const MeshVertex a = {0, 0, 0}, b = {2, 0, 0}, c = {2, 3, 0};
    struct Case {
        uint8_t winding;
        float z;
    };
    // Bit 2 and bit 1 flip one operand each, bit 0 the order of the cross
    // product: 7 and 6 (and 0, 1) on the same corners point opposite ways.
    const Case cases[] = {{7, 1}, {6, -1}, {5, -1}, {4, 1}, {3, -1}, {2, 1}, {1, 1}, {0, -1}};
    for (const Case& k : cases) {
        const MeshNormal n = PageMesh::FaceNormal(a, b, c, k.winding);
        EXPECT_FLOAT_EQ(n.z, k.z) << int(k.winding);
        EXPECT_FLOAT_EQ(n.x, 0.0f);
    }
    const MeshVertex tilted = {0, 3, 4};
    const MeshNormal n = PageMesh::FaceNormal(a, b, tilted, 7);
    EXPECT_FLOAT_EQ(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f);

    // Collinear and coincident corners: the flat normal, no NaN.
    const MeshVertex degenerate[][3] = {
        {{1, 1, 0}, {1, 1, 0}, {5, 2, 0}},
        {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}},
        {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}},
        {{1e-30f, 0, 0}, {0, 1e-30f, 0}, {0, 0, 0}},
    };
    for (const auto& t : degenerate) {
        const MeshNormal d = PageMesh::FaceNormal(t[0], t[1], t[2], 7);
        EXPECT_EQ(d.x, 0.0f);
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_EQ(d.z, 1.0f);
    }
}

TEST(PageMesh, TriangleNormalOfMissingTriangleOrVertexIsZero)
{
    PageMesh mesh;
    ASSERT_TRUE(FlatPage(mesh, 4, 4));
    EXPECT_EQ(mesh.TriangleNormal(0).z, 1.0f);
    EXPECT_EQ(mesh.TriangleNormal(2).z, 0.0f);
    mesh.GetTriangle(1)->vertex[2] = 9;
    EXPECT_EQ(mesh.TriangleNormal(1).z, 0.0f);
    mesh.GetTriangle(1)->vertex[2] = -1;
    EXPECT_EQ(mesh.TriangleNormal(1).z, 0.0f);
    // Such a triangle is left out of a render instead of read out of bounds.
    TestPlanes tex(4, 4, 2, 255);
    TestPlanes out(4, 4, 2, 0);
    EXPECT_TRUE(mesh.Render(MakeRequest(out, tex, tex, 1)));
    EXPECT_EQ(out.At(1, 3, 0), 255);  // the good triangle
    EXPECT_EQ(out.At(1, 0, 3), 0);
}

}  // namespace
