// The Cutter's shape history on its own: the 200 steps kept back, the
// steps a new one drops, and what counts as a new step.
#include <gtest/gtest.h>

#include "jigsaw-plugin/ui/ShapeHistory.h"

namespace {

// A shape told apart by its one anchor's U.
KnifeShape Step(int n, bool selected = false)
{
    // U is the second member of the point, so Step(7) and Step(8) differ in that value alone.
    KnifeShape shape;
    shape.count = 1;
    shape.points[0] = {0.0, double(n)};
    shape.selected[0] = selected ? 1 : 0;
    return shape;
}

// Gives -1 when there is no current step, which no test shape can be mistaken for since their
// numbers start at 0.
int Shown(const ShapeHistory& history)
{
    return history.Current() != nullptr ? int(history.Current()->points[0].u) : -1;
}

TEST(ShapeHistoryTest, KeepsTwoHundredStepsBackAndANewStepDropsTheUndoneOnes)
{
    ShapeHistory history;
    EXPECT_EQ(Shown(history), -1);
    history.Reset(Step(0));
    EXPECT_FALSE(history.Undo()) << "nothing before the first step";
    // With step 0 this makes 202 shapes, two more than the index range 0 to 200 can show beyond
    // the first 200, so the push of 201 drops step 0 and the index stays at 200.
    for (int n = 1; n <= 201; ++n)
        history.Push(Step(n), false);
    EXPECT_EQ(history.GetIndex(), 200u);
    int undone = 0;
    while (history.Undo())
        ++undone;
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(Shown(history), 1) << "the oldest step went";
    ASSERT_TRUE(history.Redo());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Shown(history), 3);
    // Two redos from index 0 lead to index 2, which shows 3. The push lands at index 3 and becomes
    // the top, and the undone steps 4 to 201 are gone.
    history.Push(Step(500), false);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(history.GetTop(), 3u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Shown(history), 3);
}

TEST(ShapeHistoryTest, WhenComparedOnlyAnotherShapeOrSelectionIsANewStep)
{
    ShapeHistory history;
    history.Reset(Step(4));
    // True asks for a comparison with the current step; an equal shape adds nothing, so the index
    // stays at 0.
    history.Push(Step(4), true);
    EXPECT_EQ(history.GetIndex(), 0u);
    history.Push(Step(4, true), true);
    EXPECT_EQ(history.GetIndex(), 1u) << "a selection of its own";
    history.Push(Step(4, true), false);
    EXPECT_EQ(history.GetIndex(), 2u) << "uncompared, every push is a step";
    EXPECT_TRUE(history.IsCurrent(Step(4, true)));
    EXPECT_FALSE(history.IsCurrent(Step(5, true)));
}

}  // namespace
