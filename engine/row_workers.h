// A few threads that share the rows of one elimination step: the rows that one pivot
// row clears are independent of each other, so their arithmetic can run at once.
//
// One process-wide pool, started on first use; its threads wait on a condition
// variable between batches (no spinning) and live until the process ends.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvalen {

class RowWorkers {
public:
    // The pool: one thread per processor the process may run on (its affinity mask),
    // at most 8 in all, the caller included; no helper at all on one processor.
    static RowWorkers& shared();

    // Runs job(0) ... job(count - 1), each once, on the pool's threads and the calling
    // thread, and returns when all are done. If jobs throw, the first exception is
    // rethrown here once every job taken has ended; the pool stays usable. Batches from several
    // threads run one after the other. The indices are handed out a run of several at a
    // time (a few runs per thread), so that a batch of small jobs costs a few lock rounds,
    // not one per job.
    void run(std::size_t count, const std::function<void(std::size_t)>& job);

    std::size_t threads() const { return threads_.size() + 1; }

private:
    explicit RowWorkers(std::size_t helpers);
    void work();
    void drain();

    std::mutex batchLock_; // one batch at a time
    std::mutex mutex_;
    std::condition_variable begun_;
    std::condition_variable finished_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t count_ = 0;
    std::size_t grain_ = 1;   // indices handed out at a time
    std::size_t next_ = 0;    // the next index to hand out, under mutex_
    std::size_t pending_ = 0; // jobs of the batch not finished yet
    std::uint64_t batch_ = 0;
    std::exception_ptr failure_; // the first exception a job of the batch threw
    std::vector<std::thread> threads_;
};

} // namespace korvalen
