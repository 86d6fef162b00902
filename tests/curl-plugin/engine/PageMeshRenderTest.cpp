#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "EngineTestSupport.h"
#include "curl-plugin/engine/PageMesh.h"
#include "curl-plugin/engine/TileGrid.h"
#include "curl-plugin/engine/TileRasterizer.h"
#include "framework/base/MemoryBuffer.h"

namespace {

// Front texture: channel c of texel (x, y) = 10 c + 3 x + 17 y + 1; alpha 255.
TestPlanes Gradient(int32_t w, int32_t h)
{
    TestPlanes t(w, h, 4, 255);
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                t.At(c, x, y) = static_cast<uint8_t>(10 * c + 3 * x + 17 * y + 1);
            }
        }
    }
    return t;
}

TEST(PageMeshRender, FlatPageShowsItsTextureAtEveryFactor)
{
    for (uint8_t factor : {1, 2, 4, 8}) {
        SCOPED_TRACE(factor);
        PageMesh mesh;
        ASSERT_TRUE(FlatPage(mesh, 5, 3, 1, 1));
        TestPlanes front = Gradient(5, 3);
        front.At(3, 2, 1) = 128;
        front.At(3, 4, 2) = 1;
        TestPlanes back(5, 3, 4, 9);
        TestPlanes out(7, 5, 4, 77);
        // Shading does not touch a page that faces the viewer squarely.
        ASSERT_TRUE(mesh.Render(MakeRequest(out, front, back, factor, 75.0f)));
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                const bool inside = x >= 1 && x <= 5 && y >= 1 && y <= 3;
                for (int c = 0; c < 4; ++c) {
                    const uint8_t expected = inside ? front.At(c, x - 1, y - 1) : (c == 3 ? 0 : 77);
                    ASSERT_EQ(out.At(c, x, y), expected) << "channel " << c << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(PageMeshRender, HalfPixelOffsetGivesCoverageAlphaAndMeanColour)
{
    // A 2 x 2 page at (0.5, 0.5) with factor 2 covers subpixels 1..4 in both
    // directions; subpixels 1, 2 read texel 0 and 3, 4 read texel 1.
    PageMesh mesh;
    ASSERT_TRUE(FlatPage(mesh, 2, 2, 0.5f, 0.5f));
    TestPlanes front(2, 2, 2, 255);
    const uint8_t texel[4] = {10, 20, 30, 41};
    std::copy(texel, texel + 4, front.Plane(0));
    TestPlanes back(2, 2, 2, 0);
    TestPlanes out(3, 3, 2, 77);
    ASSERT_TRUE(mesh.Render(MakeRequest(out, front, back, 2)));
    const uint8_t alpha[9] = {63, 127, 63, 127, 255, 127, 63, 127, 63};
    const uint8_t color[9] = {10, 15, 20, 20, 25, 30, 30, 35, 41};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(out.Alpha()[i], alpha[i]) << i;
        EXPECT_EQ(out.Plane(0)[i], color[i]) << i;
    }
}

// A 4 x 4 page folded flat along the line from its top-right to its
// bottom-left corner: the bottom-right corner lies over the top-left one, in
// front of the page (z = -1 there), showing its back.
void FoldedSquare(PageMesh& mesh)
{
    ASSERT_TRUE(FillMesh(mesh, {{0, 0, 0, 0, 0}, {4, 0, 0, 4, 0}, {0, 4, 0, 0, 4}, {0, 0, -1, 4, 4}},
                         {{0, 1, 2, 7}, {1, 3, 2, 7}}));
    ASSERT_GT(mesh.TriangleNormal(0).z, 0.0f);
    ASSERT_LT(mesh.TriangleNormal(1).z, 0.0f);
}

TEST(PageMeshRender, FoldAt45DegreesMirrorsTheBackOverTheFront)
{
    PageMesh mesh;
    FoldedSquare(mesh);
    TestPlanes front = Gradient(4, 4);
    TestPlanes back(4, 4, 4, 255);
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 16; ++i) {
            back.Plane(c)[i] = static_cast<uint8_t>(200 + 3 * c + i);
        }
    }
    TestPlanes out(4, 4, 4, 77);
    ASSERT_TRUE(mesh.Render(MakeRequest(out, front, back, 1)));
    // A pixel's sample point is its centre: centres on the crease x + y = 4
    // lie on the triangles' right edge and belong to neither. The mirror takes
    // the centre (x + 0.5, y + 0.5) to texel (3 - y, 3 - x).
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int c = 0; c < 4; ++c) {
                uint8_t expected;
                if (x + y >= 3) {
                    expected = c == 3 ? 0 : 77;
                } else {
                    expected = back.At(c, 3 - y, 3 - x);
                }
                EXPECT_EQ(out.At(c, x, y), expected) << "channel " << c << " at " << x << "," << y;
            }
        }
    }
}

TEST(PageMeshRender, BackShowsThroughAndTransparentTexelsRevealWhatLiesBehind)
{
    PageMesh mesh;
    FoldedSquare(mesh);
    TestPlanes front(4, 4, 2, 255);
    std::fill(front.Plane(0), front.Plane(0) + 16, 100);
    TestPlanes back(4, 4, 2, 200);
    front.At(1, 2, 2) = 128;  // the turned layer at pixel (1, 1)
    front.At(1, 1, 1) = 100;  // the page beneath it
    front.At(1, 2, 3) = 0;  // the turned layer at pixel (0, 1): no fragment
    TestPlanes out(4, 4, 2, 77);
    ASSERT_TRUE(mesh.Render(MakeRequest(out, front, back, 1)));
    // 128 of colour 200 over 100 of colour 100:
    // C = (200 x 128 x 255 + 100 x (100 x 255 - 100 x 128)) / (228 x 255 - 12800) = 171,
    // A = 128 + 100 - 12800 / 255 = 178.
    EXPECT_EQ(out.At(0, 1, 1), 171);
    EXPECT_EQ(out.At(1, 1, 1), 178);
    EXPECT_EQ(out.At(0, 0, 1), 100);
    EXPECT_EQ(out.At(1, 0, 1), 255);
    EXPECT_EQ(out.At(0, 1, 0), 200);
}

TEST(PageMeshRender, DepthTiesGoToTheLaterTriangle)
{
    struct Case {
        bool backLast;
        uint8_t alpha;
        uint8_t color;
        uint8_t coverage;
    };
    // Winding 7 faces the viewer, 6 turns the same triangles away.
    const Case cases[] = {
        {true, 255, 200, 255},
        {false, 255, 100, 255},
        // 128 of 200 over 128 of 100: (200 x 32640 + 100 x 16256) / 48896 = 166.
        {true, 128, 166, 192},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.backLast);
        const uint8_t first = k.backLast ? 7 : 6;
        const uint8_t last = k.backLast ? 6 : 7;
        PageMesh mesh;
        ASSERT_TRUE(FillMesh(mesh, {{0, 0, 0, 0, 0}, {3, 0, 0, 3, 0}, {3, 2, 0, 3, 2}, {0, 2, 0, 0, 2}},
                             {{0, 1, 2, first}, {0, 2, 3, first}, {0, 1, 2, last}, {0, 2, 3, last}}));
        TestPlanes front(3, 2, 2, 100);
        std::fill(front.Alpha(), front.Alpha() + 6, k.alpha);
        TestPlanes back(3, 2, 2, 200);
        TestPlanes out(3, 2, 2, 0);
        ASSERT_TRUE(mesh.Render(MakeRequest(out, front, back, 2)));
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(out.Plane(0)[i], k.color) << i;
            EXPECT_EQ(out.Alpha()[i], k.coverage) << i;
        }
    }
}

// Layers behind an opaque one never show, whatever order the triangles come
// in; layers behind a translucent one do.
TEST(PageMeshRender, LayersComeOutTheSameInAnyDrawingOrder)
{
    // Three squares over the same 2 x 2 pixels at depths 0, 1 and 2; square
    // i takes texels 2i and 2i + 1, so each has its own alpha and colour.
    const uint8_t colours[3] = {40, 120, 240};
    const uint8_t alphas[][3] = {{255, 255, 255}, {128, 255, 255}, {128, 128, 255}, {255, 128, 128}, {128, 128, 128}};
    for (const auto& alpha : alphas) {
        TestPlanes texture(6, 2, 2);
        for (int i = 0; i < 3; ++i) {
            for (int y = 0; y < 2; ++y) {
                for (int x = 2 * i; x < 2 * i + 2; ++x) {
                    texture.At(0, x, y) = colours[i];
                    texture.At(1, x, y) = alpha[i];
                }
            }
        }
        std::vector<int> order = {0, 1, 2};
        std::vector<uint8_t> first;
        do {
            PageMesh mesh;
            ASSERT_TRUE(mesh.Allocate(12, 6));
            for (uint32_t k = 0; k < 3; ++k) {
                const int i = order[k];
                const float u = 2.0f * i;
                const MeshVertex corners[4] = {{u, 0, 0}, {u + 2, 0, 0}, {u + 2, 2, 0}, {u, 2, 0}};
                for (uint32_t c = 0; c < 4; ++c) {
                    *mesh.GetVertex(4 * k + c) = corners[c];
                }
                const int32_t v = static_cast<int32_t>(4 * k);
                *mesh.GetTriangle(2 * k) = {{v, v + 1, v + 2}, 7};
                *mesh.GetTriangle(2 * k + 1) = {{v, v + 2, v + 3}, 7};
            }
            // Texels as placed above; then every square over the same pixels.
            ASSERT_TRUE(mesh.FreezeTexCoords());
            for (uint32_t k = 0; k < 3; ++k) {
                for (uint32_t c = 0; c < 4; ++c) {
                    MeshVertex* p = mesh.GetVertex(4 * k + c);
                    *p = {p->x - 2.0f * order[k], p->y, static_cast<float>(order[k])};
                }
            }
            TestPlanes out(2, 2, 2, 0);
            ASSERT_TRUE(mesh.Render(MakeRequest(out, texture, texture, 1)));
            if (first.empty()) {
                first = out.bytes;
            }
            EXPECT_EQ(out.bytes, first) << int(alpha[0]) << " " << int(alpha[1]) << " " << int(alpha[2]) << ", order "
                                        << order[0] << order[1] << order[2];
        } while (std::next_permutation(order.begin(), order.end()));
        if (alpha[0] == 255) {
            EXPECT_EQ(first[0], colours[0]);
            EXPECT_EQ(first[4], 255);
        }
        if (alpha[0] == 128 && alpha[1] == 255) {
            // 128 of 40 over 120: (40 x 128 x 255 + 120 x (255 x 255 - 255 x 128)) / (383 x 255 - 255 x 128) = 79.
            EXPECT_EQ(first[0], 79);
            EXPECT_EQ(first[4], 255);
        }
    }
}

TEST(PageMeshRender, ShadingDarkensByTheFacingAngle)
{
    struct Case {
        MeshNormal normal;
        bool front;
        float fraction;
        float light;
    };
    const Case cases[] = {
        {{0, 0, 1}, true, 1.0f, 1.0f},  // square on: untouched at any strength
        {{1, 0, 0}, false, 1.0f, 0.0f},  // edge-on at shading 100: black
        {{1, 0, 0}, false, 0.0f, 1.0f},  // shading 0 leaves colours alone
        {{0, 0.8f, -0.6f}, false, 0.5f, 0.8f}, {{0, 0, -1}, true, 1.0f, 0.0f},  // facing away from the face shown
    };
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(TileRasterizer::Light(k.normal, k.front, k.fraction), k.light);
    }
    // A back-facing triangle tilted to nz = -0.6 at shading 50: 200 x 0.8.
    PageMesh mesh;
    ASSERT_TRUE(FillMesh(mesh, {{0, 0, 0, 0, 0}, {4, 0, 0, 4, 0}, {0, 3, 4, 0, 5}}, {{0, 1, 2, 6}}));
    EXPECT_NEAR(mesh.TriangleNormal(0).z, -0.6f, 1e-6f);
    TestPlanes front(4, 5, 2, 255);
    std::fill(front.Plane(0), front.Plane(0) + 20, 50);
    TestPlanes back(4, 5, 2, 200);
    TestPlanes out(4, 3, 2, 0);
    ASSERT_TRUE(mesh.Render(MakeRequest(out, front, back, 1, 50.0f)));
    EXPECT_EQ(out.At(0, 0, 0), 160);
    EXPECT_EQ(out.At(1, 0, 0), 255);
    // Settings beyond the range act as its ends: 200 x 0.6 at 100.
    ASSERT_TRUE(mesh.Render(MakeRequest(out, front, back, 1, 1e9f)));
    EXPECT_EQ(out.At(0, 0, 0), 120);
    ASSERT_TRUE(mesh.Render(MakeRequest(out, front, back, 1, -5.0f)));
    EXPECT_EQ(out.At(0, 0, 0), 200);
}

TEST(PageMeshRender, ClipRectangleAndTextureBoundsLimitWhatIsWritten)
{
    PageMesh mesh;
    // 10 x 8 page with a texture of only 6 x 8: texels past x = 5 are missing,
    // so the sheet ends at pixel 6.
    ASSERT_TRUE(FlatPage(mesh, 10, 8));
    TestPlanes front(6, 8, 2, 255);
    std::fill(front.Plane(0), front.Plane(0) + 48, 40);
    TestPlanes back(6, 8, 2, 0);
    TestPlanes out(10, 8, 2, 77);
    MeshRenderRequest r = MakeRequest(out, front, back, 4);
    r.clipLeft = 3;
    r.clipTop = 3;
    r.clipRight = 10 - 3;
    r.clipBottom = 8 - 3;
    ASSERT_TRUE(mesh.Render(r));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool clipped = x < 3 || x >= 7 || y < 3 || y >= 5;
            const bool textured = x < 6;
            const uint8_t alpha = clipped ? 77 : (textured ? 255 : 0);
            const uint8_t color = clipped || !textured ? 77 : 40;
            EXPECT_EQ(out.At(1, x, y), alpha) << x << "," << y;
            EXPECT_EQ(out.At(0, x, y), color) << x << "," << y;
        }
    }
}

TEST(PageMeshRender, FarAwayCornersStepInSixtyFourBits)
{
    // Corners 6000 pixels out at factor 8: (y - ya)(xb - xa) passes 2^31.
    PageMesh mesh;
    ASSERT_TRUE(FillMesh(mesh, {{-6000, -6000, 0, 0.5f, 0.5f}, {6000, 20, 0, 0.5f, 0.5f}, {-6000, 20, 0, 0.5f, 0.5f}},
                         {{0, 1, 2, 6}, {0, 2, 1, 6}}));
    TestPlanes texture(1, 1, 2, 255);
    const uint8_t solid = 90;
    TestPlanes out(16, 16, 2, 0);
    MeshRenderRequest r = MakeRequest(out, texture, texture, 8);
    r.front = {1, &solid, {}};
    r.back = {1, &solid, {}};
    ASSERT_TRUE(mesh.Render(r));
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(out.Alpha()[i], 255) << i;
        ASSERT_EQ(out.Plane(0)[i], 90) << i;
    }
}

TEST(PageMeshRender, UnusableArgumentsFailWithBadArgument)
{
    PageMesh mesh;
    ASSERT_TRUE(FlatPage(mesh, 4, 4));
    TestPlanes tex(4, 4, 2, 255);
    TestPlanes out(4, 4, 2, 0);
    const auto good = [&] { return MakeRequest(out, tex, tex, 1); };
    std::vector<MeshRenderRequest> bad(8, good());
    bad[0].clipLeft = 2, bad[0].clipTop = 0, bad[0].clipRight = 2, bad[0].clipBottom = 4;  // empty
    bad[1].factor = 3;
    bad[2].factor = 0;
    bad[3].channels = 6;
    bad[4].output[0] = nullptr;
    bad[5].shading = NAN;
    bad[6].front.planes[0] = nullptr;
    bad[7].factor = 8, bad[7].outputWidth = bad[7].outputStride = 1 << 26;  // past the subpixel grid
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(mesh.Render(bad[i])) << i;
        EXPECT_EQ(mesh.GetError(), kErrorBadArgument) << i;
    }
    // The solid face does not need its planes.
    MeshRenderRequest solid = good();
    const uint8_t colour = 5;
    solid.front = {1, &colour, {}};
    EXPECT_TRUE(mesh.Render(solid));
    EXPECT_EQ(mesh.GetError(), 0);
    EXPECT_EQ(out.Plane(0)[0], 5);
}

class CountingSink : public ProgressSink {
public:
    bool OnProgress(uint8_t percent, void*) override
    {
        reports.push_back(percent);
        return true;
    }
    bool IsCancelled() override { return ++polls == cancelAt; }

    int polls = 0;
    int cancelAt = -1;
    std::vector<uint8_t> reports;
};

TEST(PageMeshRender, SinkIsAskedBeforeTheTilesAndAfterEachOne)
{
    // Six pages side by side: 12 triangles; at factor 8 a tile is 100 pixels,
    // so the 150-pixel-wide output, one band high, takes two tiles.
    const float rows = static_cast<float>(TileGrid::BandPixels(8));
    PageMesh mesh;
    ASSERT_TRUE(mesh.Allocate(24, 12));
    for (uint32_t p = 0; p < 6; ++p) {
        const float x = 25.0f * p;
        const MeshVertex corners[4] = {{x, 0, 0}, {x + 25, 0, 0}, {x + 25, rows, 0}, {x, rows, 0}};
        for (uint32_t k = 0; k < 4; ++k) {
            *mesh.GetVertex(4 * p + k) = corners[k];
        }
        const int32_t v = static_cast<int32_t>(4 * p);
        *mesh.GetTriangle(2 * p) = {{v, v + 1, v + 2}, 7};
        *mesh.GetTriangle(2 * p + 1) = {{v, v + 2, v + 3}, 7};
    }
    ASSERT_TRUE(mesh.FreezeTexCoords());
    TestPlanes tex(150, static_cast<int32_t>(rows), 2, 255);

    struct Case {
        int cancelAt;
        bool result;
        int polls;
        uint8_t leftAlpha;  // first tile written?
        uint8_t rightAlpha;  // second tile written?
    };
    // Two polls while setting up, then one after each tile.
    const Case cases[] = {
        {-1, true, 4, 255, 255}, {1, false, 1, 7, 7},
        {2, false, 2, 7, 7},     {3, false, 3, 255, 7},  // after the first tile
        {4, false, 4, 255, 255},  // after the last: still a cancel
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cancelAt);
        TestPlanes out(150, static_cast<int32_t>(rows), 2, 7);
        CountingSink sink;
        sink.cancelAt = k.cancelAt;
        mesh.SetProgressSink(&sink);
        EXPECT_EQ(mesh.Render(MakeRequest(out, tex, tex, 8)), k.result);
        EXPECT_EQ(mesh.GetError(), 0);
        EXPECT_EQ(sink.polls, k.polls);
        EXPECT_EQ(out.At(1, 0, 0), k.leftAlpha);
        EXPECT_EQ(out.At(1, 149, static_cast<int32_t>(rows) - 1), k.rightAlpha);
        if (k.result) {
            // 0 and 2 while setting up, 2 + 98 / 2 after the first tile, 100 when done.
            EXPECT_EQ(sink.reports, (std::vector<uint8_t>{0, 2, 51, 100}));
        }
    }
    mesh.SetProgressSink(nullptr);
}

TEST(PageMeshRender, FragmentStoreGrowsAndReportsWhenItCannot)
{
    // Three translucent layers over whole tiles need more than the initial
    // store of one link per subpixel.
    PageMesh mesh;
    ASSERT_TRUE(FillMesh(mesh,
                         {{0, 0, 2, 0, 0},
                          {100, 0, 2, 100, 0},
                          {100, 100, 2, 100, 100},
                          {0, 100, 2, 0, 100},
                          {0, 0, 1, 0, 0},
                          {100, 0, 1, 100, 0},
                          {100, 100, 1, 100, 100},
                          {0, 100, 1, 0, 100},
                          {0, 0, 0, 0, 0},
                          {100, 0, 0, 100, 0},
                          {100, 100, 0, 100, 100},
                          {0, 100, 0, 0, 100}},
                         {{0, 1, 2, 7}, {0, 2, 3, 7}, {4, 5, 6, 7}, {4, 6, 7, 7}, {8, 9, 10, 6}, {8, 10, 11, 6}}));
    TestPlanes front(100, 100, 2, 128);
    std::fill(front.Plane(0), front.Plane(0) + 10000, 100);
    TestPlanes back(100, 100, 2, 200);
    TestPlanes out(100, 100, 2, 0);
    ASSERT_TRUE(mesh.Render(MakeRequest(out, front, back, 8)));
    // Nearest first: back 200 at z 0, then the two front layers of 100.
    // 200 over 100: C = 166, A = 192; then 100 under that:
    // (166 x 192 x 255 + 100 x (128 x 255 - 128 x 192)) / (320 x 255 - 24576) = 156,
    // A = 192 + 128 - 24576 / 255 = 224.
    EXPECT_EQ(out.At(0, 50, 50), 156);
    EXPECT_EQ(out.At(1, 50, 50), 224);

    // The triangle table, the tile lists (offsets and entries), the heads,
    // the fragments and the links are the first six blocks; the seventh is
    // the grown link store.
    MemoryBuffer::FailAllocations(1, 6);
    EXPECT_FALSE(mesh.Render(MakeRequest(out, front, back, 8)));
    EXPECT_EQ(mesh.GetError(), kErrorOutOfMemory);
    MemoryBuffer::FailAllocations(1, 0);
    EXPECT_FALSE(mesh.Render(MakeRequest(out, front, back, 8)));
    EXPECT_EQ(mesh.GetError(), kErrorOutOfMemory);
    MemoryBuffer::FailAllocations(0, 0);
}

}  // namespace
