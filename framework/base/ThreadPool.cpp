#include "framework/base/ThreadPool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <vector>

#include "framework/base/TryGrow.h"
#include "platform/win32.h"

namespace {

// More workers than this would only wait on each other.
constexpr int32_t kMaxWorkers = 256;
// A worker's stack. Bodies keep their data in scratch had up front and use
// little of it; the system's default (8 MB a thread) would only take address
// space that a large picture needs.
constexpr size_t kStackBytes = size_t(256) << 10;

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

// Clears a raised flag when it goes.
template <typename Flag>
class Lowering {
public:
    explicit Lowering(Flag& flag) : m_flag(flag) {}
    ~Lowering() { m_flag = false; }

    Lowering(const Lowering&) = delete;
    Lowering& operator=(const Lowering&) = delete;

private:
    Flag& m_flag;
};

}  // namespace

// Threads that take the items of one job at a time; the calling thread
// hands the job over and reports its finished items meanwhile. Threads are
// started as jobs need them and kept until the crew goes.
class ThreadPool::Crew {
public:
    Crew() = default;
    ~Crew();

    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // Threads 0 to wanted - 1 started, as far as the system starts them;
    // the count there is.
    int32_t Provide(int32_t wanted);
    // The job on threads 0 to workers - 1 (workers <= Provide's count).
    bool Run(const Job& job, int32_t workers);
    [[nodiscard]] bool IsBusy() const { return m_busy; }

private:
    struct Launch {
        Crew* crew;
        int32_t worker;
        uint64_t seen;  // the last job before the thread's first
    };

    static void* ThreadMain(void* launch);
    void WorkerLoop(int32_t worker, uint64_t seen);
    // The job's items this worker can claim, until none is left or the run stops.
    void Work(const Job& job, int32_t worker);

    std::vector<pthread_t> m_threads;
    bool m_busy = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;  // threads: a job, or the end
    std::condition_variable m_progress;  // caller: an item or a worker finished
    const Job* m_job = nullptr;
    int32_t m_taking = 0;  // threads that work on the current job
    uint64_t m_generation = 0;  // one per job
    bool m_quit = false;
    int64_t m_finished = 0;  // items
    int32_t m_idle = 0;  // threads done with the current job
    bool m_failed = false;
    std::atomic<int64_t> m_next{0};
    std::atomic<bool> m_stop{false};
};

thread_local ThreadPool::Crew* ThreadPool::s_session = nullptr;

ThreadPool::Crew::~Crew()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    for (const pthread_t thread : m_threads) {
        pthread_join(thread, nullptr);
    }
}

int32_t ThreadPool::Crew::Provide(int32_t wanted)
{
    if (int32_t(m_threads.size()) >= wanted) {
        return wanted;
    }
    pthread_attr_t attributes;
    if (!TryReserve(m_threads, size_t(wanted)) || pthread_attr_init(&attributes) != 0) {
        return int32_t(m_threads.size());
    }
    (void)pthread_attr_setstacksize(&attributes, kStackBytes);
    // A thread that cannot be started leaves the crew with fewer.
    while (int32_t(m_threads.size()) < wanted) {
        auto* launch = new (std::nothrow) Launch{this, int32_t(m_threads.size()), m_generation};
        pthread_t thread;
        if (launch == nullptr || pthread_create(&thread, &attributes, &Crew::ThreadMain, launch) != 0) {
            delete launch;
            break;
        }
        m_threads.push_back(thread);
    }
    pthread_attr_destroy(&attributes);
    return int32_t(m_threads.size());
}

void* ThreadPool::Crew::ThreadMain(void* start)
{
    const Launch launch = *static_cast<Launch*>(start);
    delete static_cast<Launch*>(start);
    launch.crew->WorkerLoop(launch.worker, launch.seen);
    return nullptr;
}

bool ThreadPool::Crew::Run(const Job& job, int32_t workers)
{
    m_busy = true;
    const Lowering<bool> idle(m_busy);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_job = &job;
    m_taking = workers;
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
        m_progress.wait(lock, [&] { return m_idle == m_taking || (!m_stop && m_finished > reported); });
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
        if (m_idle == m_taking) {
            break;
        }
    }
    m_job = nullptr;
    return !stopped && !m_failed && reported == job.count;
}

void ThreadPool::Crew::WorkerLoop(int32_t worker, uint64_t seen)
{
    t_insideBody = true;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
        if (m_quit) {
            return;
        }
        seen = m_generation;
        if (worker >= m_taking) {
            continue;  // a job for fewer threads
        }
        const Job& job = *m_job;
        lock.unlock();
        Work(job, worker);
        lock.lock();
        ++m_idle;
        m_progress.notify_one();
    }
}

void ThreadPool::Crew::Work(const Job& job, int32_t worker)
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

int32_t ThreadPool::GetWorkerCount()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return int32_t(std::clamp<DWORD>(info.dwNumberOfProcessors, 1, kMaxWorkers));
}

ThreadPool::ThreadPool(int32_t count)
    : m_workers(t_insideBody ? 1 : std::clamp(count > 0 ? count : GetWorkerCount(), 1, kMaxWorkers))
{
}

ThreadPool::~ThreadPool() = default;

bool ThreadPool::RunJob(const Job& job)
{
    if (m_running.exchange(true)) {
        return false;
    }
    const Lowering<std::atomic<bool>> done(m_running);
    if (job.count <= 0) {
        return true;
    }
    const auto wanted = int32_t(std::min<int64_t>(m_workers, job.count));
    Crew* crew = wanted > 1 ? PickCrew() : nullptr;
    const int32_t workers = crew != nullptr ? crew->Provide(wanted) : 1;
    // One thread beside an idle caller gains nothing: the caller runs the items.
    if (workers <= 1) {
        return RunInline(job);
    }
    return crew->Run(job, workers);
}

void ThreadPool::RunEvery(const Job& job)
{
    // The job's items and callbacks never fail, so false means refused: it did not start.
    if (!RunJob(job)) {
        (void)RunInline(job);
    }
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

ThreadPool::Crew* ThreadPool::PickCrew()
{
    if (s_session != nullptr && !s_session->IsBusy()) {
        return s_session;
    }
    if (m_crew == nullptr) {
        m_crew.reset(new (std::nothrow) Crew);
    }
    return m_crew.get();
}

ThreadPool::Session::Session() : m_outer(s_session)
{
    if (!t_insideBody) {
        m_crew.reset(new (std::nothrow) Crew);
        if (m_crew != nullptr) {
            s_session = m_crew.get();
        }
    }
}

ThreadPool::Session::~Session()
{
    s_session = m_outer;
}
