/*
 * Pins down what a KnifeSegment keeps through copying, moving, resetting and a change of the
 * layout's counts. The shape is plain values that a copy takes over, while the curve is a buffer
 * owned by one knife: a copy starts without it, a move hands it on, and Reset() and SetCounts()
 * drop it.
 */
#include "jigsaw-plugin/engine/KnifeSegment.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "jigsaw-plugin/engine/KnifeLayout.h"

TEST(KnifeSegmentTest, CopiesTakeTheShapeButNeverTheCurve)
{
    KnifeSegment knife;
    knife.SetDefaultShape();
    knife.flipU = 1;
    knife.selected = 1;
    knife.dragged = 1;
    knife.curve = std::make_unique<MemoryBuffer>(64);
    knife.curvePointCount = 4;

    KnifeSegment copy(knife);
    EXPECT_TRUE(copy.SameShape(knife));
    EXPECT_EQ(copy.curve, nullptr) << "each knife draws its own curve";
    EXPECT_EQ(copy.curvePointCount, 0u);
    EXPECT_EQ(copy.dragged, 0);
    EXPECT_FLOAT_EQ(copy.meanU, 0.5f);

    KnifeSegment assigned;
    assigned.curve = std::make_unique<MemoryBuffer>(16);
    assigned = knife;
    EXPECT_TRUE(assigned.SameShape(knife));
    EXPECT_EQ(assigned.curve, nullptr) << "the old curve is released, the other's not taken";

    // Taken before the move, which leaves knife.curve empty.
    const MemoryBuffer* curve = knife.curve.get();
    KnifeSegment moved(std::move(knife));
    EXPECT_EQ(moved.curve.get(), curve) << "a move takes the curve along";

    // A vector of knives that grows keeps every knife's own curve.
    std::vector<KnifeSegment> knives(3);
    knives[1].curve = std::make_unique<MemoryBuffer>(8);
    const MemoryBuffer* own = knives[1].curve.get();
    // Growing from 3 to 3000 reallocates. std::vector moves elements only if their move
    // constructor is noexcept or they cannot be copied; otherwise it copies them, and a copy would
    // lose the curve.
    knives.resize(3000);
    EXPECT_EQ(knives[1].curve.get(), own);

    moved.Reset();
    EXPECT_EQ(moved.anchorCount, 0u);
    EXPECT_EQ(moved.flipU, 0);
    EXPECT_EQ(moved.curve, nullptr);
}

TEST(KnifeSegmentTest, DefaultShapeIsTheKnob)
{
    KnifeSegment knife;
    knife.flipH = 1;
    knife.SetDefaultShape();
    ASSERT_EQ(knife.anchorCount, 5u);
    // The knob is symmetric about the middle: 0.434 + 0.566 and 0.3515 + 0.6485 are both 1, so the
    // mean of u is 2.5 / 5 = 0.5.
    const float u[5] = {0.434f, 0.3515f, 0.5f, 0.6485f, 0.566f};
    const float h[5] = {0.0f, -0.165f, -0.297f, -0.165f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(knife.u[i], u[i]);
        EXPECT_EQ(knife.h[i], h[i]);
        EXPECT_EQ(knife.s[i], 0.5f);
    }
    EXPECT_EQ(knife.flipH, 1) << "the flags stay";
    knife.UpdateMeanU();
    EXPECT_NEAR(knife.meanU, 0.5f, 1e-6);
}

// New counts leave every knife straight and plain, those kept from the
// layout before as much as those added.
TEST(KnifeSegmentTest, NewCountsResetEveryKnife)
{
    // Two asks for fewer knives than the 5 by 5 grid and eight for more, so both kept and added
    // knives are checked.
    for (const uint16_t lines : {2, 4, 8}) {
        KnifeLayout layout;
        ASSERT_TRUE(layout.SetEvenGrid(5, 5, true));
        for (KnifeSegment& knife : layout.vSegments) {
            knife.flipH = knife.hidden = knife.selected = 1;
            knife.curve = std::make_unique<MemoryBuffer>(16);
            knife.curvePointCount = 1;
        }
        ASSERT_TRUE(layout.SetCounts(lines, lines));
        ASSERT_EQ(layout.vSegments.size(), KnifeLayout::VerticalCount(lines, lines));
        for (const KnifeSegment& knife : layout.vSegments) {
            EXPECT_EQ(knife.anchorCount, 0u) << lines << " lines";
            EXPECT_EQ(knife.flipH + knife.hidden + knife.selected, 0) << lines << " lines";
            EXPECT_EQ(knife.curve, nullptr) << lines << " lines";
            // The anchor values must be zeroed as well, not just hidden behind a count of 0.
            EXPECT_EQ(knife.u[0], 0.0f) << lines << " lines";
        }
    }
}
