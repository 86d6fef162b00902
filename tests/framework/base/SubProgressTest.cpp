/*
 * Tests the adapter that scales a step's 0 to 100 percent into a slice of its parent's range.
 * Reports travel up through the parents, while cancellation is read from above.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/base/SubProgress.h"
#include "support/RecordingSink.h"

namespace {

TEST(SubProgress, MapsOntoTheParentsRange)
{
    RecordingSink parent;
    int tag = 0;
    parent.SetUserValue(&tag);
    // Halfway through 70 to 100 is 70 + 30 * 50 / 100 = 85.
    SubProgress sub(&parent, 70, 100);
    for (int p : {0, 50, 100})
        sub.OnProgress(static_cast<uint8_t>(p), nullptr);
    EXPECT_EQ(parent.reports, (std::vector<int>{70, 85, 100}));
    // The parent's own user value arrives, not the null passed with each report.
    EXPECT_EQ(parent.users, (std::vector<void*>{&tag, &tag, &tag}));

    // Nested ranges compose: 40-100 of 0-70 at 50 percent is 49.
    SubProgress outer(&parent, 0, 70);
    SubProgress inner(&outer, 40, 100);
    inner.OnProgress(50, nullptr);
    EXPECT_EQ(parent.reports.back(), 49);
}

TEST(SubProgress, CancelComesOnlyFromTheParent)
{
    RecordingSink parent;
    SubProgress sub(&parent, 0, 50);
    sub.Cancel();
    EXPECT_FALSE(sub.IsCancelled());
    parent.Cancel();
    EXPECT_TRUE(sub.IsCancelled());

    SubProgress orphan(nullptr, 0, 100);
    // Without a parent, a report answers false, yet the adapter does not count as cancelled.
    EXPECT_FALSE(orphan.OnProgress(50, nullptr));
    orphan.Cancel();
    EXPECT_FALSE(orphan.IsCancelled());
}

}  // namespace
