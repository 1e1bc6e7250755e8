#include "command/memory_budget.h"
#include "command/small_blocks.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace korvalen {
namespace {

std::vector<void*> takeMany(std::size_t n) {
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < n; ++i)
        blocks.push_back(smallBlocks::take());
    return blocks;
}

// Each block written with its own index, then read back: blocks that overlap, or a
// free list's link written into a block in use, show as a wrong index.
void expectWholeAndApart(const std::vector<void*>& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_NE(blocks[i], nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % alignof(mp_limb_t), 0u);
        std::uint64_t words[2] = {i, ~i};
        std::memcpy(blocks[i], words, smallBlocks::largest);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::uint64_t words[2];
        std::memcpy(words, blocks[i], smallBlocks::largest);
        ASSERT_EQ(words[0], i);
        ASSERT_EQ(words[1], ~i);
    }
}

TEST(SmallBlocks, BlocksTakenAreWholeAndApart) {
    // Several chunks' worth, and more than a thread keeps, so that chains go to the
    // shared shelf and come back.
    const std::vector<void*> blocks = takeMany(20000);
    expectWholeAndApart(blocks);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* b : blocks)
        smallBlocks::give(b);
}

#if !defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every block is the C library's, and nothing is kept to reuse.

// Each case starts on a thread of its own, which holds no blocks yet: what it takes
// after giving is exactly what it gave, the shelf's newest chains being its own.
TEST(SmallBlocks, BlocksGivenBackAreTakenAgain) {
    const std::vector<void*> given = takeMany(5000);
    std::vector<void*> again;
    std::thread([&] {
        for (void* b : given)
            smallBlocks::give(b);
        again = takeMany(given.size());
    }).join();
    EXPECT_EQ(std::set<void*>(again.begin(), again.end()),
              std::set<void*>(given.begin(), given.end()));
    expectWholeAndApart(again);
    for (void* b : again)
        smallBlocks::give(b);
}

// The blocks a thread holds when it ends go to the shared shelf: a thread started
// after it takes them, and no memory stays with a thread that is gone.
TEST(SmallBlocks, AThreadsBlocksOutliveIt) {
    const std::vector<void*> given = takeMany(3000);
    std::thread([&] {
        for (void* b : given)
            smallBlocks::give(b);
    }).join();
    std::vector<void*> taken;
    std::thread([&] { taken = takeMany(given.size()); }).join();
    EXPECT_EQ(std::set<void*>(taken.begin(), taken.end()),
              std::set<void*>(given.begin(), given.end()));
    expectWholeAndApart(taken);
    for (void* b : taken)
        smallBlocks::give(b);
}
#endif

// Blocks taken on one thread and given back on another, many at once, as the row
// helpers and the thread that frees a finished run's numbers do.
TEST(SmallBlocks, BlocksCrossBetweenThreads) {
    constexpr int threads = 4;
    std::vector<std::vector<void*>> made(threads);
    std::vector<std::thread> makers;
    for (int t = 0; t < threads; ++t)
        makers.emplace_back([&, t] { made[t] = takeMany(10000); });
    for (std::thread& m : makers)
        m.join();
    std::set<void*> all;
    for (const auto& blocks : made)
        all.insert(blocks.begin(), blocks.end());
    EXPECT_EQ(all.size(), threads * 10000u);
    std::vector<std::thread> givers;
    for (int t = 0; t < threads; ++t)
        givers.emplace_back([&, t] {
            for (void* b : made[(t + 1) % threads])
                smallBlocks::give(b);
        });
    for (std::thread& g : givers)
        g.join();
    const std::vector<void*> again = takeMany(threads * 10000);
    expectWholeAndApart(again);
    for (void* b : again)
        smallBlocks::give(b);
}

// GMP's numbers of every size, through the budget's functions: a block that moves to
// or from the shelf keeps its limbs.
TEST(SmallBlocks, NumbersKeepTheirLimbsAcrossTheShelfsEdge) {
    MemoryBudget budget(0); // from the first budget on the shelf serves
    const mpz_class start("123456789012345678901234567890"); // two limbs
    mpz_class x = start;
    mpz_realloc2(x.get_mpz_t(), 128); // shelf to shelf
    EXPECT_EQ(x, start);
    mpz_realloc2(x.get_mpz_t(), 4096); // to the C library
    EXPECT_EQ(x, start);
    mpz_realloc2(x.get_mpz_t(), 128); // back to the shelf
    EXPECT_EQ(x, start);
    // Numbers that grow from one limb to several and come back to one.
    mpz_class f = 1;
    for (int i = 1; i <= 40; ++i)
        f *= i;
    EXPECT_EQ(f.get_str(), "815915283247897734345611269596115894272000000000");
    for (int i = 40; i >= 1; --i)
        f /= i;
    EXPECT_EQ(f, 1);
    mpq_class h = 0;
    for (int i = 1; i <= 20; ++i)
        h += mpq_class(1, i);
    EXPECT_EQ(h, mpq_class("55835135/15519504"));
}

} // namespace
} // namespace korvalen
