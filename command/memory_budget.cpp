#include "command/memory_budget.h"

#include "command/small_blocks.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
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
// The resident memory at which the budget is spent; none while it is the largest value.
std::atomic<std::size_t> residentSpentAt{SIZE_MAX};
// When the resident memory was looked at last (CLOCK_MONOTONIC, nanoseconds). A look
// costs a few microseconds; one every millisecond at most costs the run well under 1 %,
// and in a millisecond the process can only fault in a few megabytes (the row helpers'
// memory, freed into one thread's arena and taken anew in another's, is not in GMP's
// count).
std::atomic<std::int64_t> lastLook{0};
constexpr std::int64_t lookEveryNs = 1000000;

std::int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
std::atomic<MemoryBudget::ExhaustedHandler> exhausted{nullptr};

[[noreturn]] void outOfMemory() {
    if (MemoryBudget::ExhaustedHandler handler = exhausted.load())
        handler();
    std::fputs("GNU MP: Cannot allocate memory\n", stderr);
    std::abort();
}

// GMP's own functions abort when the system refuses memory. They are plain malloc,
// realloc and free, which the counting functions call themselves when GMP's are the
// ones beneath, so that a refusal reaches the front end's handler first; blocks of a
// limb or two come from a shelf of their own (command/small_blocks.h).
//
// The shelf serves from the first budget on, which is in main: a block made before
// (a constant's) may be freed at exit through functions a program put beneath ours
// since (a benchmark's counting), which must never be handed a shelf's block. A block
// of the C library's handed back to the shelf is as good as the shelf's own.
// A small block is never less than the shelf's size, wherever it comes from, so that
// one serves for any other small size.
std::atomic<bool> shelfServes{false};

std::size_t blockBytes(std::size_t size) {
    return std::max(size, smallBlocks::largest);
}

void* systemAllocate(std::size_t size) {
    void* p = size <= smallBlocks::largest && shelfServes.load(std::memory_order_relaxed)
                  ? smallBlocks::take()
                  : std::malloc(blockBytes(size));
    if (!p)
        outOfMemory();
    return p;
}
void* systemReallocate(void* old, std::size_t oldSize, std::size_t newSize) {
    if (!shelfServes.load(std::memory_order_relaxed) ||
        (oldSize > smallBlocks::largest && newSize > smallBlocks::largest)) {
        void* p = std::realloc(old, blockBytes(newSize));
        if (!p)
            outOfMemory();
        return p;
    }
    // A block goes to or from the shelf; one of the shelf's serves any small size.
    if (oldSize <= smallBlocks::largest && newSize <= smallBlocks::largest)
        return old;
    void* p = systemAllocate(newSize);
    std::memcpy(p, old, std::min(oldSize, newSize));
    if (oldSize <= smallBlocks::largest)
        smallBlocks::give(old);
    else
        std::free(old);
    return p;
}
void systemRelease(void* p, std::size_t size) {
    if (size <= smallBlocks::largest && shelfServes.load(std::memory_order_relaxed))
        smallBlocks::give(p);
    else
        std::free(p);
}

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
// row helpers) sees them and the previous functions without a race. They are set
// before the other files' globals are made (a number constant among them), so that
// every block GMP hands back came from them.
struct InstallAtStart {
    InstallAtStart() { MemoryBudget::installCounting(); }
};
__attribute__((init_priority(101))) const InstallAtStart installedAtStart;

} // namespace

void MemoryBudget::installCounting() {
    void* (*currentAllocate)(std::size_t) = nullptr;
    void* (*currentReallocate)(void*, std::size_t, std::size_t) = nullptr;
    void (*currentRelease)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(&currentAllocate, &currentReallocate, &currentRelease);
    if (currentAllocate == allocate)
        return; // already ours, on top of the functions wanted beneath
    // The first call, before main, finds GMP's own functions.
    static bool first = true;
    if (first) {
        first = false;
        currentAllocate = systemAllocate;
        currentReallocate = systemReallocate;
        currentRelease = systemRelease;
    }
    previousAllocate = currentAllocate;
    previousReallocate = currentReallocate;
    previousRelease = currentRelease;
    mp_set_memory_functions(allocate, reallocate, release);
}

MemoryBudget::MemoryBudget(std::size_t limit) {
    shelfServes.store(true, std::memory_order_relaxed);
    if (limit == 0)
        limit = defaultLimit();
    const std::int64_t bytes = limit > static_cast<std::size_t>(INT64_MAX / 2)
                                   ? INT64_MAX / 2
                                   : static_cast<std::int64_t>(limit);
    spentFlag.store(false);
    spentAt.store(bytesHeld() + bytes);
    const std::size_t resident = residentBytes();
    residentSpentAt.store(resident == 0 ? SIZE_MAX : resident + static_cast<std::size_t>(bytes));
}

MemoryBudget::~MemoryBudget() {
    spentAt.store(noBudget);
    residentSpentAt.store(SIZE_MAX);
    spentFlag.store(false);
}

namespace {

bool spentResidentNow() {
    if (spentFlag.load(std::memory_order_relaxed))
        return true;
    if (MemoryBudget::residentBytes() > residentSpentAt.load(std::memory_order_relaxed))
        spentFlag.store(true, std::memory_order_relaxed);
    return spentFlag.load(std::memory_order_relaxed);
}

bool spentLookingNowAndThen() {
    if (spentFlag.load(std::memory_order_relaxed))
        return true;
    const std::int64_t now = nowNs();
    if (now - lastLook.load(std::memory_order_relaxed) < lookEveryNs)
        return false;
    lastLook.store(now, std::memory_order_relaxed);
    return spentResidentNow();
}

} // namespace

bool MemoryBudget::spent() const {
    return spentLookingNowAndThen();
}

bool MemoryBudget::spentNow() const {
    return spentResidentNow();
}

void MemoryBudget::throwIfSpent() {
    if (spentLookingNowAndThen())
        throw Spent{};
}

bool MemoryBudget::wouldSpend(std::size_t more) const {
    if (spentNow())
        return true;
    const std::size_t limit = residentSpentAt.load(std::memory_order_relaxed);
    const std::size_t resident = residentBytes();
    if (limit != SIZE_MAX && resident != 0 && more > limit - std::min(limit, resident)) {
        spentFlag.store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

std::size_t MemoryBudget::residentBytes() {
    // The second number of statm: resident pages. Read with plain calls, no stream.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2)
        return 0;
    const long page = sysconf(_SC_PAGE_SIZE);
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(page > 0 ? page : 4096);
}

void MemoryBudget::setExhaustedHandler(ExhaustedHandler handler) {
    exhausted.store(handler);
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
