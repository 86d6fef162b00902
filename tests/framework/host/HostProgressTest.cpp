/*
 * Checks how progress and cancel questions travel from a step of work to the host's two callbacks.
 * SubProgress scales a step's percentage into its part of the whole and passes it to HostProgress,
 * which finds the callbacks through the bridge set as its user value. Without a bridge or
 * callbacks it reports nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/base/SubProgress.h"
#include "framework/host/HostBridge.h"
#include "framework/host/HostProgress.h"
#include "hostapi/FilterRecord.h"

namespace {

// The host's callbacks as a host would answer them.
std::vector<int> g_hostProgress;
uint8_t g_hostAbort = 0;
void RecordHostProgress(int32_t done, int32_t total)
{
    // Packs both arguments into one number: done 85 of total 100 is stored as 85100.
    g_hostProgress.push_back(done * 1000 + total);
}
uint8_t AnswerHostAbort()
{
    return g_hostAbort;
}

TEST(HostProgress, ReportsToTheHostsBarAndAsksItsAbortTest)
{
    g_hostProgress.clear();
    g_hostAbort = 0;
    FilterRecord record = {};
    record.progressProc = &RecordHostProgress;
    record.abortProc = &AnswerHostAbort;
    int16_t result = 0;
    HostBridge bridge;
    bridge.SetCallRecords(kFilterSelectorStart, &record, nullptr, &result);

    HostProgress progress;
    EXPECT_FALSE(progress.OnProgress(10, nullptr)) << "no bridge yet";
    EXPECT_FALSE(progress.IsCancelled());
    progress.SetUserValue(&bridge);
    SubProgress write(&progress, 70, 100);
    // Halfway through the part from 70 to 100 is 70 + 30 * 50 / 100 = 85.
    EXPECT_TRUE(write.OnProgress(50, nullptr));
    EXPECT_EQ(g_hostProgress, (std::vector<int>{85100}));
    EXPECT_FALSE(write.IsCancelled());
    g_hostAbort = 1;
    EXPECT_TRUE(write.IsCancelled());

    // A host without the callbacks shows nothing and never cancels.
    record.progressProc = nullptr;
    record.abortProc = nullptr;
    EXPECT_FALSE(progress.OnProgress(90, nullptr));
    EXPECT_FALSE(progress.IsCancelled());
    // Still the one entry from before, so the calls without a callback reached nobody.
    EXPECT_EQ(g_hostProgress.size(), 1u);
    EXPECT_EQ(result, 0);
}

}  // namespace
