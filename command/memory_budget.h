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

    // Whether the numbers allocated since the budget began have gone past it.
    bool spent() const;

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
};

} // namespace korvalen
