// The layout undo step over a layout alone: each partial kind undone and
// redone exactly, a change that changes nothing keeping the step before it,
// and a step refused by a grid of other counts.
#include <gtest/gtest.h>

#include <vector>

#include "LayoutTestSupport.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/ui/LayoutUndoStep.h"

namespace {

// One change of each partial kind.
void Change(KnifeLayout& layout, uint32_t kind)
{
    switch (kind) {
    case LayoutUndoStep::kUndoLines: layout.hLinePos[0] = 0.2f; break;
    case LayoutUndoStep::kUndoKnots: layout.knots[6].dy = -0.75f; break;
    default:
        layout.vSegments[2].flipU = 1;
        layout.hSegments[1].hidden = 1;
        break;
    }
}

TEST(LayoutUndoStepTest, EachPartialKindIsUndoneAndRedoneExactlyWithItsAnchor)
{
    for (uint32_t kind : {LayoutUndoStep::kUndoLines, LayoutUndoStep::kUndoKnots, LayoutUndoStep::kUndoFlags}) {
        KnifeLayout layout;
        ASSERT_TRUE(layout.SetEvenGrid(3, 3, true));
        LayoutUndoStep step(layout);
        const std::vector<uint8_t> before = LayoutBytes(layout);
        const KnifeAnchor old{4, 0};
        ASSERT_TRUE(step.Snapshot(kind, old));
        Change(layout, kind);
        ASSERT_TRUE(step.CommitPartial(kind));
        const std::vector<uint8_t> after = LayoutBytes(layout);
        ASSERT_FALSE(step.IsEmpty()) << kind;

        // Undo: the state before, and the step now holds the state after.
        KnifeAnchor anchor{1, 1};
        ASSERT_TRUE(step.FitsGrid());
        ASSERT_TRUE(step.Snapshot(kind, anchor));
        ASSERT_TRUE(step.RestorePartial(anchor));
        ASSERT_TRUE(step.CommitPartial(kind));
        EXPECT_EQ(LayoutBytes(layout), before) << kind;
        EXPECT_EQ(anchor.index, kind == LayoutUndoStep::kUndoFlags ? 4 : 1) << kind;
        ASSERT_TRUE(step.RestorePartial(anchor));
        EXPECT_EQ(LayoutBytes(layout), after) << kind;
    }
}

TEST(LayoutUndoStepTest, AChangeToTheSameStateKeepsTheStepBefore)
{
    KnifeLayout layout;
    ASSERT_TRUE(layout.SetEvenGrid(3, 2, false));
    LayoutUndoStep step(layout);
    ASSERT_TRUE(step.Snapshot(LayoutUndoStep::kUndoLines, {}));
    layout.vLinePos[1] = 0.9f;
    ASSERT_TRUE(step.CommitPartial(LayoutUndoStep::kUndoLines));
    // A knot moved and put back: no step of its own.
    ASSERT_TRUE(step.Snapshot(LayoutUndoStep::kUndoKnots, {}));
    layout.knots[5].dx = 0.5f;
    layout.knots[5].dx = 0.0f;
    ASSERT_TRUE(step.CommitPartial(LayoutUndoStep::kUndoKnots));
    EXPECT_EQ(step.GetKind(), uint32_t(LayoutUndoStep::kUndoLines));
}

TEST(LayoutUndoStepTest, AStepOfOtherLineCountsDoesNotApply)
{
    KnifeLayout layout;
    ASSERT_TRUE(layout.SetEvenGrid(3, 2, false));
    LayoutUndoStep step(layout);
    ASSERT_TRUE(step.Snapshot(LayoutUndoStep::kUndoKnots, {}));
    layout.knots[5].dx = 0.5f;
    ASSERT_TRUE(step.CommitPartial(LayoutUndoStep::kUndoKnots));
    // As many knots (3 x 4 against 4 x 3), but another grid.
    ASSERT_TRUE(layout.SetEvenGrid(2, 3, false));
    EXPECT_FALSE(step.FitsGrid());
}

TEST(LayoutUndoStepTest, WholeStepsOfOneTagShareTheFirstStateAndAFailedWriteKeepsTheStep)
{
    KnifeLayout layout;
    ASSERT_TRUE(layout.SetEvenGrid(2, 2, true));
    LayoutUndoStep step(layout);
    uint32_t writes = 0;
    const auto write = [&](MemoryBuffer& buffer, uint32_t& length) {
        ++writes;
        return LayoutBlob::Write(layout, false, nullptr, 0, buffer, length);
    };
    const std::vector<uint8_t> first = LayoutBytes(layout);
    ASSERT_TRUE(step.CommitWhole(LayoutUndoStep::kTagRowsColumns, write));
    layout.knobSize = 40;
    ASSERT_TRUE(step.CommitWhole(LayoutUndoStep::kTagRowsColumns, write));
    EXPECT_EQ(writes, 1u);
    EXPECT_FALSE(step.CommitWhole(LayoutUndoStep::kTagPasteShape, [](MemoryBuffer&, uint32_t&) { return false; }));

    std::vector<uint8_t> restored;
    ASSERT_TRUE(step.UndoWhole(write, [&](const uint8_t* data, uint32_t length) {
        restored.assign(data, data + length);
        return true;
    }));
    EXPECT_EQ(restored, first);
}

}  // namespace
