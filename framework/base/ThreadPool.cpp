#include "framework/base/ThreadPool.h"

#include <algorithm>
#include <system_error>

#include "platform/win32.h"

namespace {

// More workers than this would only wait on each other.
constexpr int32_t kMaxWorkers = 256;

// Set on a pool's threads and while a body runs on the calling thread.
thread_local bool t_insideBody = false;

class InsideBody {
public:
    InsideBody() : m_was(t_insideBody) { t_insideBody = true; }
    ~InsideBody() { t_insideBody = m_was; }

    InsideBody(const InsideBody&) = delete;
    InsideBody& operator=(const InsideBody&) = delete;

private:
    bool m_was;
};

}  // namespace

int32_t ThreadPool::GetWorkerCount()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return int32_t(std::clamp<DWORD>(info.dwNumberOfProcessors, 1, kMaxWorkers));
}

ThreadPool::ThreadPool(int32_t count)
{
    const int32_t wanted = t_insideBody ? 1 : std::min(count > 0 ? count : GetWorkerCount(), kMaxWorkers);
    if (wanted <= 1) {
        return;
    }
    // A thread that cannot be started leaves the pool with fewer workers.
    try {
        m_threads.reserve(size_t(wanted));
        for (int32_t worker = 0; worker < wanted; ++worker) {
            m_threads.emplace_back(&ThreadPool::WorkerLoop, this, worker);
        }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    m_workers = int32_t(m_threads.size());
    if (m_workers == 1) {
        // One thread beside an idle caller gains nothing: the caller runs the items.
        m_workers = 0;
    }
    if (m_workers == 0) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        m_threads.clear();
        m_workers = 1;
    }
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

bool ThreadPool::RunJob(const Job& job)
{
    if (m_running.exchange(true)) {
        return false;
    }
    if (job.count <= 0) {
        m_running = false;
        return true;
    }
    const bool done = m_threads.empty() ? RunInline(job) : RunOnWorkers(job);
    m_running = false;
    return done;
}

bool ThreadPool::RunInline(const Job& job)
{
    for (int64_t item = 0; item < job.count; ++item) {
        bool ok = false;
        {
            InsideBody inside;
            ok = job.callBody(job.body, item, 0);
        }
        if (!ok || !job.callBetween(job.between, item + 1)) {
            return false;
        }
    }
    return true;
}

bool ThreadPool::RunOnWorkers(const Job& job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_job = &job;
    m_finished = 0;
    m_idle = 0;
    m_failed = false;
    m_next = 0;
    m_stop = false;
    ++m_generation;
    m_wake.notify_all();

    // Report every finished item in turn; the workers go on meanwhile.
    int64_t reported = 0;
    bool stopped = false;
    for (;;) {
        m_progress.wait(lock, [&] { return m_idle == m_workers || (!m_stop && m_finished > reported); });
        while (!m_stop && reported < m_finished) {
            ++reported;
            lock.unlock();
            const bool goOn = job.callBetween(job.between, reported);
            lock.lock();
            if (!goOn) {
                stopped = true;
                m_stop = true;
            }
        }
        if (m_idle == m_workers) {
            break;
        }
    }
    m_job = nullptr;
    return !stopped && !m_failed && reported == job.count;
}

void ThreadPool::WorkerLoop(int32_t worker)
{
    t_insideBody = true;
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
        if (m_quit) {
            return;
        }
        seen = m_generation;
        const Job& job = *m_job;
        lock.unlock();
        Work(job, worker);
        lock.lock();
        ++m_idle;
        m_progress.notify_one();
    }
}

void ThreadPool::Work(const Job& job, int32_t worker)
{
    while (!m_stop) {
        const int64_t item = m_next.fetch_add(1);
        if (item >= job.count) {
            return;
        }
        const bool ok = job.callBody(job.body, item, worker);
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_finished;
        if (!ok) {
            m_failed = true;
            m_stop = true;
        }
        m_progress.notify_one();
    }
}
