#include "engine/row_workers.h"

#include "engine/background_priority.h"

#include <algorithm>
#include <exception>
#include <new>
#include <sched.h>
#include <system_error>
#include <utility>

namespace korvalen {

namespace {

// The processors this process may run on (taskset, a container's cpuset), not the
// machine's: a thread more than those only waits for a turn.
std::size_t usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<std::size_t>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

RowWorkers& RowWorkers::shared() {
    // Never destroyed: its threads wait for work until the process ends.
    static RowWorkers* pool = new RowWorkers(std::min<std::size_t>(usableProcessors(), 8) - 1);
    return *pool;
}

RowWorkers::RowWorkers(std::size_t helpers) {
    // A thread the system cannot start (no memory for its stack under a lowered address
    // space limit) means fewer helpers, not the end of the process: a joinable thread
    // dropped with a half-built pool would call std::terminate.
    try {
        threads_.reserve(helpers);
        for (std::size_t i = 0; i < helpers; ++i)
            threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

// Takes indices until none is left. Called with mutex_ held; releases it for each job.
// A job that throws (std::bad_alloc from a row's vectors or texts) must not leave a
// helper's thread body, which would end the process, nor skip the relock and the count:
// the first exception is kept for run() to rethrow once the batch is over.
void RowWorkers::drain() {
    while (next_ < count_) {
        const std::size_t first = next_;
        const std::size_t end = std::min(count_, first + grain_);
        next_ = end;
        const auto* job = job_;
        mutex_.unlock();
        std::exception_ptr thrown;
        // After a job of the run throws, the rest of the run is skipped: the batch
        // fails anyway.
        try {
            for (std::size_t i = first; i < end; ++i)
                (*job)(i);
        } catch (...) {
            thrown = std::current_exception();
        }
        mutex_.lock();
        if (thrown && !failure_)
            failure_ = thrown;
        pending_ -= end - first;
        if (pending_ == 0)
            finished_.notify_one();
    }
}

// A helper that wakes late finds the batch taken or over and waits again: the caller
// never waits for a helper that has not started a job (on a busy machine it may not
// get a processor for a while).
void RowWorkers::work() {
    runInBackground();
    std::unique_lock lock(mutex_);
    std::uint64_t seen = 0;
    for (;;) {
        begun_.wait(lock, [&] { return batch_ != seen; });
        seen = batch_;
        // Helpers wake one another, each the next while runs are left to take: a batch
        // that the threads already awake finish wakes no more of them (a waking costs
        // the system far more than a run of small rows).
        if (next_ < count_)
            begun_.notify_one();
        drain();
    }
}

void RowWorkers::run(std::size_t count, const std::function<void(std::size_t)>& job) {
    if (threads_.empty() || count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            job(i);
        return;
    }
    std::lock_guard batch(batchLock_);
    std::unique_lock lock(mutex_);
    job_ = &job;
    count_ = count;
    // About four runs per thread: small enough to even out rows of unequal cost, large
    // enough that the lock is taken rarely.
    grain_ = std::max<std::size_t>(1, count / (4 * threads()));
    next_ = 0;
    pending_ = count;
    ++batch_;
    begun_.notify_one();
    drain();
    // Every job has finished; a helper waking now finds nothing to take.
    finished_.wait(lock, [&] { return pending_ == 0; });
    count_ = 0;
    next_ = 0;
    job_ = nullptr;
    // The pool is ready for the next batch before the failure goes up to the caller.
    if (std::exception_ptr failure = std::exchange(failure_, nullptr))
        std::rethrow_exception(failure);
}

} // namespace korvalen
