// An effect window's target pieces on their own: which pieces they are,
// what their blocks take when the window opens, and the reference piece.
#include <gtest/gtest.h>

#include <vector>

#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/ui/EffectTargets.h"

namespace {

// Only the opacity, as the opacity window copies it.
void CopyOpacity(EffectBlocks& to, const EffectBlocks& from)
{
    to.opacity = from.opacity;
}

class EffectTargetsTest : public ::testing::Test {
protected:
    // Four one-pixel pieces side by side, each rendered at an opacity of
    // its own, saved and current left at 7 with a blur of 3.
    void SetUp() override
    {
        std::vector<uint8_t> plane(4, 100);
        const uint8_t* planes[1] = {plane.data()};
        for (int32_t x = 0; x < 4; ++x) {
            uint8_t region[4] = {};
            region[x] = 255;
            ASSERT_TRUE(engine.AddPiece(region, 4, 1, x, 0, x + 1, 1, true, planes, 4, 1, nullptr, 0));
            PieceRecord& piece = *engine.GetPiece(uint32_t(x));
            piece.rendered.opacity.opacity = uint8_t(10 * (x + 1));
            for (EffectBlocks* stale : {&piece.saved, &piece.current}) {
                stale->opacity.opacity = 7;
                stale->blur.radius = 3;
            }
        }
    }
    std::vector<uint32_t> Pieces() const
    {
        std::vector<uint32_t> pieces;
        for (uint32_t i = 0; i < targets.GetCount(); ++i)
            pieces.push_back(targets.Pieces().GetAt(i));
        return pieces;
    }
    int Saved(uint32_t i) { return engine.GetPiece(i)->saved.opacity.opacity; }
    int Current(uint32_t i) { return engine.GetPiece(i)->current.opacity.opacity; }

    JigsawEngine engine;
    EffectTargets targets;
};

TEST_F(EffectTargetsTest, TheSelectedPiecesTakeWhatTheyShowAndAnAnchorOutsideThemRefreshesItsSavedBlock)
{
    engine.GetPiece(1)->selected = 1;
    engine.GetPiece(3)->selected = 1;
    ASSERT_TRUE(targets.Collect(engine, 0, CopyOpacity));
    EXPECT_EQ(Pieces(), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(Saved(1), 20);
    EXPECT_EQ(Current(3), 40);
    EXPECT_EQ(engine.GetPiece(1)->saved.blur.radius, 3) << "the other effects stay";
    EXPECT_EQ(Saved(0), 10) << "the anchor loads the controls";
    EXPECT_EQ(Current(0), 7) << "but is no target";
    EXPECT_EQ(Saved(2), 7);
    EXPECT_EQ(targets.Computed(1).opacity.opacity, 40) << "computed from the saved blocks";
    EXPECT_EQ(targets.ReferencePiece(engine, 0), 0u);
    EXPECT_EQ(targets.ReferencePiece(engine, -1), 1u) << "without an anchor, the first target";
    EXPECT_EQ(targets.ReferencePiece(engine, 4), 1u);

    targets.Computed(0).opacity.opacity = 99;
    targets.ShowComputed(engine, true, CopyOpacity);
    EXPECT_EQ(Current(1), 99);
    targets.ShowComputed(engine, false, CopyOpacity);
    EXPECT_EQ(Current(1), 20);
}

TEST_F(EffectTargetsTest, WithoutASelectionEveryPieceIsATargetAndWithoutPiecesThereAreNone)
{
    ASSERT_TRUE(targets.Collect(engine, -1, CopyOpacity));
    EXPECT_EQ(Pieces(), (std::vector<uint32_t>{0, 1, 2, 3}));
    // The centres lie in one row: across it t runs from 0 to 1, up and down
    // there is no line.
    EXPECT_DOUBLE_EQ(targets.DirectionParameter(EffectTargets::kRight, 3.5, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(targets.DirectionParameter(EffectTargets::kLeft, 1.5, 0.5), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(targets.DirectionParameter(EffectTargets::kTop, 3.5, 0.5), 0.0);
    engine.FreePieces();
    EXPECT_FALSE(targets.Collect(engine, -1, CopyOpacity));
    EXPECT_EQ(targets.GetCount(), 0u);
}

}  // namespace
