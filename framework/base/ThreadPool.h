#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>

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
// A pool starts threads only when a run needs them, no more than it has
// items, and keeps them for its next runs until it goes; while a Session
// lives on the calling thread, the pools made there run on the session's
// threads instead, so that a run of many steps starts its workers once.
class ThreadPool {
public:
    class Session;

    // Workers a pool made with count 0 has: the processors the system reports
    // (a host may set that count; 1 runs everything on the calling thread).
    static int32_t GetWorkerCount();

    // count 0: GetWorkerCount(). A pool made inside another pool's body runs
    // on the calling thread alone.
    explicit ThreadPool(int32_t count = 0);
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Workers items run on: worker indices are 0 to GetWorkers() - 1 (fewer
    // run when the system starts fewer threads).
    int32_t GetWorkers() const { return m_workers; }

    // Calls body(item, worker) -> bool for items 0 to count - 1, handed out
    // in increasing order; with one worker in that order on the calling thread.
    // After each finished item, on the calling thread, between(finished) ->
    // bool is called with 1, 2, ... up to count. A body answering false or
    // throwing (failed), or between answering false or throwing (stop), ends
    // the run: no item is claimed after that, the items running finish, and
    // Run answers false. Run inside one of this pool's own bodies or
    // callbacks is refused (false).
    template <typename Body, typename Between>
    [[nodiscard]] bool Run(int64_t count, Body&& body, Between&& between)
    {
        return RunJob(MakeJob(count, body, between));
    }

    template <typename Body>
    [[nodiscard]] bool Run(int64_t count, Body&& body)
    {
        return Run(count, body, [](int64_t) { return true; });
    }

    // For work that cannot fail: body(item, worker) returns nothing and every
    // item runs, also where Run would be refused (those items then run on the
    // calling thread). A body that throws anyway ends its own item alone.
    template <typename Body>
    void RunAll(int64_t count, Body&& body)
    {
        const auto each = [&](int64_t item, int32_t worker) {
            try {
                body(item, worker);
            } catch (...) {
            }
            return true;
        };
        const auto goOn = [](int64_t) { return true; };
        RunEvery(MakeJob(count, each, goOn));
    }

    // body(begin, end) for consecutive ranges of `part` items (the last may
    // be shorter) that cover items 0 to count - 1, each range an item of RunAll.
    template <typename Body>
    void RunInParts(uint64_t count, uint64_t part, Body&& body)
    {
        part = part == 0 ? 1 : part;
        RunAll(int64_t((count + part - 1) / part), [&](int64_t index, int32_t) {
            const uint64_t begin = uint64_t(index) * part;
            body(begin, begin + part < count ? begin + part : count);
        });
    }

    // RunInParts on a pool of its own with a worker for each part, up to
    // GetWorkerCount(): for work split into a few large parts.
    template <typename Body>
    static void ForParts(uint64_t count, uint64_t part, Body&& body)
    {
        part = part == 0 ? 1 : part;
        const uint64_t parts = (count + part - 1) / part;
        if (parts == 0) {
            return;
        }
        ThreadPool pool(int32_t(parts < uint64_t(GetWorkerCount()) ? parts : uint64_t(GetWorkerCount())));
        pool.RunInParts(count, part, body);
    }

private:
    class Crew;

    template <typename T>
    static void* Erase(T* callable)
    {
        return const_cast<void*>(static_cast<const void*>(callable));
    }

    // One Run's callables, type-erased; they live on the caller's stack. The
    // calls answer false for a callable that throws.
    struct Job {
        void* body;
        void* between;
        int64_t count;
        bool (*callBody)(void*, int64_t, int32_t) noexcept;
        bool (*callBetween)(void*, int64_t) noexcept;
    };

    template <typename Body, typename Between>
    static Job MakeJob(int64_t count, Body& body, Between& between)
    {
        using BodyType = std::remove_reference_t<Body>;
        using BetweenType = std::remove_reference_t<Between>;
        return Job{Erase(&body), Erase(&between), count,
                   [](void* f, int64_t item, int32_t worker) noexcept {
                       try {
                           return bool((*static_cast<BodyType*>(f))(item, worker));
                       } catch (...) {
                           return false;
                       }
                   },
                   [](void* f, int64_t finished) noexcept {
                       try {
                           return bool((*static_cast<BetweenType*>(f))(finished));
                       } catch (...) {
                           return false;
                       }
                   }};
    }

    bool RunJob(const Job& job);
    // A job whose items and callbacks never fail, run whole even where RunJob refuses it.
    void RunEvery(const Job& job);
    static bool RunInline(const Job& job);
    // The session's threads when there is one free on this thread, else the pool's own.
    Crew* PickCrew();

    // The crew of the innermost session on this thread.
    static thread_local Crew* s_session;

    int32_t m_workers = 1;
    std::atomic<bool> m_running{false};
    std::unique_ptr<Crew> m_crew;
};

// The threads that the pools made on this thread share while it lives: a run
// that makes a pool for each of its steps starts its workers once, and they
// end with the session. Made and ended on one thread; sessions nest, and a
// session made inside a pool's body shares nothing.
class ThreadPool::Session {
public:
    Session();
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    std::unique_ptr<Crew> m_crew;
    Crew* m_outer;
};
