#pragma once
// A plug-in run by filterhost in-process on one worker and on several: at any
// count it asks the host the same abort and progress questions in the same
// order, answers the same and leaves the same picture, so a host that says
// stop at a given question meets the same end whatever the count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys_control.h"
#include "tools/filterhost/FilterHost.h"

namespace worker_runs {

struct Outcome {
    int16_t result = 0;
    int64_t aborts = 0;
    std::vector<std::pair<int32_t, int32_t>> progress;  // done, total
    HostImage picture;
};

// The filter on a fresh copy of the layer with the system reporting `workers` processors.
inline Outcome RunOn(FilterHost& host, const HostImage& layer, uint32_t workers)
{
    host.document.target = layer;
    qx_sys_set_processor_count(workers);
    Outcome outcome;
    outcome.result = host.RunFilter();
    qx_sys_set_processor_count(0);
    outcome.aborts = host.AbortCalls();
    for (const ProgressReport& report : host.Progress()) {
        outcome.progress.emplace_back(report.done, report.total);
    }
    outcome.picture = host.document.target;
    return outcome;
}

inline bool SamePicture(const HostImage& a, const HostImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PlaneCount() != b.PlaneCount()) {
        return false;
    }
    for (int k = 0; k < a.PlaneCount(); ++k) {
        if (!std::equal(a.Plane(k), a.Plane(k) + a.PixelCount(), b.Plane(k))) {
            return false;
        }
    }
    return true;
}

inline ::testing::AssertionResult SameOutcome(const Outcome& one, const Outcome& many)
{
    if (one.aborts != many.aborts || one.progress != many.progress) {
        return ::testing::AssertionFailure() << one.aborts << " abort questions and " << one.progress.size()
                                             << " progress reports on one worker, " << many.aborts << " and "
                                             << many.progress.size() << " here";
    }
    if (one.result != many.result) {
        return ::testing::AssertionFailure() << "result " << one.result << " on one worker, " << many.result
                                             << " here";
    }
    if (!SamePicture(one.picture, many.picture)) {
        return ::testing::AssertionFailure() << "the pictures differ";
    }
    return ::testing::AssertionSuccess();
}

// The host's filter as set up, on 1, 2 and 8 workers: run through, and
// stopped by the host halfway through the abort questions of the one-worker
// run.
// The layer is the host's document target, left as it was; the picture the
// run through gives is returned.
inline HostImage ExpectTheSameAtAnyWorkerCount(FilterHost& host)
{
    const HostImage layer = host.document.target;
    const int64_t abortAfter = host.settings.abortAfter;
    host.settings.abortAfter = 0;
    const Outcome whole = RunOn(host, layer, 1);
    EXPECT_EQ(whole.result, kHostNoError) << host.LastError();
    EXPECT_GT(whole.aborts, 0);
    for (const int64_t stopAt : {int64_t(0), (whole.aborts + 1) / 2}) {
        host.settings.abortAfter = stopAt;
        const Outcome one = stopAt == 0 ? whole : RunOn(host, layer, 1);
        for (const uint32_t workers : {2u, 8u}) {
            EXPECT_TRUE(SameOutcome(one, RunOn(host, layer, workers)))
                << workers << " workers" << (stopAt == 0 ? "" : ", stopped halfway");
        }
    }
    host.settings.abortAfter = abortAfter;
    host.document.target = layer;
    return whole.picture;
}

}  // namespace worker_runs
