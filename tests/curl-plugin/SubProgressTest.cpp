/*
 * Checks how progress travels up a chain of sinks: a SubProgress scales a percentage into its part
 * of the parent's range, and a HostProgress at the top hands it to the host's callback. The
 * question whether to cancel goes up the same way, and the answer comes from the top. The host
 * callbacks work on file-level globals, so the test that uses them resets these first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "curl-plugin/HostProgress.h"
#include "curl-plugin/SubProgress.h"
#include "framework/host/HostBridge.h"
#include "hostapi/FilterRecord.h"

namespace {

class RecordingSink : public ProgressSink {
public:
    bool OnProgress(uint8_t percent, void* userValue) override
    {
        // Both lists grow together, so entries with the same index belong to one report.
        reports.push_back(percent);
        users.push_back(userValue);
        return true;
    }
    std::vector<int> reports;
    std::vector<void*> users;
};

TEST(SubProgress, MapsOntoTheParentsRange)
{
    RecordingSink parent;
    int tag = 0;
    parent.SetUserValue(&tag);
    SubProgress sub(&parent, 70, 100);
    // 50 becomes 70 + 50 * 30 / 100 = 85. The null user value passed here is not handed on; the
    // parent receives its own.
    for (int p : {0, 50, 100})
        sub.OnProgress(static_cast<uint8_t>(p), nullptr);
    EXPECT_EQ(parent.reports, (std::vector<int>{70, 85, 100}));
    EXPECT_EQ(parent.users, (std::vector<void*>{&tag, &tag, &tag}));

    // Nested ranges compose: 40-100 of 0-70 at 50 percent is 49.
    SubProgress outer(&parent, 0, 70);
    // Inner turns 50 into 40 + 50 * 60 / 100 = 70, and outer turns that into 70 * 70 / 100 = 49.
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
    // Without a parent nobody can take the report, so the answer is false.
    EXPECT_FALSE(orphan.OnProgress(50, nullptr));
    orphan.Cancel();
    EXPECT_FALSE(orphan.IsCancelled());
}

// The host's callbacks as a host would answer them.
std::vector<int> g_hostProgress;
uint8_t g_hostAbort = 0;
// Packs both arguments into one number: 85 of 100 is kept as 85100.
void RecordHostProgress(int32_t done, int32_t total) { g_hostProgress.push_back(done * 1000 + total); }
uint8_t AnswerHostAbort() { return g_hostAbort; }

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
    EXPECT_TRUE(write.OnProgress(50, nullptr));
    EXPECT_EQ(g_hostProgress, (std::vector<int>{85100}));
    EXPECT_FALSE(write.IsCancelled());
    // Changed after the sinks were set up: the host is asked again on each call.
    g_hostAbort = 1;
    EXPECT_TRUE(write.IsCancelled());

    // A host without the callbacks shows nothing and never cancels.
    record.progressProc = nullptr;
    record.abortProc = nullptr;
    // The bridge refers to the record itself, so the cleared callbacks count without another
    // SetCallRecords.
    EXPECT_FALSE(progress.OnProgress(90, nullptr));
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_EQ(g_hostProgress.size(), 1u);
    EXPECT_EQ(result, 0);
}

} // namespace
