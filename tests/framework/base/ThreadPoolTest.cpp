#include "framework/base/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/sys_control.h"

namespace {

// What one run left: each item's output, how often each item ran, and the
// finished counts the calling thread saw.
struct Outcome {
    bool done = false;
    std::vector<uint64_t> outputs;
    std::vector<int> runs;
    std::vector<int64_t> reports;
    bool scratchShared = false;
    bool workerOutOfRange = false;
    bool reportOffCaller = false;
};

// Items of uneven cost, each worked out in its worker's scratch.
Outcome RunItems(ThreadPool& pool, int64_t count)
{
    Outcome out;
    out.outputs.assign(size_t(count), 0);
    out.runs.assign(size_t(count), 0);
    const auto workers = size_t(pool.GetWorkers());
    std::vector<std::vector<uint64_t>> scratch(workers, std::vector<uint64_t>(64));
    std::vector<std::atomic<int>> busy(workers);
    std::atomic<bool> shared{false};
    std::atomic<bool> outOfRange{false};
    const std::thread::id caller = std::this_thread::get_id();
    out.done = pool.Run(
        count,
        [&](int64_t item, int32_t worker) {
            if (worker < 0 || size_t(worker) >= workers) {
                outOfRange = true;
                return false;
            }
            if (busy[size_t(worker)].exchange(1)) {
                shared = true;
            }
            // Scratch holds nothing from the worker's last item.
            std::vector<uint64_t>& mine = scratch[size_t(worker)];
            std::fill(mine.begin(), mine.end(), uint64_t(item));
            uint64_t value = uint64_t(item) * 0x9E3779B97F4A7C15u;
            for (int round = 0; round < 50 + item % 7 * 200; ++round) {
                mine[size_t(round) % mine.size()] = value;
                value = value * 6364136223846793005u + mine[size_t(round * 7) % mine.size()];
            }
            out.outputs[size_t(item)] = value;
            ++out.runs[size_t(item)];
            busy[size_t(worker)] = 0;
            return true;
        },
        [&](int64_t finished) {
            out.reportOffCaller = out.reportOffCaller || std::this_thread::get_id() != caller;
            out.reports.push_back(finished);
            return true;
        });
    out.scratchShared = shared;
    out.workerOutOfRange = outOfRange;
    return out;
}

std::vector<int64_t> OneTo(int64_t count)
{
    std::vector<int64_t> values;
    for (int64_t i = 1; i <= count; ++i) {
        values.push_back(i);
    }
    return values;
}

TEST(ThreadPool, AnyWorkerCountGivesTheOneWorkerResultAndReports)
{
    ThreadPool one(1);
    ASSERT_EQ(one.GetWorkers(), 1);
    const Outcome expected = RunItems(one, 500);
    ASSERT_TRUE(expected.done);
    EXPECT_EQ(expected.runs, std::vector<int>(500, 1));
    EXPECT_EQ(expected.reports, OneTo(500));
    for (int32_t workers : {2, 3, 8, 13}) {
        ThreadPool pool(workers);
        EXPECT_EQ(pool.GetWorkers(), workers);
        for (int pass = 0; pass < 2; ++pass) {  // a pool runs one job after another
            const Outcome outcome = RunItems(pool, 500);
            EXPECT_TRUE(outcome.done) << workers;
            EXPECT_EQ(outcome.outputs, expected.outputs) << workers;
            EXPECT_EQ(outcome.runs, expected.runs) << workers;
            EXPECT_EQ(outcome.reports, expected.reports) << workers;
            EXPECT_FALSE(outcome.scratchShared) << workers;
            EXPECT_FALSE(outcome.workerOutOfRange) << workers;
            EXPECT_FALSE(outcome.reportOffCaller) << workers;
        }
        // Fewer items than workers, and none.
        EXPECT_EQ(RunItems(pool, 3).outputs,
                  std::vector<uint64_t>(expected.outputs.begin(), expected.outputs.begin() + 3));
        const Outcome none = RunItems(pool, 0);
        EXPECT_TRUE(none.done);
        EXPECT_TRUE(none.reports.empty());
        EXPECT_TRUE(pool.Run(-4, [](int64_t, int32_t) { return false; }));
    }
}

// The caller stops at a report, or a body fails: nothing starts after that,
// nothing still runs when Run returns, and the pool works on afterwards.
TEST(ThreadPool, StoppingOrAFailedItemEndsTheRunCleanly)
{
    struct Case {
        const char* name;
        int32_t workers;
        int64_t stopAtReport;  // 0: never
        int64_t failingItem;  // -1: none
    };
    const Case cases[] = {
        {"stop, one worker", 1, 5, -1}, {"stop, four workers", 4, 5, -1}, {"stop at the last", 4, 40, -1},
        {"fail, one worker", 1, 0, 7},  {"fail, four workers", 4, 0, 7},  {"fail first", 4, 0, 0},
    };
    for (const Case& c : cases) {
        ThreadPool pool(c.workers);
        // A thread held off the processor between deciding to stop and the
        // pool taking the stop lets the others start more items: on a busy
        // machine, the fewest of three runs counts.
        // Only a worker that was claiming its next item as the run stopped may start it.
        const int allowed = c.workers == 1 ? 0 : c.workers;
        int fewestStartedAfterStop = 40;
        for (int attempt = 0; attempt < 3 && fewestStartedAfterStop > allowed; ++attempt) {
            std::atomic<int> running{0};
            std::atomic<int> startedAfterStop{0};
            std::atomic<bool> stopping{false};
            std::vector<int64_t> reports;
            const bool done = pool.Run(
                40,
                [&](int64_t item, int32_t) {
                    startedAfterStop += stopping ? 1 : 0;
                    ++running;
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                    --running;
                    if (item == c.failingItem) {
                        stopping = true;
                        return false;
                    }
                    return true;
                },
                [&](int64_t finished) {
                    reports.push_back(finished);
                    if (finished == c.stopAtReport) {
                        stopping = true;
                        return false;
                    }
                    return true;
                });
            EXPECT_FALSE(done) << c.name;
            EXPECT_EQ(running.load(), 0) << c.name;
            fewestStartedAfterStop = std::min(fewestStartedAfterStop, startedAfterStop.load());
            if (c.stopAtReport > 0) {
                EXPECT_EQ(reports, OneTo(c.stopAtReport)) << c.name;
            } else {
                EXPECT_EQ(reports, OneTo(int64_t(reports.size()))) << c.name;
                EXPECT_LT(int64_t(reports.size()), 40) << c.name;
            }
            EXPECT_TRUE(RunItems(pool, 20).done) << c.name;
        }
        EXPECT_LE(fewestStartedAfterStop, allowed) << c.name;
    }
}

// Ranges of a run in parts cover every item once, the last one short, on a
// pool or on one of the parts' own.
TEST(ThreadPool, PartsCoverEveryItemOnce)
{
    ThreadPool pool(3);
    for (const bool ownPool : {false, true}) {
        for (const uint64_t count : {0u, 1u, 7u, 8u, 9u, 100u}) {
            for (const uint64_t part : {0u, 1u, 3u, 8u, 1000u}) {
                std::vector<std::atomic<int>> seen(count);
                std::atomic<bool> ordered{true};
                const auto body = [&](uint64_t begin, uint64_t end) {
                    ordered = ordered && begin < end && end <= count &&
                              (end == count || end - begin == std::max<uint64_t>(part, 1));
                    for (uint64_t i = begin; i < end; ++i) {
                        ++seen[i];
                    }
                };
                if (ownPool) {
                    ThreadPool::ForParts(count, part, body);
                } else {
                    pool.RunInParts(count, part, body);
                }
                EXPECT_TRUE(ordered) << count << " in parts of " << part << (ownPool ? " on its own pool" : "");
                EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::atomic<int>& n) { return n == 1; }))
                    << count << " in parts of " << part << (ownPool ? " on its own pool" : "");
            }
        }
    }
}

// A body or a report that throws fails the run as one answering false
// would: nothing terminates, no report follows, and the pool runs again.
TEST(ThreadPool, AThrowingBodyOrReportFailsTheRun)
{
    for (const int32_t workers : {1, 4}) {
        for (const bool inBody : {true, false}) {
            ThreadPool pool(workers);
            int64_t lastReport = 0;
            const bool done = pool.Run(
                40,
                [&](int64_t item, int32_t) {
                    if (inBody && item == 5) {
                        throw std::bad_alloc();
                    }
                    return true;
                },
                [&](int64_t finished) {
                    lastReport = finished;
                    if (!inBody && finished == 5) {
                        throw std::runtime_error("report");
                    }
                    return true;
                });
            const std::string name = std::to_string(workers) + (inBody ? " workers, body" : " workers, report");
            EXPECT_FALSE(done) << name;
            EXPECT_LT(lastReport, 40) << name;
            if (!inBody) {
                EXPECT_EQ(lastReport, 5) << name;
            }
            EXPECT_TRUE(RunItems(pool, 20).done) << name;
        }
    }
}

// Work that cannot fail runs every item once: past a body that throws, and
// inside the pool's own run, where Run is refused.
TEST(ThreadPool, RunAllRunsEveryItem)
{
    for (const int32_t workers : {1, 4}) {
        ThreadPool pool(workers);
        std::vector<std::atomic<int>> seen(30);
        pool.RunAll(30, [&](int64_t item, int32_t) {
            ++seen[size_t(item)];
            if (item == 3) {
                throw std::bad_alloc();
            }
        });
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::atomic<int>& n) { return n == 1; }))
            << workers;
        std::atomic<int> inner{0};
        EXPECT_TRUE(pool.Run(4, [&](int64_t, int32_t) {
            pool.RunAll(5, [&](int64_t, int32_t) { ++inner; });
            return true;
        }));
        EXPECT_EQ(inner.load(), 20) << workers;
    }
}

// The threads of this process.
int ThreadsNow()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return int(std::distance(begin(tasks), end(tasks)));
}

// A thread that was joined may stay listed for a moment.
int ThreadsSettled(int expected)
{
    int now = ThreadsNow();
    for (int wait = 0; wait < 200 && now != expected; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        now = ThreadsNow();
    }
    return now;
}

// Threads start as a run needs them, no more than it has items: in a
// session they serve every pool made there and end with it; without one,
// with the pool.
TEST(ThreadPool, ThreadsStartOnceForASessionAndOnlyAsItemsNeedThem)
{
    // A sanitizer's runtime may start a thread of its own with the first
    // one, which stays.
    const int alone = ThreadsNow();
    std::thread([] {}).join();
    const int before = ThreadsSettled(alone);
    const auto runOn = [](ThreadPool& pool, int64_t items) {
        std::atomic<int32_t> highestWorker{0};
        EXPECT_TRUE(pool.Run(items, [&](int64_t, int32_t worker) {
            int32_t seen = highestWorker;
            while (worker > seen && !highestWorker.compare_exchange_weak(seen, worker)) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            return true;
        }));
        return highestWorker.load();
    };
    {
        ThreadPool::Session session;
        {
            ThreadPool pool(8);
            EXPECT_LT(runOn(pool, 3), 3);
            EXPECT_EQ(ThreadsNow(), before + 3) << "threads for three items";
            ThreadPool one(8);
            runOn(one, 1);
            EXPECT_EQ(ThreadsNow(), before + 3) << "one item runs on the calling thread";
        }
        for (int step = 0; step < 3; ++step) {
            ThreadPool pool(4);
            runOn(pool, 100);
            EXPECT_EQ(ThreadsNow(), before + 4) << "step " << step << " starts only the one more it needs";
        }
        // A pool run from a report of another uses threads of its own.
        ThreadPool outer(4);
        ThreadPool inner(3);
        std::atomic<int> innerItems{0};
        EXPECT_TRUE(outer.Run(
            8, [](int64_t, int32_t) { return true; },
            [&](int64_t) {
                return inner.Run(6, [&](int64_t, int32_t) {
                    ++innerItems;
                    return true;
                });
            }));
        EXPECT_EQ(innerItems.load(), 48);
    }
    EXPECT_EQ(ThreadsSettled(before), before) << "the session's threads end with it";
    {
        ThreadPool pool(4);
        runOn(pool, 100);
        EXPECT_EQ(ThreadsNow(), before + 4);
    }
    EXPECT_EQ(ThreadsSettled(before), before) << "a pool's own threads end with it";
}

TEST(ThreadPool, NestedUseRunsInlineOrIsRefused)
{
    for (int32_t workers : {1, 4}) {
        ThreadPool pool(workers);
        std::atomic<int> refused{0};
        std::atomic<int> innerWorkers{0};
        std::atomic<int> innerOffThread{0};
        const bool done = pool.Run(
            8,
            [&](int64_t, int32_t) {
                // The same pool again would wait on itself.
                if (!pool.Run(2, [](int64_t, int32_t) { return true; })) {
                    ++refused;
                }
                // A new pool inside a body runs on the body's thread.
                ThreadPool inner;
                innerWorkers += inner.GetWorkers();
                const std::thread::id self = std::this_thread::get_id();
                int64_t sum = 0;
                const bool innerDone = inner.Run(5, [&](int64_t item, int32_t) {
                    innerOffThread += std::this_thread::get_id() != self ? 1 : 0;
                    sum += item;
                    return true;
                });
                return innerDone && sum == 10;
            },
            [&](int64_t) { return !pool.Run(1, [](int64_t, int32_t) { return true; }); });
        EXPECT_TRUE(done) << workers;
        EXPECT_EQ(refused.load(), 8) << workers;
        EXPECT_EQ(innerWorkers.load(), 8) << workers;
        EXPECT_EQ(innerOffThread.load(), 0) << workers;
    }
}

TEST(ThreadPool, TheSystemsProcessorCountIsTheDefault)
{
    qx_sys_set_processor_count(3);
    EXPECT_EQ(ThreadPool::GetWorkerCount(), 3);
    EXPECT_EQ(ThreadPool().GetWorkers(), 3);
    EXPECT_EQ(ThreadPool(2).GetWorkers(), 2);

    // One processor: every item on the calling thread.
    qx_sys_set_processor_count(1);
    ThreadPool single;
    EXPECT_EQ(single.GetWorkers(), 1);
    const std::thread::id caller = std::this_thread::get_id();
    int elsewhere = 0;
    EXPECT_TRUE(single.Run(6, [&](int64_t, int32_t) {
        elsewhere += std::this_thread::get_id() != caller ? 1 : 0;
        return true;
    }));
    EXPECT_EQ(elsewhere, 0);
    qx_sys_set_processor_count(0);
    EXPECT_GE(ThreadPool::GetWorkerCount(), 1);
}

}  // namespace
