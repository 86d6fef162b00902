// Varnix2 when the heap runs out while its knife grid or its piece list
// grows: the engine answers false (out of memory, where the cut fails: the
// filter then shows "Memory allocation problem..."), keeps what it had, and
// no exception reaches the host.
// This program's operator new can be told to fail one large allocation, as
// an exhausted heap would.
#include <string>
#include <vector>

#include "Varnix2Fixture.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "platform/driver.h"
#include "support/FailingAllocator.h"
#include "support/UiDriving.h"

namespace {

// The next large allocation after `skip` others fails, once, while it lives.
class LargeAllocationFails : public failing_allocator::AllocationFails {
public:
    explicit LargeAllocationFails(int skip, size_t from = 64 * 1024) : AllocationFails(skip, from) {}
};

// The knots, the vertical and the horizontal knives: whichever cannot grow,
// SetGrid and SetLayout leave the grid as it was.
TEST(JigsawEngineMemory, AGridThatCannotGrowIsRefusedAndTheOldOneKept)
{
    const KnifeLayout large = jigsaw_test::StraightGrid(101, 101);
    for (bool whole : {false, true}) {
        for (int skip : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << (whole ? "SetLayout" : "SetGrid") << ", skip " << skip);
            JigsawEngine engine;
            ASSERT_TRUE(engine.SetGrid(3, 2));
            engine.VerticalPositions()[0] = 0.25f;
            LargeAllocationFails fails(skip);
            EXPECT_FALSE(whole ? engine.SetLayout(large) : engine.SetGrid(101, 101));
            EXPECT_TRUE(fails.Failed());
            EXPECT_EQ(engine.GetVerticalCount(), 2);
            EXPECT_EQ(engine.GetHorizontalCount(), 1);
            EXPECT_EQ(engine.Knots().size(), 4u * 3u);
            EXPECT_EQ(engine.VerticalKnives().size(), 2u * 2u);
            EXPECT_EQ(engine.HorizontalKnives().size(), 3u * 1u);
            EXPECT_EQ(engine.VerticalPositions()[0], 0.25f);
        }
    }
}

TEST(JigsawEngineMemory, APieceListThatCannotGrowFailsTheCutAsOutOfMemory)
{
    JigsawEngine engine;
    ASSERT_TRUE(engine.SetLayout(jigsaw_test::StraightGrid(3, 3)));
    std::vector<uint8_t> plane(size_t(24) * 18, 100);
    const uint8_t* planes[1] = {plane.data()};
    // The list's first 1000 records are the only large block of the cut.
    LargeAllocationFails fails(0, sizeof(PieceRecord) * 1000);
    EXPECT_FALSE(engine.CutPieces(24, 18, nullptr, 0, planes, 24, 1, 0, 100, false));
    EXPECT_TRUE(fails.Failed());
    EXPECT_EQ(engine.GetCutFailure(), JigsawEngine::CutFailure::kOutOfMemory);
    EXPECT_EQ(engine.GetPieceCount(), 0u);
}

// The repeat of a layout of 101 x 101 pieces, with each large allocation of
// the run failing in turn: the Start ends with a code of failure and the
// layer as it was, until the run has no large allocation left to fail.
TEST_F(Varnix2Fixture, EveryLargeAllocationThatFailsEndsTheStartWithoutAnException)
{
    MakeLayer(kHostModeRGB, true, 202, 150);
    for (bool puzzle : {false, true}) {
        SCOPED_TRACE(puzzle ? "puzzle" : "layout");
        Save(jigsaw_test::StraightGrid(101, 101), puzzle);
        int failures = 0;
        int cutMessages = 0;
        for (int skip = 0;; ++skip) {
            SCOPED_TRACE(skip);
            qx::driver::ClearJournal();
            int16_t result = 0;
            bool failed = false;
            {
                LargeAllocationFails fails(skip);
                result = Run();
                failed = fails.Failed();
            }
            if (!failed) {
                EXPECT_EQ(result, kHostNoError);
                break;
            }
            ++failures;
            EXPECT_NE(result, kHostNoError);
            EXPECT_TRUE(Untouched());
            cutMessages +=
                uitest::MessageBoxes() == std::vector<std::string>{"Error!: Memory allocation problem..."} ? 1 : 0;
            ASSERT_LT(skip, 20);
        }
        // The first run reads the blob's knots and grows the module's engine
        // to the grid's two knife lists; the second finds room for them.
        EXPECT_GE(failures, puzzle ? 2 : 3);
        // The cut's piece list is among them, and the map with which the
        // pieces take the pixels that knives a pixel or two apart leave.
        EXPECT_EQ(cutMessages, puzzle ? 2 : 0);
    }
}

}  // namespace
