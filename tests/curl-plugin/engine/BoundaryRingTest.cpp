#include <gtest/gtest.h>

#include <vector>

#include "curl-plugin/engine/BoundaryRing.h"
#include "curl-plugin/engine/FoldSegment.h"

namespace {

std::vector<int32_t> Trace(const BoundaryRing& ring, int32_t start, bool forward, bool* ok = nullptr)
{
    int32_t region[BoundaryRing::kMaxRegion];
    uint32_t count = 0;
    const bool traced = ring.TraceRegion(start, forward, region, count);
    if (ok != nullptr) {
        *ok = traced;
    }
    return traced ? std::vector<int32_t>(region, region + count) : std::vector<int32_t>{};
}

std::vector<int32_t> Forward(const BoundaryRing& ring)
{
    std::vector<int32_t> order;
    int32_t node = 0;
    do {
        order.push_back(node);
        node = ring.Node(node).next;
    } while (node != 0 && order.size() < 64);
    return order;
}

TEST(BoundaryRing, TwoLinesCutThreeRegions)
{
    // Two vertical lines turning the right part of a 100 x 50 page; P0 on
    // the bottom edge, P1 on the top edge, the second line further right.
    BoundaryRing ring;
    ASSERT_TRUE(ring.Create(2, 0, 0, 100, 50));
    const int32_t a0 = ring.Insert(kEdgeBottom, 70, 50, 4, 0, true);
    const int32_t a1 = ring.Insert(kEdgeTop, 70, 0, 5, 0, false);
    ring.Pair(a0, a1);
    const int32_t b0 = ring.Insert(kEdgeBottom, 71, 50, 6, a0, true);
    const int32_t b1 = ring.Insert(kEdgeTop, 71, 0, 7, a1, false);
    ring.Pair(b0, b1);
    // top-left, a1, b1, top-right, bottom-right, b0, a0, bottom-left
    EXPECT_EQ(Forward(ring), (std::vector<int32_t>{0, a1, b1, 1, 2, b0, a0, 3}));
    EXPECT_EQ(Trace(ring, a0, false), (std::vector<int32_t>{a0, b0, b1, a1}));
    EXPECT_EQ(Trace(ring, b0, false), (std::vector<int32_t>{b0, 2, 1, b1}));
    EXPECT_EQ(Trace(ring, 0, true), (std::vector<int32_t>{0, a1, a0, 3}));
}

TEST(BoundaryRing, EqualPointsKeepTheFarSideOrder)
{
    // A second line through the same points as the first goes on its far
    // side: before the first P0, after the first P1.
    BoundaryRing ring;
    ASSERT_TRUE(ring.Create(2, 0, 0, 100, 50));
    const int32_t a0 = ring.Insert(kEdgeBottom, 70, 50, 4, 0, true);
    const int32_t a1 = ring.Insert(kEdgeTop, 70, 0, 5, 0, false);
    ring.Pair(a0, a1);
    const int32_t b0 = ring.Insert(kEdgeBottom, 70, 50, 6, a0, true);
    const int32_t b1 = ring.Insert(kEdgeTop, 70, 0, 7, a1, false);
    ring.Pair(b0, b1);
    EXPECT_EQ(Forward(ring), (std::vector<int32_t>{0, a1, b1, 1, 2, b0, a0, 3}));
    // Corner points: the top-right corner lies on the right edge, after the
    // corner node; the top-left one on the left edge, before it.
    BoundaryRing corners;
    ASSERT_TRUE(corners.Create(1, 0, 0, 100, 50));
    const int32_t tr = corners.Insert(kEdgeRight, 100, 0, 4, 0, false);
    const int32_t tl = corners.Insert(kEdgeLeft, 0, 0, 5, 0, true);
    EXPECT_EQ(Forward(corners), (std::vector<int32_t>{0, 1, tr, 2, 3, tl}));
}

TEST(BoundaryRing, InsertFailsOffTheOutlineOrWhenFull)
{
    BoundaryRing ring;
    ASSERT_TRUE(ring.Create(0, 0, 0, 100, 50));
    EXPECT_EQ(ring.Insert(kEdgeTop, 150, 0, 4, 0, false), -1);  // past the edge
    ASSERT_TRUE(ring.Create(1, 0, 0, 100, 50));
    EXPECT_GE(ring.Insert(kEdgeTop, 50, 0, 4, 0, false), 0);
    EXPECT_GE(ring.Insert(kEdgeTop, 60, 0, 5, 0, false), 0);
    EXPECT_EQ(ring.Insert(kEdgeTop, 70, 0, 6, 0, false), -1);  // room for one segment only
}

TEST(BoundaryRing, RegionsOfMoreThanEightNodesAreRefused)
{
    // Five short chords on the top edge leave the region of the top-left
    // corner with 14 nodes.
    BoundaryRing ring;
    ASSERT_TRUE(ring.Create(5, 0, 0, 100, 50));
    int32_t last = 0;
    for (int i = 0; i < 5; ++i) {
        const int32_t a = ring.Insert(kEdgeTop, 10.0f + 15 * i, 0, 4 + 2 * i, last, false);
        const int32_t b = ring.Insert(kEdgeTop, 15.0f + 15 * i, 0, 5 + 2 * i, a, false);
        ASSERT_GE(b, 0);
        ring.Pair(a, b);
        last = b;
    }
    bool ok = true;
    Trace(ring, 0, true, &ok);
    EXPECT_FALSE(ok);
}

}  // namespace
