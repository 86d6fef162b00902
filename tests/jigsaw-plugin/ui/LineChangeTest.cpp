// A knife line inserted into and deleted from a layout alone: the round trip
// gives back every position, knot offset and knife, in both directions.
#include <gtest/gtest.h>

#include <vector>

#include "LayoutTestSupport.h"
#include "jigsaw-plugin/ui/LayoutVariation.h"
#include "jigsaw-plugin/ui/LineChange.h"

namespace {

// Every knot and knife unlike its neighbours.
KnifeLayout Marked()
{
    KnifeLayout layout;
    EXPECT_TRUE(layout.SetEvenGrid(4, 3, true));
    for (size_t i = 0; i < layout.knots.size(); ++i)
        layout.knots[i].dx = float(i) / 64.0f;
    for (size_t i = 0; i < layout.vSegments.size(); ++i)
        layout.vSegments[i].h[0] = float(i) / 8.0f;
    for (size_t i = 0; i < layout.hSegments.size(); ++i)
        layout.hSegments[i].u[0] = float(i) / 16.0f;
    return layout;
}

void Apply(KnifeLayout& layout, const LineChange& change)
{
    ASSERT_TRUE(layout.SetCounts(uint16_t(change.Columns() - 1), uint16_t(change.Rows() - 1)));
    change.Apply(layout, LayoutVariation(LayoutVariation::DefaultShape(), Mutation{}));
}

TEST(LineChangeTest, ALineInsertedAndDeletedAgainLeavesTheLayoutAsItWas)
{
    for (bool vertical : {true, false}) {
        for (uint16_t index : {uint16_t(0), uint16_t(1), uint16_t(2)}) {
            KnifeLayout layout = Marked();
            const std::vector<uint8_t> before = LayoutBytes(layout);
            Apply(layout, LineChange(layout, vertical, true, index, 0.05f));
            ASSERT_EQ(vertical ? layout.vLineCount : layout.hLineCount, vertical ? 4 : 3);
            EXPECT_FLOAT_EQ((vertical ? layout.vLinePos : layout.hLinePos)[index], 0.05f);
            Apply(layout, LineChange(layout, vertical, false, index, 0.0f));
            EXPECT_EQ(LayoutBytes(layout), before) << (vertical ? "vertical " : "horizontal ") << index;
        }
    }
}

TEST(LineChangeTest, TheNewLinesKnivesTakeTheShapeAndItsKnotsTheirCrossings)
{
    KnifeLayout layout = Marked();
    Apply(layout, LineChange(layout, true, true, 1, 0.4f));
    // The new vertical line is line 1: its knots in column 2, its knives
    // at line 1 of every band.
    for (uint32_t row = 0; row < layout.KnotRows(); ++row)
        EXPECT_EQ(layout.knots[layout.KnotIndex(2, row)].dx, 0.0f) << row;
    const CutterBase::Shape& shape = LayoutVariation::DefaultShape();
    for (uint32_t band = 0; band <= layout.hLineCount; ++band) {
        const KnifeSegment& knife = layout.vSegments[band * layout.vLineCount + 1];
        ASSERT_EQ(knife.anchorCount, shape.count);
        EXPECT_FLOAT_EQ(knife.h[0], float(shape.h[0]));
    }
}

}  // namespace
