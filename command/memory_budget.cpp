#include "command/memory_budget.h"

#include <atomic>
#include <gmp.h>
#include <unistd.h>
#include <utility>

namespace korvalen {

namespace {

std::atomic<std::int64_t> held{0};
// The count at which the budget is spent; no budget while it is the largest value.
constexpr std::int64_t noBudget = INT64_MAX;
std::atomic<std::int64_t> spentAt{noBudget};
std::atomic<bool> spentFlag{false};

// Each thread gathers its changes and adds them to the shared count once they pass a
// small amount: threads that allocate side by side then rarely touch the one shared
// counter. The count is low by at most that amount per thread.
constexpr std::int64_t gathered = 4 * 1024;
thread_local std::int64_t unsettled = 0;

void account(std::int64_t delta) {
    unsettled += delta;
    if (unsettled < gathered && unsettled > -gathered)
        return;
    const std::int64_t settled = std::exchange(unsettled, 0);
    const std::int64_t now = held.fetch_add(settled, std::memory_order_relaxed) + settled;
    if (settled > 0 && now > spentAt.load(std::memory_order_relaxed))
        spentFlag.store(true, std::memory_order_relaxed);
}

// The functions GMP used before ours: ours count, then hand the work to them.
void* (*previousAllocate)(std::size_t) = nullptr;
void* (*previousReallocate)(void*, std::size_t, std::size_t) = nullptr;
void (*previousRelease)(void*, std::size_t) = nullptr;

void* allocate(std::size_t size) {
    void* p = previousAllocate(size);
    account(static_cast<std::int64_t>(size));
    return p;
}

void* reallocate(void* old, std::size_t oldSize, std::size_t newSize) {
    void* p = previousReallocate(old, oldSize, newSize);
    account(static_cast<std::int64_t>(newSize) - static_cast<std::int64_t>(oldSize));
    return p;
}

// GMP passes the size it asked for; a block allocated before the counting began comes
// back uncounted, which the count survives (it is signed and only compared as a delta).
void release(void* p, std::size_t size) {
    previousRelease(p, size);
    account(-static_cast<std::int64_t>(size));
}

// GMP keeps its functions in plain global pointers, so they are set before main, while
// the process has one thread: every thread started later (the window's workers, the
// row helpers) sees them and the previous functions without a race.
[[maybe_unused]] const bool installedAtStart = (MemoryBudget::installCounting(), true);

} // namespace

void MemoryBudget::installCounting() {
    void* (*currentAllocate)(std::size_t) = nullptr;
    void* (*currentReallocate)(void*, std::size_t, std::size_t) = nullptr;
    void (*currentRelease)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(&currentAllocate, &currentReallocate, &currentRelease);
    if (currentAllocate == allocate)
        return; // already ours, on top of the functions wanted beneath
    previousAllocate = currentAllocate;
    previousReallocate = currentReallocate;
    previousRelease = currentRelease;
    mp_set_memory_functions(allocate, reallocate, release);
}

MemoryBudget::MemoryBudget(std::size_t limit) {
    if (limit == 0)
        limit = defaultLimit();
    const std::int64_t bytes = limit > static_cast<std::size_t>(INT64_MAX / 2)
                                   ? INT64_MAX / 2
                                   : static_cast<std::int64_t>(limit);
    spentFlag.store(false);
    spentAt.store(bytesHeld() + bytes);
}

MemoryBudget::~MemoryBudget() {
    spentAt.store(noBudget);
    spentFlag.store(false);
}

bool MemoryBudget::spent() const {
    return spentFlag.load(std::memory_order_relaxed);
}

std::size_t MemoryBudget::defaultLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::size_t(1) << 31; // unknown: 2 GiB
    return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize);
}

std::int64_t MemoryBudget::bytesHeld() {
    return held.load() + unsettled;
}

} // namespace korvalen
