#include "engine/background_priority.h"
#include "engine/row_workers.h"

#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace korvalen {
namespace {

// Which job of a two-job batch throws. The caller takes job 0 before any helper can
// (it holds the pool's lock from the start of the batch), and both jobs wait for each
// other, so job 1 runs on a helper at the same time.
struct ThrowCase {
    const char* name;
    bool callerThrows;
    bool helperThrows;
};

// A row prints as its name, in test names and failures alike.
void PrintTo(const ThrowCase& row, std::ostream* os) {
    *os << row.name;
}

const ThrowCase throwCases[] = {
    {"on_the_caller", true, false},
    {"on_a_helper", false, true},
    {"on_both", true, true},
};

class RowWorkersThrow : public testing::TestWithParam<ThrowCase> {};

// A batch after a failed one still runs every index exactly once.
void expectPoolWorks(RowWorkers& pool) {
    std::vector<std::atomic<int>> runs(1000);
    pool.run(runs.size(), [&](std::size_t i) { runs[i].fetch_add(1); });
    for (std::size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i].load(), 1) << "index " << i;
}

TEST_P(RowWorkersThrow, ExceptionReachesTheCallerAndThePoolStillWorks) {
    RowWorkers& pool = RowWorkers::shared();
    if (pool.threads() < 2)
        GTEST_SKIP() << "a single processor: the pool has no helper";
    const ThrowCase& c = GetParam();
    const std::thread::id caller = std::this_thread::get_id();
    std::latch bothStarted(2);
    std::thread::id ranOn[2];
    bool caught = false;
    try {
        pool.run(2, [&](std::size_t i) {
            ranOn[i] = std::this_thread::get_id();
            bothStarted.arrive_and_wait();
            const bool onCaller = ranOn[i] == caller;
            if (onCaller ? c.callerThrows : c.helperThrows)
                throw std::bad_alloc();
        });
    } catch (const std::bad_alloc&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(ranOn[0], caller);
    EXPECT_NE(ranOn[1], caller);
    expectPoolWorks(pool);
}

INSTANTIATE_TEST_SUITE_P(Jobs, RowWorkersThrow, testing::ValuesIn(throwCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RowWorkers, EveryJobThrowingGivesOneExceptionAndThePoolStillWorks) {
    RowWorkers& pool = RowWorkers::shared();
    std::atomic<int> started{0};
    EXPECT_THROW(pool.run(64,
                          [&](std::size_t) {
                              started.fetch_add(1);
                              throw std::runtime_error("row failed");
                          }),
                 std::runtime_error);
    EXPECT_GE(started.load(), 1);
    expectPoolWorks(pool);
    expectPoolWorks(pool);
}

} // namespace
} // namespace korvalen

namespace korvalen {
namespace {

int niceOf(long thread) {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

// A run's thread gives way to the window's: a few steps of nice below the process's main
// thread, and no further on a second call.
TEST(BackgroundPriority, LowersTheCallingThreadOnly) {
    const int main = niceOf(getpid());
    int first = 0, second = 0, other = 0;
    std::thread([&] {
        runInBackground();
        first = niceOf(syscall(SYS_gettid));
        runInBackground();
        second = niceOf(syscall(SYS_gettid));
    }).join();
    std::thread([&] { other = niceOf(syscall(SYS_gettid)); }).join();
    EXPECT_EQ(first, std::min(19, main + 5));
    EXPECT_EQ(second, first);
    EXPECT_EQ(other, main) << "a new thread starts at the process's priority";
    EXPECT_EQ(niceOf(getpid()), main);
}

} // namespace
} // namespace korvalen
