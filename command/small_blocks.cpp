#include "command/small_blocks.h"

#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace korvalen::smallBlocks {

#if defined(__SANITIZE_ADDRESS__)

// Under AddressSanitizer every block is its own allocation, so that a read past a
// limb or after its number is gone is still caught.
void* take() {
    return std::malloc(largest);
}
void give(void* block) {
    std::free(block);
}

#else

namespace {

struct FreeBlock {
    FreeBlock* next;
};

// A chain of free blocks, null-terminated.
struct Chain {
    FreeBlock* head = nullptr;
    std::uint32_t count = 0;

    void push(void* block) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = head;
        head = b;
        ++count;
    }
    void* pop() {
        FreeBlock* b = head;
        head = b->next;
        --count;
        return b;
    }
};

// Blocks go between a thread and the shared shelf a chain of this many at a time: the
// lock is taken once per so many allocations.
constexpr std::uint32_t batch = 256;
constexpr std::size_t chunkBytes = 64 * 1024;

// The shared shelf: chains handed over by threads (full batches, and the lists of
// threads that ended), and the blocks of the newest chunk not yet handed out.
struct Shelf {
    std::mutex lock;
    Chain* chains = nullptr; // a stack of chains, grown with realloc
    std::size_t chainCount = 0;
    std::size_t chainRoom = 0;
    char* cut = nullptr;
    char* end = nullptr;
};
Shelf shelf;

// One thread's blocks: the chain it takes from and gives to, and one full chain in
// reserve, so that a thread that takes and gives by turns at a batch's edge does not
// go to the shared shelf every time.
struct Thread {
    Chain current;
    Chain spare;
    bool registered = false;
};
thread_local Thread self; // trivially destructible: a thread's end allocates nothing

// Puts a chain on the shared shelf; false when the stack cannot grow (no memory), and
// the chain stays where it was.
bool shelve(const Chain& chain) {
    std::lock_guard<std::mutex> hold(shelf.lock);
    if (shelf.chainCount == shelf.chainRoom) {
        const std::size_t room = shelf.chainRoom ? 2 * shelf.chainRoom : 64;
        void* grown = std::realloc(shelf.chains, room * sizeof(Chain));
        if (!grown)
            return false;
        shelf.chains = static_cast<Chain*>(grown);
        shelf.chainRoom = room;
    }
    shelf.chains[shelf.chainCount++] = chain;
    return true;
}

// A chain from the shared shelf, or one batch cut from a chunk; empty when the system
// has no memory for a new chunk.
Chain unshelve() {
    std::lock_guard<std::mutex> hold(shelf.lock);
    if (shelf.chainCount > 0)
        return shelf.chains[--shelf.chainCount];
    if (shelf.cut == shelf.end) {
        // Chunks are kept for the process's life: their blocks are taken again.
        char* chunk = static_cast<char*>(std::malloc(chunkBytes));
        if (!chunk)
            return {};
        shelf.cut = chunk;
        shelf.end = chunk + chunkBytes / largest * largest;
    }
    Chain chain;
    while (chain.count < batch && shelf.cut != shelf.end) {
        chain.push(shelf.cut);
        shelf.cut += largest;
    }
    return chain;
}

pthread_key_t threadEnd;

// At a thread's end its blocks go to the shared shelf, for the threads that go on.
void handBack(void* thread) {
    auto* t = static_cast<Thread*>(thread);
    for (Chain* chain : {&t->current, &t->spare})
        if (chain->count > 0 && shelve(*chain))
            *chain = Chain{};
}

// Made before main, among the process's first keys, whose values glibc keeps in the
// thread itself: telling a new thread's value allocates nothing.
[[maybe_unused]] const bool keyMade = pthread_key_create(&threadEnd, handBack) == 0;

void registerThread() {
    self.registered = true;
    if (keyMade)
        pthread_setspecific(threadEnd, &self);
}

} // namespace

void* take() {
    if (!self.registered)
        registerThread();
    if (self.current.count == 0) {
        if (self.spare.count > 0) {
            self.current = self.spare;
            self.spare = Chain{};
        } else {
            self.current = unshelve();
            if (self.current.count == 0)
                return nullptr;
        }
    }
    return self.current.pop();
}

void give(void* block) {
    if (!self.registered)
        registerThread();
    if (self.current.count >= batch) {
        if (self.spare.count > 0 && shelve(self.spare))
            self.spare = Chain{};
        // Where the shared stack could not grow, the chain just gets longer.
        if (self.spare.count == 0) {
            self.spare = self.current;
            self.current = Chain{};
        }
    }
    self.current.push(block);
}

#endif

} // namespace korvalen::smallBlocks
