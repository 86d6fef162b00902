#include "jigsaw-plugin/engine/JigsawEngine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "LayoutSamples.h"

using jigsaw_test::BlobBytes;
using jigsaw_test::EvenLayout;
using jigsaw_test::VariedLayout;
using jigsaw_test::VariedRecords;

namespace {

void ExpectSameKnives(JigsawEngine& a, JigsawEngine& b)
{
    for (auto [x, y] : {std::pair{&a.VerticalKnives(), &b.VerticalKnives()},
                        std::pair{&a.HorizontalKnives(), &b.HorizontalKnives()}}) {
        ASSERT_EQ(x->size(), y->size());
        for (size_t i = 0; i < x->size(); ++i) {
            const KnifeCurve& k = (*x)[i];
            const KnifeCurve& l = (*y)[i];
            ASSERT_EQ(k.count, l.count) << i;
            const size_t n = k.count > 0 ? size_t(k.count) : 0;
            EXPECT_EQ(0, std::memcmp(k.u, l.u, n * 4)) << i;
            EXPECT_EQ(0, std::memcmp(k.h, l.h, n * 4)) << i;
            EXPECT_EQ(0, std::memcmp(k.s, l.s, n * 4)) << i;
        }
    }
}

}  // namespace

TEST(JigsawEngineGridTest, SetGridClampsLineCounts)
{
    JigsawEngine engine;
    EXPECT_EQ(engine.GetKnifeThickness(), 1);
    EXPECT_EQ(engine.GetAntiAliasing(), 1);
    EXPECT_EQ(engine.GetProgress(), nullptr);
    const struct {
        uint16_t columns, rows, a, b;
    } cases[] = {{1, 1, 0, 0}, {0, 0, 0, 0}, {150, 2, 100, 1}, {4, 3, 3, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(engine.SetGrid(c.columns, c.rows));
        EXPECT_EQ(engine.GetVerticalCount(), c.a);
        EXPECT_EQ(engine.GetHorizontalCount(), c.b);
        EXPECT_EQ(engine.Knots().size(), size_t(c.a + 2) * (c.b + 2));
        EXPECT_EQ(engine.VerticalKnives().size(), size_t(c.a) * (c.b + 1));
        EXPECT_EQ(engine.HorizontalKnives().size(), size_t(c.a + 1) * c.b);
        for (const KnifeCurve& knife : engine.VerticalKnives()) {
            EXPECT_EQ(knife.count, 0);
        }
    }
}

TEST(JigsawEngineGridTest, KnotPositionsMoveTowardsTheirNeighbours)
{
    JigsawEngine engine;
    engine.SetGrid(3, 2);  // lines at x 0.25, 0.75 and y 0.5
    engine.VerticalPositions()[0] = 0.25f;
    engine.VerticalPositions()[1] = 0.75f;
    engine.HorizontalPositions()[0] = 0.5f;
    std::vector<KnotOffset>& knots = engine.Knots();  // 4 columns x 3 rows
    knots[1 * 4 + 1] = {-1.0f, 0.5f};  // first line: onto the left edge; halfway down
    knots[1 * 4 + 2] = {1.0f, -0.5f};  // last line: onto the right edge
    knots[0 * 4 + 2] = {0.5f, 1.0f};  // a border knot moves only along its edge
    knots[1 * 4 + 0] = {1.0f, 0.0f};
    knots[2 * 4 + 2] = {-0.5f, 0.0f};  // second line: halfway back to the first
    const struct {
        uint32_t column, row;
        double x, y;
    } cases[] = {{0, 0, 0, 0},   {3, 2, 400, 200}, {1, 1, 0, 150}, {2, 1, 400, 50},
                 {2, 0, 350, 0}, {0, 1, 0, 100},   {1, 0, 100, 0}, {2, 2, 200, 200}};
    for (const auto& c : cases) {
        double x = -1, y = -1;
        engine.KnotPosition(c.column, c.row, 400, 200, x, y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.column << "," << c.row;
        EXPECT_DOUBLE_EQ(y, c.y) << c.column << "," << c.row;
    }
}

TEST(JigsawEngineGridTest, LayoutHandOffAppliesFlipsKnobSizeAndHiddenKnives)
{
    KnifeLayout layout = EvenLayout(2, 1, false);
    KnifeSegment& knife = layout.vSegments[0];
    knife.anchorCount = 2;
    knife.u[0] = 0.2f;
    knife.u[1] = 0.7f;
    knife.h[0] = 1.0f;
    knife.h[1] = -0.5f;
    knife.s[0] = 0.25f;
    knife.s[1] = -1.0f;
    knife.UpdateMeanU();
    JigsawEngine engine;
    ASSERT_TRUE(engine.SetLayout(layout));
    const KnifeCurve& plain = engine.VerticalKnives()[0];
    EXPECT_EQ(plain.count, 2);
    EXPECT_EQ(plain.u[0], 0.2f);
    EXPECT_EQ(plain.h[1], -0.5f);
    EXPECT_EQ(engine.GetKnifeThickness(), 0);

    knife.flipU = 1;
    knife.flipH = 1;
    ASSERT_TRUE(engine.SetLayout(layout));
    const KnifeCurve& flipped = engine.VerticalKnives()[0];
    EXPECT_FLOAT_EQ(flipped.u[0], 0.3f);
    EXPECT_FLOAT_EQ(flipped.u[1], 0.8f);
    EXPECT_EQ(flipped.h[0], 0.5f);
    EXPECT_EQ(flipped.h[1], -1.0f);
    EXPECT_EQ(flipped.s[0], -1.0f);

    knife.flipU = 0;
    knife.flipH = 0;
    layout.knobSize = 50;
    ASSERT_TRUE(engine.SetLayout(layout));
    const KnifeCurve& halved = engine.VerticalKnives()[0];
    EXPECT_FLOAT_EQ(halved.h[0], 0.5f);
    EXPECT_FLOAT_EQ(halved.u[0], 0.45f - 0.125f) << "halfway towards the mean 0.45";
    EXPECT_FLOAT_EQ(halved.u[1], 0.45f + 0.125f);
    EXPECT_EQ(halved.s[1], -1.0f);

    // Flipped along the knife, the knob scales about the mirrored mean 0.55.
    knife.flipU = 1;
    ASSERT_TRUE(engine.SetLayout(layout));
    const KnifeCurve& both = engine.VerticalKnives()[0];
    EXPECT_FLOAT_EQ(both.u[0], 0.55f - 0.125f);
    EXPECT_FLOAT_EQ(both.u[1], 0.55f + 0.125f);
    EXPECT_FLOAT_EQ(both.h[0], -0.25f);
    knife.flipU = 0;

    knife.hidden = 1;
    ASSERT_TRUE(engine.SetLayout(layout));
    EXPECT_EQ(engine.VerticalKnives()[0].count, KnifeCurve::kHidden);

    engine.SetGrid(5, 5);
    layout.vSegments.pop_back();
    EXPECT_FALSE(engine.SetLayout(layout));
    EXPECT_EQ(engine.GetVerticalCount(), 4) << "a refused layout leaves the engine as it was";
}

TEST(JigsawEngineGridTest, BlobGivesTheSameKnivesAsTheHandOff)
{
    for (const KnifeLayout& layout : {VariedLayout(), EvenLayout(9, 7, true), EvenLayout(1, 1, false)}) {
        JigsawEngine handed;
        ASSERT_TRUE(handed.SetLayout(layout));
        JigsawEngine loaded;
        const std::vector<uint8_t> bytes = BlobBytes(layout, false);
        bool layoutMode = false;
        std::vector<PieceEffects> records(3);
        ASSERT_TRUE(loaded.LoadLayoutBlob(bytes.data(), bytes.size(), layoutMode, records));
        EXPECT_TRUE(layoutMode);
        EXPECT_TRUE(records.empty());
        ExpectSameKnives(handed, loaded);
        EXPECT_EQ(0, std::memcmp(handed.VerticalPositions(), loaded.VerticalPositions(), 400));
        EXPECT_EQ(handed.GetKnifeThickness(), loaded.GetKnifeThickness());
        EXPECT_EQ(handed.GetAntiAliasing(), loaded.GetAntiAliasing());
    }
}

TEST(JigsawEngineGridTest, RepeatRoadRefusesWhatTheWindowWouldRepair)
{
    const KnifeLayout layout = EvenLayout(4, 4, true);
    const std::vector<uint8_t> bytes = BlobBytes(layout, true, VariedRecords(16));
    JigsawEngine engine;
    engine.SetGrid(2, 2);
    bool layoutMode = true;
    std::vector<PieceEffects> records;
    ASSERT_TRUE(engine.LoadLayoutBlob(bytes.data(), bytes.size(), layoutMode, records));
    EXPECT_FALSE(layoutMode);
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records[5].blocks.bevel.depth, VariedRecords(16)[5].blocks.bevel.depth);

    // A piece list cut short: the window keeps the layout, the repeat fails.
    engine.SetGrid(2, 2);
    EXPECT_FALSE(engine.LoadLayoutBlob(bytes.data(), bytes.size() - 1, layoutMode, records));
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(engine.GetVerticalCount(), 1) << "nothing of a refused blob is kept";
    std::vector<uint8_t> mode = bytes;
    mode[1] = 0;  // byte 1 alone decides the mode
    ASSERT_TRUE(engine.LoadLayoutBlob(mode.data(), mode.size(), layoutMode, records));
    EXPECT_TRUE(layoutMode);
    EXPECT_EQ(records.size(), 16u);
    EXPECT_FALSE(engine.LoadLayoutBlob(nullptr, 0, layoutMode, records));
}

TEST(JigsawEngineGridTest, ProgressScopeClearsTheSinkItSet)
{
    JigsawEngine engine;
    {
        ProgressSink sink;
        JigsawEngine::ProgressScope scope(engine, &sink);
        EXPECT_EQ(engine.GetProgress(), &sink);
    }
    EXPECT_EQ(engine.GetProgress(), nullptr);
}
