#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "LayoutSamples.h"
#include "RecordingProgress.h"
#include "framework/base/BlockArena.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"

#include "support/Sanitizers.h"
#ifdef QX_SANITIZER_HEAP
// The sanitizers' allocator replaces the C library's and counts for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using jigsaw_test::EvenLayout;
using jigsaw_test::RecordingProgress;

namespace {

// Every piece's box and mask, as text to compare.
std::string PieceBoxesAndMasks(JigsawEngine& engine)
{
    std::string text;
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord& p = *engine.GetPiece(i);
        text += std::to_string(p.box.left) + "," + std::to_string(p.box.top) + "," + std::to_string(p.box.right) + "," +
                std::to_string(p.box.bottom) + ":";
        text.append(reinterpret_cast<const char*>(p.mask.GetData()), size_t(p.Width()) * size_t(p.Height()));
    }
    return text;
}

// A work image of three colour planes with a pattern, and an optional
// coverage plane.
struct WorkImage {
    WorkImage(int32_t w, int32_t h) : width(w), height(h), planes(3, std::vector<uint8_t>(size_t(w) * h))
    {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                planes[0][i] = uint8_t(x * 3);
                planes[1][i] = uint8_t(y * 5);
                planes[2][i] = uint8_t(x ^ y);
            }
        }
        pointers = {planes[0].data(), planes[1].data(), planes[2].data()};
    }
    int32_t width, height;
    std::vector<std::vector<uint8_t>> planes;
    std::vector<const uint8_t*> pointers;
};

bool Cut(JigsawEngine& engine, const WorkImage& image, const uint8_t* coverage = nullptr)
{
    engine.FreePieces();
    return engine.CutPieces(image.width, image.height, coverage, image.width, image.pointers.data(), image.width, 3, 0,
                            100, false);
}

// Sum of every piece's mask over the work area.
std::vector<int32_t> MaskSum(JigsawEngine& engine, int32_t w, int32_t h)
{
    std::vector<int32_t> sum(size_t(w) * h, 0);
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord& p = *engine.GetPiece(i);
        for (int32_t y = p.box.top; y < p.box.bottom; ++y) {
            for (int32_t x = p.box.left; x < p.box.right; ++x) {
                sum[size_t(y) * w + x] += p.mask.GetData()[size_t(y - p.box.top) * p.Width() + (x - p.box.left)];
            }
        }
    }
    return sum;
}

// Pixels of the final composite (overlapping pieces give full alpha, a
// piece alone its own) that stay short of full alpha.
int32_t UncoveredPixels(JigsawEngine& engine, int32_t w, int32_t h)
{
    std::vector<uint8_t> alpha(size_t(w) * h, 0);
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord& p = *engine.GetPiece(i);
        for (int32_t y = p.box.top; y < p.box.bottom; ++y) {
            for (int32_t x = p.box.left; x < p.box.right; ++x) {
                const uint8_t q = p.mask.GetData()[size_t(y - p.box.top) * p.Width() + (x - p.box.left)];
                uint8_t& a = alpha[size_t(y) * w + x];
                if (q != 0) {
                    a = a == 0 ? q : 255;
                }
            }
        }
    }
    return int32_t(std::count_if(alpha.begin(), alpha.end(), [](uint8_t a) { return a != 255; }));
}

// FNV-1a over every piece's box and mask, in piece order.
uint64_t PiecesChecksum(JigsawEngine& engine)
{
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const uint8_t* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord& p = *engine.GetPiece(i);
        const int32_t box[4] = {p.box.left, p.box.top, p.box.right, p.box.bottom};
        add(reinterpret_cast<const uint8_t*>(box), sizeof box);
        add(p.mask.GetData(), p.mask.GetSize());
    }
    return hash;
}

// The bytes the process holds from its heap, as its allocator counts them.
size_t HeldBytes()
{
#ifdef QX_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 figures = mallinfo2();
    return figures.uordblks + figures.hblkhd;
#endif
}

class CutPiecesTest : public ::testing::Test {
protected:
    void TearDown() override { MemoryBuffer::FailAllocations(0); }
    using Failure = JigsawEngine::CutFailure;
};

}  // namespace

TEST_F(CutPiecesTest, PieceCountsOfSmallLayouts)
{
    struct Case {
        const char* name;
        uint16_t columns, rows;
        bool knobs;
        uint32_t thickness;
        uint8_t antiAliasing;
        int hide;  // index of a vertical knife to hide, or -1
        uint32_t pieces;
    };
    const Case cases[] = {
        {"no lines", 1, 1, false, 0, 1, -1, 1},           {"hairline", 3, 2, false, 0, 0, -1, 6},
        {"hairline knobs", 3, 2, true, 0, 0, -1, 6},      {"fine", 3, 2, false, 0, 1, -1, 6},
        {"fine knobs", 8, 6, true, 0, 1, -1, 48},         {"thick", 3, 2, false, 3, 0, -1, 7},
        {"thick anti-aliased", 3, 2, false, 4, 1, -1, 7}, {"hidden knife joins two pieces", 3, 2, false, 0, 0, 0, 5},
        {"hidden knife, fine", 3, 2, true, 0, 1, 1, 5},
    };
    const WorkImage image(96, 64);
    for (const Case& c : cases) {
        KnifeLayout layout = EvenLayout(c.columns, c.rows, c.knobs);
        layout.knifeThickness = c.thickness;
        layout.antiAliasing = c.antiAliasing;
        if (c.hide >= 0) {
            layout.vSegments[size_t(c.hide)].hidden = 1;
        }
        JigsawEngine engine;
        ASSERT_TRUE(engine.SetLayout(layout));
        ASSERT_TRUE(Cut(engine, image)) << c.name;
        EXPECT_EQ(engine.GetPieceCount(), c.pieces) << c.name;
        EXPECT_EQ(engine.GetPlaneCount(), 4) << c.name;
        for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
            const PieceRecord& p = *engine.GetPiece(i);
            EXPECT_GT(p.pixelCount, 0) << c.name;
            EXPECT_EQ(p.shown, 1);
            EXPECT_EQ(p.selected, 0);
            EXPECT_EQ(p.current.bevel.enabled, 1);
            EXPECT_EQ(p.sourcePlanes[0], image.planes[0].data() + p.box.top * 96 + p.box.left);
            EXPECT_EQ(p.sourcePlanes[3], p.mask.GetData());
            EXPECT_LE(p.Width(), engine.GetMaxPieceWidth());
        }
    }
}

TEST_F(CutPiecesTest, PiecesTileTheImage)
{
    const WorkImage image(80, 60);
    // Hairline knives without anti-aliasing: every pixel in exactly one piece.
    JigsawEngine hard;
    KnifeLayout layout = EvenLayout(5, 4, true);
    layout.antiAliasing = 0;
    ASSERT_TRUE(hard.SetLayout(layout));
    ASSERT_TRUE(Cut(hard, image));
    for (int32_t v : MaskSum(hard, 80, 60)) {
        ASSERT_EQ(v, 255);
    }
    // Fine mode: soft complementary edges that add up to about full coverage.
    JigsawEngine fine;
    layout.antiAliasing = 1;
    ASSERT_TRUE(fine.SetLayout(layout));
    ASSERT_TRUE(Cut(fine, image));
    EXPECT_EQ(fine.GetPieceCount(), 20u);
    int32_t soft = 0;
    for (int32_t v : MaskSum(fine, 80, 60)) {
        ASSERT_GE(v, 200);
        ASSERT_LE(v, 2 * 255);
        soft += v != 255;
    }
    EXPECT_GT(soft, 0) << "pieces share their edge pixels";
    // Thick knives: piece 0 is the knife lines, the rest do not overlap them.
    JigsawEngine thick;
    layout = EvenLayout(5, 4, false);
    layout.knifeThickness = 3;
    layout.antiAliasing = 0;
    ASSERT_TRUE(thick.SetLayout(layout));
    ASSERT_TRUE(Cut(thick, image));
    ASSERT_EQ(thick.GetPieceCount(), 21u);
    const PieceRecord& knives = *thick.GetPiece(0);
    EXPECT_EQ(knives.box.left, 0);
    EXPECT_EQ(knives.Width(), 80);
    EXPECT_EQ(knives.Height(), 60);
    for (int32_t v : MaskSum(thick, 80, 60)) {
        ASSERT_EQ(v, 255);
    }
}

// An opaque layer comes out opaque whatever the knives: where an
// anti-aliased knife pixel is shared, the knife piece and the areas next to
// it together cover it. Hairline cuts keep every piece as it was, where
// bunched knives left no pixel in no piece.
TEST_F(CutPiecesTest, OnAnOpaqueLayerEveryPixelIsCoveredAtEveryThickness)
{
    struct Grid {
        uint16_t columns, rows;
        int32_t width, height;
        bool knobs, movedKnots;
        uint64_t hairline[2];  // checksums without and with anti-aliasing
    };
    const Grid grids[] = {
        {2, 2, 40, 30, true, false, {4859130596997703519ull, 5397494340995040775ull}},
        {3, 5, 60, 80, true, true, {9065188910462051257ull, 6520682975349300908ull}},
        {7, 7, 90, 90, true, false, {17264099639561445739ull, 12693522384245973035ull}},
        {10, 10, 120, 100, true, true, {8393632258234989928ull, 3741070660356316804ull}},
        {30, 20, 180, 120, true, false, {15421805680350843485ull, 7901203769546943475ull}},
        {100, 100, 200, 200, false, false, {11657748832319667442ull, 6062195042124486315ull}},
    };
    for (const Grid& g : grids) {
        KnifeLayout layout = EvenLayout(g.columns, g.rows, g.knobs);
        for (size_t i = 0; g.movedKnots && i < layout.knots.size(); ++i) {
            layout.knots[i].dx = float(int(i * 7 % 9) - 4) * 0.1f;
            layout.knots[i].dy = float(int(i * 5 % 7) - 3) * 0.1f;
        }
        JigsawEngine engine;
        ASSERT_TRUE(engine.SetLayout(layout));
        const WorkImage image(g.width, g.height);
        const std::vector<uint8_t> opaque(size_t(g.width) * g.height, 255);
        for (uint8_t antiAliasing : {0, 1}) {
            for (uint16_t thickness = 0; thickness <= 8; ++thickness) {
                SCOPED_TRACE(testing::Message() << g.columns << " x " << g.rows << ", thickness " << thickness
                                                << (antiAliasing ? ", anti-aliased" : ""));
                engine.SetKnifeThickness(thickness);
                engine.SetAntiAliasing(antiAliasing);
                ASSERT_TRUE(Cut(engine, image, opaque.data()));
                if (thickness == 0) {
                    EXPECT_EQ(PiecesChecksum(engine), g.hairline[antiAliasing]);
                }
                EXPECT_EQ(UncoveredPixels(engine, g.width, g.height), 0);
            }
        }
    }
}

namespace {

// The alpha the write-back composes from the pieces, rendered without
// effects (overlapping pieces give full alpha), within the coverage.
std::vector<uint8_t> ComposedAlpha(JigsawEngine& engine, const WorkImage& image, const uint8_t* coverage)
{
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        engine.GetPiece(i)->current.bevel.enabled = 0;
    }
    EXPECT_TRUE(engine.ApplyEffectsToPieces(nullptr, engine.GetPieceCount(), nullptr));
    const size_t size = size_t(image.width) * image.height;
    std::vector<std::vector<uint8_t>> out(4, std::vector<uint8_t>(size));
    uint8_t* planes[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    EXPECT_TRUE(engine.Composite(image.width, image.height, planes, image.width, 4, coverage, image.width, kUnsetCoord,
                                 kUnsetCoord, kUnsetCoord, kUnsetCoord, 0, 0, 100));
    return out[3];
}

// Pixels whose composed alpha falls short of their coverage, where the
// coverage is at least 16 (below that a share of a pixel may round away).
int32_t SeeThroughPixels(JigsawEngine& engine, const WorkImage& image, const std::vector<uint8_t>& coverage)
{
    const std::vector<uint8_t> alpha = ComposedAlpha(engine, image, coverage.data());
    int32_t count = 0;
    for (size_t i = 0; i < alpha.size(); ++i) {
        count += coverage[i] >= 16 && alpha[i] != coverage[i] ? 1 : 0;
    }
    return count;
}

// A coverage of soft bands with fully transparent and fully opaque parts.
std::vector<uint8_t> SoftCoverage(int32_t w, int32_t h)
{
    std::vector<uint8_t> coverage(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t v = (x * 5 + y * 3) % 400 - 60;
            coverage[size_t(y) * w + x] = uint8_t(std::clamp(v, 0, 255));
        }
    }
    return coverage;
}

}  // namespace

// Knives of every shape the Cutter can make bunch where they run side by
// side, loop or follow the image's edge: hairlines thicker than a pixel
// there, or than a sample of the fine mask. The pieces still tile the
// image: an opaque layer comes out opaque at every thickness, and a
// hairline cut over a soft layer gives every pixel its coverage.
TEST_F(CutPiecesTest, KnivesOfEveryShapeLeaveNoPixelSeeThrough)
{
    struct Case {
        const char* name;
        KnifeLayout layout;
        int32_t width, height;
    };
    const Case cases[] = {
        {"random shapes", jigsaw_test::RandomKnives(10, 10, 1, false, 0.0f), 160, 120},
        {"random shapes, flips, moved knots", jigsaw_test::RandomKnives(12, 9, 2, true, 0.6f), 150, 110},
        {"bunched knives, knots moved all the way", jigsaw_test::RandomKnives(30, 30, 3, true, 1.0f), 200, 150},
    };
    for (const Case& c : cases) {
        JigsawEngine engine;
        ASSERT_TRUE(engine.SetLayout(c.layout));
        const WorkImage image(c.width, c.height);
        const std::vector<uint8_t> opaque(size_t(c.width) * c.height, 255);
        const std::vector<uint8_t> soft = SoftCoverage(c.width, c.height);
        for (uint8_t antiAliasing : {0, 1}) {
            engine.SetAntiAliasing(antiAliasing);
            for (uint16_t thickness = 0; thickness <= 3; ++thickness) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", thickness " << thickness << (antiAliasing ? ", anti-aliased" : ""));
                engine.SetKnifeThickness(thickness);
                ASSERT_TRUE(Cut(engine, image, opaque.data()));
                EXPECT_EQ(SeeThroughPixels(engine, image, opaque), 0);
                if (thickness == 0) {
                    ASSERT_TRUE(Cut(engine, image, soft.data()));
                    EXPECT_EQ(SeeThroughPixels(engine, image, soft), 0);
                }
            }
        }
    }
}

// Knives so close together that no area lies between them leave no piece
// to take the picture: the cut is refused and says why. Where some areas
// remain, they take the pixels the knives leave, and thick knives are a
// piece of their own.
TEST_F(CutPiecesTest, AGridFinerThanTheImageIsRefusedUnlessItsPiecesCoverIt)
{
    struct Case {
        uint16_t lines;  // columns and rows
        int32_t width, height;
        uint16_t thickness;
        uint8_t antiAliasing;
        bool refused;
    };
    const Case cases[] = {
        {3, 1, 1, 0, 0, true},      {3, 1, 1, 0, 1, true},        {100, 97, 61, 0, 0, true}, {100, 97, 61, 0, 1, false},
        {100, 97, 61, 1, 0, false}, {100, 250, 200, 0, 0, false}, {3, 1, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " x " << c.lines << " on " << c.width << " x " << c.height
                                        << ", thickness " << c.thickness << (c.antiAliasing ? ", anti-aliased" : ""));
        KnifeLayout layout = EvenLayout(c.lines, c.lines, true);
        layout.knifeThickness = c.thickness;
        layout.antiAliasing = c.antiAliasing;
        JigsawEngine engine;
        ASSERT_TRUE(engine.SetLayout(layout));
        const WorkImage image(c.width, c.height);
        const std::vector<uint8_t> opaque(size_t(c.width) * c.height, 255);
        EXPECT_EQ(Cut(engine, image, opaque.data()), !c.refused);
        EXPECT_EQ(engine.GetCutFailure(), c.refused ? Failure::kTooFineGrid : Failure::kNone);
        if (c.refused) {
            EXPECT_EQ(engine.GetPieceCount(), 0u);
        } else {
            EXPECT_EQ(UncoveredPixels(engine, c.width, c.height), 0);
        }
    }
}

namespace {

// One horizontal knife across a 40 x 40 image (y = 20) that leaves the line
// to draw a square ring of half-side r around the point (cx, cy) and comes
// back: straight spans (tension 0) in image pixels.
KnifeLayout RingKnife(double cx, double cy, double r, uint32_t thickness, uint8_t antiAliasing)
{
    const double points[][2] = {{cx - r, 20},     {cx - r, cy - r}, {cx + r, cy - r},
                                {cx + r, cy + r}, {cx - r, cy + r}, {cx - r, 20}};
    KnifeLayout layout = EvenLayout(1, 2, false);
    KnifeSegment& knife = layout.hSegments[0];
    knife.anchorCount = 6;
    for (uint32_t i = 0; i < 6; ++i) {
        knife.u[i] = float(points[i][0] / 40);
        knife.h[i] = float((points[i][1] - 20) / 40);
        knife.s[i] = 0.0f;
    }
    knife.UpdateMeanU();
    layout.knifeThickness = thickness;
    layout.antiAliasing = antiAliasing;
    return layout;
}

}  // namespace

// A ring whose inside is one pixel (one sample of the fine mask) leaves a
// pin-hole in the knife mask: closed, it makes no piece of its own. Thick
// knives keep it in the knife piece, as the mean of its four neighbours
// when anti-aliased, else full.
TEST_F(CutPiecesTest, PinHolesInTheKnifeMaskAreClosed)
{
    struct Case {
        const char* name;
        double r;
        uint32_t thickness;
        uint8_t antiAliasing;
        uint32_t pieces;
        int knifeValue;  // the knife piece's mask at the pin-hole: -1 no knife piece, -2 the neighbours' mean
    };
    const Case cases[] = {
        {"fine 1-bit mask", 1.25 / 4, 0, 1, 2, -1},
        {"hairline, hard", 1.25, 0, 0, 2, -1},
        {"thick, hard", 1.5, 2, 0, 3, 255},
        {"thick, anti-aliased", 1.5, 1, 1, 3, -2},
    };
    const WorkImage image(40, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool fine = c.thickness == 0 && c.antiAliasing == 1;
        // The fine ring lies around sample (50, 73), pixel (12, 18).
        const double cx = fine ? 50.5 / 4 : 10.5;
        const double cy = fine ? 73.5 / 4 : 17.5;
        JigsawEngine engine;
        ASSERT_TRUE(engine.SetLayout(RingKnife(cx, cy, c.r, c.thickness, c.antiAliasing)));
        // The knife mask as the cut draws it has the pin-hole.
        const int32_t side = fine ? 160 : 40;
        const int32_t stride = fine ? 20 : 40;
        std::vector<uint8_t> mask(size_t(stride) * side);
        engine.Canvas().SetOneBit(fine);
        engine.SetAntiAliasing(fine ? 0 : c.antiAliasing);
        ASSERT_TRUE(engine.RasterizeKnives(side, side, mask.data(), stride, 0, 100));
        engine.Canvas().SetOneBit(false);
        engine.SetAntiAliasing(c.antiAliasing);
        const auto at = [&](int32_t x, int32_t y) {
            return fine ? (mask[size_t(y) * stride + size_t(x / 8)] >> (7 - x % 8)) & 1 : mask[size_t(y) * stride + x];
        };
        const int32_t hx = fine ? 50 : 10;
        const int32_t hy = fine ? 73 : 17;
        ASSERT_EQ(at(hx, hy), 0);
        const int neighbours[4] = {at(hx - 1, hy), at(hx + 1, hy), at(hx, hy - 1), at(hx, hy + 1)};
        for (int n : neighbours) {
            ASSERT_NE(n, 0);
        }

        ASSERT_TRUE(Cut(engine, image));
        EXPECT_EQ(engine.GetPieceCount(), c.pieces);
        for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
            EXPECT_GT(engine.GetPiece(i)->pixelCount, 20) << "piece " << i;
        }
        if (c.knifeValue != -1) {
            const int mean = (neighbours[0] + neighbours[1] + neighbours[2] + neighbours[3]) / 4;
            const int expected = c.knifeValue >= 0 ? c.knifeValue : mean;
            if (c.knifeValue == -2) {
                ASSERT_LT(mean, 250) << "the soft neighbours' mean differs from a full value";
            }
            const PieceRecord& knives = *engine.GetPiece(0);
            EXPECT_EQ(knives.mask.GetData()[size_t(hy) * 40 + hx], expected);
        }
    }
}

TEST_F(CutPiecesTest, CoverageDropsTransparentAreasAndShapesEdges)
{
    const WorkImage image(60, 40);
    std::vector<uint8_t> coverage(60 * 40, 255);
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 40; x < 60; ++x) {
            coverage[size_t(y) * 60 + x] = 0;  // the right column of pieces is transparent
        }
        coverage[size_t(y) * 60 + 5] = 128;
    }
    JigsawEngine engine;
    KnifeLayout layout = EvenLayout(3, 2, false);
    layout.antiAliasing = 0;
    ASSERT_TRUE(engine.SetLayout(layout));
    ASSERT_TRUE(Cut(engine, image, coverage.data()));
    EXPECT_EQ(engine.GetPieceCount(), 4u);
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord& p = *engine.GetPiece(i);
        EXPECT_LE(p.box.right, 41) << "bounds shrink to what the coverage keeps";
        EXPECT_EQ(p.coverage, coverage.data() + p.box.top * 60 + p.box.left);
    }
    EXPECT_EQ(MaskSum(engine, 60, 40)[10 * 60 + 5], 128);

    std::vector<uint8_t> clear(60 * 40, 0);
    ASSERT_TRUE(Cut(engine, image, clear.data()));
    EXPECT_EQ(engine.GetPieceCount(), 0u);

    // Thick knives with coverage: the knife piece is cut to the coverage too.
    layout.knifeThickness = 4;
    ASSERT_TRUE(engine.SetLayout(layout));
    ASSERT_TRUE(Cut(engine, image, coverage.data()));
    ASSERT_EQ(engine.GetPieceCount(), 5u);
    EXPECT_LE(engine.GetPiece(0)->box.right, 40);
}

TEST_F(CutPiecesTest, ProgressRunsThroughTheRangeAndCancelStops)
{
    const WorkImage image(120, 90);
    JigsawEngine engine;
    ASSERT_TRUE(engine.SetLayout(EvenLayout(4, 3, true)));
    RecordingProgress sink;
    JigsawEngine::ProgressScope scope(engine, &sink);
    ASSERT_TRUE(engine.CutPieces(120, 90, nullptr, 0, image.pointers.data(), 120, 3, 7, 60, false));
    ASSERT_FALSE(sink.reports.empty());
    EXPECT_EQ(sink.reports.front(), 7);
    EXPECT_EQ(sink.reports.back(), 60);
    for (size_t i = 1; i < sink.reports.size(); ++i) {
        EXPECT_GT(sink.reports[i], sink.reports[i - 1]);
    }
    for (int stop : {1, 3, 8, 20}) {
        RecordingProgress cancel;
        cancel.cancelAtReport = stop;
        engine.SetProgress(&cancel);
        engine.FreePieces();
        EXPECT_FALSE(engine.CutPieces(120, 90, nullptr, 0, image.pointers.data(), 120, 3, 0, 100, false)) << stop;
        EXPECT_EQ(int(cancel.reports.size()), stop) << "stops at the first check after the cancel";
    }
    EXPECT_EQ(engine.GetCutFailure(), Failure::kNone) << "a cancelled cut has nothing to tell";
}

TEST_F(CutPiecesTest, MemoryProblemsAreReportedAndRefused)
{
    const WorkImage image(64, 48);
    JigsawEngine engine;
    KnifeLayout layout = EvenLayout(3, 3, false);
    ASSERT_TRUE(engine.SetLayout(layout));
    // The knife mask, the knives' places, the region map, the rows the bands
    // of the pin-hole pass read as they were, a piece's buffers, the work
    // buffer each fail the cut. The workers' list of areas and their copies
    // may fail too: the areas are then filled one by one, into the same
    // pieces.
    ASSERT_TRUE(engine.CutPieces(64, 48, nullptr, 0, image.pointers.data(), 64, 3, 0, 100, false));
    const std::string pieces = PieceBoxesAndMasks(engine);
    int failures = 0;
    for (uint32_t skip = 0; skip < 60; ++skip) {
        engine.FreePieces();
        MemoryBuffer::FailAllocations(1, skip);
        const bool cut = engine.CutPieces(64, 48, nullptr, 0, image.pointers.data(), 64, 3, 0, 100, false);
        MemoryBuffer::FailAllocations(0);
        if (cut) {
            EXPECT_EQ(PieceBoxesAndMasks(engine), pieces) << skip;
            continue;
        }
        ++failures;
        EXPECT_EQ(engine.GetCutFailure(), Failure::kOutOfMemory) << skip;
    }
    EXPECT_GE(failures, 6);
    // The fine mask of the largest work area needs more than 32 bits of
    // bytes: refused as out of memory, never a wrapped size.
    EXPECT_FALSE(engine.CutPieces(65535, 65535, nullptr, 0, image.pointers.data(), 65535, 3, 0, 100, false));
    EXPECT_EQ(engine.GetCutFailure(), Failure::kOutOfMemory);
    // Sizes beyond the 16-bit sides the effects take are refused before anything is allocated.
    EXPECT_FALSE(engine.CutPieces(70000, 2, nullptr, 0, image.pointers.data(), 70000, 3, 0, 100, false));
    EXPECT_EQ(engine.GetCutFailure(), Failure::kNone);
    EXPECT_FALSE(engine.CutPieces(0, 10, nullptr, 0, image.pointers.data(), 64, 3, 0, 100, false));
    EXPECT_FALSE(engine.CutPieces(64, 48, nullptr, 0, image.pointers.data(), 64, 5, 0, 100, false));
    EXPECT_EQ(engine.GetCutFailure(), Failure::kNone);
}

// The pieces' masks and images are carved from chunks that freed pieces
// leave to the next cut; once their memory is released the chunks go back
// to the heap.
TEST_F(CutPiecesTest, ReleasedPieceMemoryGoesBackToTheHeap)
{
    const WorkImage image(1200, 900);
    JigsawEngine engine;
    ASSERT_TRUE(engine.SetLayout(EvenLayout(40, 30, false)));
    // A first cut makes what the engine keeps from cut to cut.
    ASSERT_TRUE(Cut(engine, image));
    engine.FreePieces();
    engine.ReleasePieceMemory();
    const size_t before = HeldBytes();
    ASSERT_TRUE(Cut(engine, image));
    ASSERT_EQ(engine.GetPieceCount(), 1200u);
    engine.FreePieces();
    EXPECT_GE(HeldBytes(), before + 2 * size_t(BlockArena::kChunkSize)) << "a chunk for the masks, one for the images";
    engine.ReleasePieceMemory();
    EXPECT_LT(HeldBytes(), before + size_t(BlockArena::kChunkSize) / 8);
}

TEST_F(CutPiecesTest, CutBeyondThePieceLimitFails)
{
    const WorkImage image(90, 90);
    JigsawEngine engine;
    EXPECT_EQ(engine.GetPieceLimit(), 99999u);
    ASSERT_TRUE(engine.SetLayout(EvenLayout(3, 3, false)));
    engine.SetPieceLimit(9);
    ASSERT_TRUE(Cut(engine, image));
    EXPECT_EQ(engine.GetPieceCount(), 9u) << "exactly the limit is allowed";
    EXPECT_EQ(engine.GetCutFailure(), Failure::kNone);
    engine.SetPieceLimit(5);
    EXPECT_FALSE(Cut(engine, image));
    EXPECT_EQ(engine.GetPieceCount(), 6u) << "the pieces cut so far stay";
    EXPECT_EQ(engine.GetCutFailure(), Failure::kTooManyPieces);
}

TEST_F(CutPiecesTest, AddPieceClipsCopiesAndClearsTheRegion)
{
    const WorkImage image(10, 8);
    std::vector<uint8_t> region(80, 0);
    region[2 * 10 + 3] = 200;
    region[3 * 10 + 4] = 0;
    region[3 * 10 + 3] = 9;
    JigsawEngine engine;
    ASSERT_TRUE(engine.AddPiece(region.data(), 10, 8, 3, 2, 20, 4, true, image.pointers.data(), 10, 3, nullptr, 0));
    ASSERT_EQ(engine.GetPieceCount(), 1u);
    const PieceRecord& p = *engine.GetPiece(0);
    EXPECT_EQ(p.box.right, 10) << "clipped to the map";
    EXPECT_EQ(p.pixelCount, 2);
    EXPECT_EQ(p.mask.GetData()[0], 200);
    EXPECT_EQ(p.sourceStrides[3], 7);
    EXPECT_EQ(p.imageStrides[0], 7);
    EXPECT_EQ(p.image.GetSize(), 4u * 7 * 2);
    EXPECT_EQ(std::accumulate(region.begin(), region.end(), 0), 0);
    EXPECT_TRUE(engine.AddPiece(region.data(), 10, 8, 12, 2, 20, 4, true, image.pointers.data(), 10, 3, nullptr, 0));
    EXPECT_EQ(engine.GetPieceCount(), 1u) << "an empty box adds nothing";

    // Moving pieces (the list grows by 1000) keeps their buffers and pointers.
    const uint8_t* mask = p.mask.GetData();
    for (int i = 0; i < 1500; ++i) {
        region[0] = 1;
        ASSERT_TRUE(engine.AddPiece(region.data(), 10, 8, 0, 0, 1, 1, true, image.pointers.data(), 10, 3, nullptr, 0));
    }
    const PieceRecord& moved = *engine.GetPiece(0);
    EXPECT_EQ(moved.mask.GetData(), mask);
    EXPECT_EQ(moved.sourcePlanes[3], mask);
    EXPECT_EQ(moved.imagePlanes[3], moved.image.GetData() + 2 * 7 * 3);
    engine.FreePieces();
    EXPECT_EQ(engine.GetPieceCount(), 0u);
}
