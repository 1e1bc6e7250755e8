// A memory budget for the numbers of one reduction.
//
// GMP aborts the process when an allocation fails, and an exception thrown from its
// allocation functions is undefined behaviour, so neither is a way out. Instead GMP's
// allocation functions (mp_set_memory_functions, installed process-wide at start-up,
// before main and any thread) count
// the bytes GMP holds; once a reduction's numbers exceed its budget they mark the
// budget spent, and the allocation still succeeds. The passes look at the mark
// between row operations and end the run.
//
// GMP's numbers are not all a run keeps: the texts of a block, the blocks a front end
// keeps, the lines of a report. So the budget also watches the process's resident
// memory (/proc/self/statm): at a stop check a millisecond after the last look, and at
// every printed block,
// the growth since the budget began is held against the same limit. Between two looks
// the run can only grow by what a few row operations make, which the count of GMP's
// bytes covers at once.
//
// The counters are atomics, so GMP may allocate on any thread; each thread settles its
// bytes with them in amounts of a few kilobytes. The budget itself is
// one per process: one reduction at a time runs under it (a second one started while
// the first runs would share the first's budget).
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvalen {

class MemoryBudget {
public:
    // Starts counting the bytes GMP allocates from now on against `limit`; 0 means
    // half of physical memory.
    explicit MemoryBudget(std::size_t limit);
    // Ends the budget: past it nothing is marked.
    ~MemoryBudget();
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Whether the numbers allocated since the budget began have gone past it, or (looked
    // at once a millisecond at most) the resident memory has grown past it.
    bool spent() const;
    // The same, looking at the resident memory now.
    bool spentNow() const;
    // Whether the resident memory would go past the budget with `more` bytes on top.
    bool wouldSpend(std::size_t more) const;

    // Thrown by throwIfSpent.
    struct Spent {};
    // For work that holds no budget of its own but runs under the one that runs now
    // (the determinants of Cramer's rule, the reduced forms of a chain's check): throws
    // Spent once that budget is spent, looked at as spent() does. With no budget
    // running it never throws.
    static void throwIfSpent();

    // Puts the counting functions in front of the ones GMP uses now, which they hand
    // each call on to. It runs by itself before main; a program that sets GMP's
    // functions of its own in main (a benchmark's counting) calls it again right after,
    // before any thread, so both count. Calling it while ours are in front does nothing.
    static void installCounting();

    // Half of the machine's physical memory.
    static std::size_t defaultLimit();
    // The bytes GMP holds in the whole process, as counted since the counting
    // functions were installed (blocks allocated before are not counted): exact for
    // the calling thread, within a few kilobytes for each other thread.
    static std::int64_t bytesHeld();
    // The process's resident memory in bytes (0 where the system does not say).
    static std::size_t residentBytes();

    // Called when the system has no memory left for GMP at all (GMP itself would abort
    // the process, and no exception may cross its C code): a front end says so, removes
    // what it must and ends the process. Without one the process aborts, as GMP does.
    using ExhaustedHandler = void (*)();
    static void setExhaustedHandler(ExhaustedHandler handler);
};

} // namespace korvalen
