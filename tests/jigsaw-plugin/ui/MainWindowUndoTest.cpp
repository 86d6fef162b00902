// The main window's layout undo: one step, Undo again redoes; partial steps
// of line positions, knot offsets and knife flags; whole-layout steps that a
// gesture's changes share; and the steps that must not apply or be lost.
#include "MainWindowTestSupport.h"

#include <cstring>

#include "LayoutTestSupport.h"
#include "framework/base/MemoryBuffer.h"

namespace jigsawui {
namespace {

class UndoTest : public MainWindowTest {};

// The layout as bytes, to compare states exactly.
std::vector<uint8_t> Snapshot(JigsawMainWindow& w)
{
    return LayoutBytes(w.Layout());
}

TEST_F(UndoTest, UndoRestoresEachKindExactlyAndUndoAgainRedoes)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        EXPECT_TRUE(w.GetHistory().GetStep().IsEmpty());
        // Line positions.
        w.GetLines().ArrangeLines(false);  // already even: no step
        EXPECT_TRUE(w.GetHistory().GetStep().IsEmpty());
        layout.vLinePos[0] = 0.1f;
        const std::vector<uint8_t> start = Snapshot(w);
        w.GetLines().CenterLine(false, 0);
        const std::vector<uint8_t> centred = Snapshot(w);
        EXPECT_NE(centred, start);
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), start);
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), centred);
        // Knot offsets.
        w.GetShaping().SetKnotRandomness(0.7f);
        const std::vector<uint8_t> random = Snapshot(w);
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), centred);
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), random);
        // Knife flags with the anchor knife.
        ASSERT_TRUE(w.GetHistory().Snapshot(LayoutUndoStep::kUndoFlags));
        layout.hSegments[0].selected = 1;
        layout.vSegments[1].flipU = 1;
        w.GetKnifeSelection().SetAnchor(0, false);
        w.GetKnifeSelection().Update();
        ASSERT_TRUE(w.GetHistory().Commit(LayoutUndoStep::kUndoFlags, 0));
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), random);
        EXPECT_EQ(w.GetKnifeSelection().Anchor().index, -1);
        EXPECT_FALSE(w.GetKnifeSelection().IsAnySelected());
        w.GetHistory().Undo();
        EXPECT_EQ(layout.hSegments[0].selected, 1);
        EXPECT_EQ(w.GetKnifeSelection().Anchor().index, 0);
        EXPECT_FALSE(w.GetKnifeSelection().Anchor().vertical);
        // The whole layout: rows and columns from the Cutter.
        const std::vector<uint8_t> before = Snapshot(w);
        w.GetShaping().SetRowsColumns(5, 6);
        w.GetShaping().SetRowsColumns(7, 6);
        w.GetShaping().SetRowsColumns(2, 2);
        w.GetHistory().Undo();  // the three changes are one step
        EXPECT_EQ(Snapshot(w), before);
        EXPECT_EQ(w.GetCutter()->rows, layout.hLineCount + 1);
        w.GetHistory().Undo();
        EXPECT_EQ(layout.vLineCount, 1);
    });
    Run(steps);
}

// Whole-layout changes of one tag share a step; a change of another tag
// right after them takes a step of its own.
TEST_F(UndoTest, AWholeLayoutChangeOfAnotherTagTakesItsOwnStep)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetHistory().Commit(LayoutUndoStep::kUndoWhole, 1));
        layout.vLinePos[0] = 0.2f;
        ASSERT_TRUE(w.GetHistory().Commit(LayoutUndoStep::kUndoWhole, 1));
        layout.vLinePos[0] = 0.3f;
        const std::vector<uint8_t> afterFirstTag = Snapshot(w);
        ASSERT_TRUE(w.GetHistory().Commit(LayoutUndoStep::kUndoWhole, 5));
        layout.knobSize = 60;
        const std::vector<uint8_t> afterSecondTag = Snapshot(w);
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), afterFirstTag);
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), afterSecondTag);
    });
    Run(steps);
}

TEST_F(UndoTest, AChangeThatEndsWhereItBeganKeepsTheEarlierStep)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        layout.vLinePos[0] = 0.1f;
        w.GetLines().CenterLine(false, 0);
        const std::vector<uint8_t> centred = Snapshot(w);
        // A knot dragged and dropped where it started.
        ASSERT_TRUE(w.GetHistory().Snapshot(LayoutUndoStep::kUndoKnots));
        layout.knots[5].dx = 0.4f;
        layout.knots[5].dx = 0.0f;
        ASSERT_TRUE(w.GetHistory().Commit(LayoutUndoStep::kUndoKnots, 0));
        w.GetHistory().Undo();  // still the centring
        EXPECT_NE(Snapshot(w), centred);
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), centred);
    });
    Run(steps);
}

TEST_F(UndoTest, APartialStepOfAnotherGridIsRefused)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        // 3 x 2 pieces: knot offsets of a 4 x 3 grid stored.
        w.GetShaping().SetKnotRandomness(0.5f);
        // Now a line is deleted without an undo step of its own (the
        // Cutter's count change before a whole-layout store): the grid
        // shrinks, and the stored offsets would be more than it needs.
        w.GetGrid().SetKnifeCounts(2, 2);
        const std::vector<uint8_t> shrunk = Snapshot(w);
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), shrunk);
        // The same for a grid as large but of other counts: 2 x 3 knots
        // stored, 3 x 2 now (as many bytes, other knots).
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(1, 2));
        w.GetShaping().SetKnotRandomness(0.3f);
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(2, 1));
        for (GridNode& knot : layout.knots)
            knot.dx = knot.dy = 0.0f;
        const std::vector<uint8_t> other = Snapshot(w);
        w.GetHistory().Undo();
        EXPECT_EQ(Snapshot(w), other);
    });
    Run(steps);
}

TEST_F(UndoTest, InsertAndDeleteFromTheRulerMenuTakeAnUndoStep)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        const std::vector<uint8_t> before = Snapshot(w);
        const uint16_t lines = w.Layout().vLineCount;
        // The strip menu's "Delete" (67) on marker 0 of the top strip.
        uint16_t value = 67;
        w.OnControlNotify(kNotifyMenuCommand, -1, "Menu", kControlMenu, &value);
        ASSERT_EQ(w.Layout().vLineCount, lines - 1);
        uint16_t undo = 80;
        w.OnControlNotify(kNotifyMenuCommand, -1, "Menu", kControlMenu, &undo);
        EXPECT_EQ(Snapshot(w), before);
    });
    Run(steps);
}

TEST_F(UndoTest, AChangeWhoseUndoStepCannotBeStoredDoesNotHappen)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        const std::vector<uint8_t> before = Snapshot(w);
        // A whole-layout step that cannot be written: the message, no change.
        qx::driver::Answer ok;
        ok.result = IDOK;
        qx::driver::QueueAnswer(qx::driver::kMessageBox, ok);
        MemoryBuffer::FailAllocations(1);
        EXPECT_FALSE(w.GetLines().DeleteLineWithUndo(true, 0));
        MemoryBuffer::FailAllocations(0);
        EXPECT_EQ(Snapshot(w), before);
        EXPECT_EQ(LastMessage(), JigsawMainWindow::kNoMemoryText);
    });
    steps.Add([](JigsawMainWindow& w) {
        // A partial snapshot that cannot be taken ends the dialog as Cancel
        // does, before anything moved.
        const float before = w.Layout().vLinePos[0];
        qx::driver::Answer ok;
        ok.result = IDOK;
        qx::driver::QueueAnswer(qx::driver::kMessageBox, ok);
        MemoryBuffer::FailAllocations(1);
        w.GetLines().CenterLine(false, 0);
        MemoryBuffer::FailAllocations(0);
        EXPECT_EQ(w.Layout().vLinePos[0], before);
        EXPECT_TRUE(w.IsDestroyed());
    });
    EXPECT_EQ(Run(steps, false), kHostUserCanceled);
}

}  // namespace
}  // namespace jigsawui
