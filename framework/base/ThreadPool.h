#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

// Workers for pixel work that splits into independent items (tiles, pieces,
// bands of a picture). Run calls the body once for every item, each on one
// worker; a worker runs one item at a time, so scratch kept per worker index
// needs no lock. Bodies touch no window, no host call and no global, and
// write only their own item's output: the result is then the same for any
// worker count. Meanwhile the calling thread reports progress and asks about
// cancelling, once after every finished item, in the same sequence for any
// worker count.
//
//     ThreadPool pool;
//     std::vector<Scratch> scratch(size_t(pool.GetWorkers()));
//     const bool done = pool.Run(
//         tiles, [&](int64_t tile, int32_t worker) { return DrawTile(tile, scratch[size_t(worker)]); },
//         [&](int64_t finished) { return Report(100.0 * double(finished) / double(tiles)); });
//
// Threads are started by the constructor and joined by the destructor, so a
// pool lives no longer than the work it does.
class ThreadPool {
public:
    // Workers a pool made with count 0 has: the processors the system reports
    // (a host may set that count; 1 runs everything on the calling thread).
    static int32_t GetWorkerCount();

    // count 0: GetWorkerCount(). A pool made inside another pool's body runs
    // on the calling thread alone. When threads cannot be started the pool
    // has as many workers as did start, down to the calling thread alone.
    explicit ThreadPool(int32_t count = 0);
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Workers items run on: worker indices are 0 to GetWorkers() - 1.
    int32_t GetWorkers() const { return m_workers; }

    // Calls body(item, worker) -> bool for items 0 to count - 1, handed out
    // in increasing order; with one worker in that order on the calling thread.
    // After each finished item, on the calling thread, between(finished) ->
    // bool is called with 1, 2, ... up to count. A body answering false
    // (failed) or between answering false (stop) ends the run: no item is
    // claimed after that, the items running finish, and Run answers false.
    // Run inside one of this pool's own bodies or callbacks is refused (false).
    template <typename Body, typename Between>
    bool Run(int64_t count, Body&& body, Between&& between)
    {
        using BodyType = std::remove_reference_t<Body>;
        using BetweenType = std::remove_reference_t<Between>;
        const Job job{
            Erase(&body), Erase(&between), count,
            [](void* f, int64_t item, int32_t worker) { return bool((*static_cast<BodyType*>(f))(item, worker)); },
            [](void* f, int64_t finished) { return bool((*static_cast<BetweenType*>(f))(finished)); }};
        return RunJob(job);
    }

    template <typename Body>
    bool Run(int64_t count, Body&& body)
    {
        return Run(count, body, [](int64_t) { return true; });
    }

    // body(begin, end) for consecutive ranges of `part` items (the last may
    // be shorter) that cover items 0 to count - 1, each range an item of Run.
    template <typename Body>
    bool RunInParts(uint64_t count, uint64_t part, Body&& body)
    {
        part = part == 0 ? 1 : part;
        return Run(int64_t((count + part - 1) / part), [&](int64_t index, int32_t) {
            const uint64_t begin = uint64_t(index) * part;
            body(begin, begin + part < count ? begin + part : count);
            return true;
        });
    }

    // RunInParts on a pool of its own with a worker for each part, up to
    // GetWorkerCount(): for work split into a few large parts, where more
    // threads than parts would only be started and stopped.
    template <typename Body>
    static void ForParts(uint64_t count, uint64_t part, Body&& body)
    {
        part = part == 0 ? 1 : part;
        const uint64_t parts = (count + part - 1) / part;
        if (parts == 0) {
            return;
        }
        ThreadPool pool(int32_t(parts < uint64_t(GetWorkerCount()) ? parts : uint64_t(GetWorkerCount())));
        (void)pool.RunInParts(count, part, body);
    }

private:
    template <typename T>
    static void* Erase(T* callable)
    {
        return const_cast<void*>(static_cast<const void*>(callable));
    }

    // One Run's callables, type-erased; they live on the caller's stack.
    struct Job {
        void* body;
        void* between;
        int64_t count;
        bool (*callBody)(void*, int64_t, int32_t);
        bool (*callBetween)(void*, int64_t);
    };

    bool RunJob(const Job& job);
    bool RunInline(const Job& job);
    bool RunOnWorkers(const Job& job);
    void WorkerLoop(int32_t worker);
    // The job's items this worker can claim, until none is left or the run stops.
    void Work(const Job& job, int32_t worker);

    int32_t m_workers = 1;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_running{false};

    std::mutex m_mutex;
    std::condition_variable m_wake;  // workers: a job, or the end
    std::condition_variable m_progress;  // caller: an item or a worker finished
    const Job* m_job = nullptr;
    uint64_t m_generation = 0;  // one per job
    bool m_quit = false;
    int64_t m_finished = 0;  // items
    int32_t m_idle = 0;  // workers done with the current job
    bool m_failed = false;
    std::atomic<int64_t> m_next{0};
    std::atomic<bool> m_stop{false};
};
