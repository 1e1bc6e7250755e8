// The seeded generator against its authors' published outputs, and the integer ranges
// it maps them to.
#include "command/seeded_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>

namespace korvalen {
namespace {

// splitmix64.c from x = 0 gives these three values first.
TEST(SeededRandom, SplitMixMatchesItsReferenceOutput) {
    EXPECT_EQ(splitMix64(0, 0), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(splitMix64(0, 1), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(splitMix64(0, 2), 0x06C45D188009454FULL);
}

// xoshiro256** from the state {1, 2, 3, 4}: its reference implementation's first outputs.
TEST(SeededRandom, XoshiroMatchesItsReferenceOutput) {
    SeededRandom random(std::array<std::uint64_t, 4>{1, 2, 3, 4});
    EXPECT_EQ(random.next(), 11520u);
    EXPECT_EQ(random.next(), 0u);
    EXPECT_EQ(random.next(), 1509978240u);
    EXPECT_EQ(random.next(), 1215971899390074240u);
    EXPECT_THROW(SeededRandom(std::array<std::uint64_t, 4>{}), std::invalid_argument);
}

// A stream is seeded by SplitMix64's outputs 4 * stream ... 4 * stream + 3 (computed
// apart from this code for seed 42, stream 2).
TEST(SeededRandom, StreamsAreFixedBySeedAndIndex) {
    SeededRandom random(42, 2);
    EXPECT_EQ(random.next(), 8424668810430434147u);
    EXPECT_EQ(random.next(), 14054881193254239800u);
    SeededRandom other(42, 3), again(42, 2);
    EXPECT_NE(other.next(), again.next());
}

TEST(SeededRandom, BetweenStaysInsideItsRangeAndReachesBothEnds) {
    SeededRandom random(7, 0);
    std::map<std::int64_t, int> seen;
    for (int i = 0; i < 6000; ++i) {
        const std::int64_t v = random.between(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    // Each of six values about 1000 times; 800 is more than six standard deviations off.
    for (const auto& [value, count] : seen)
        EXPECT_GT(count, 800) << value;
    EXPECT_EQ(random.between(5, 5), 5);
    EXPECT_THROW(random.between(1, 0), std::invalid_argument);
}

TEST(SeededRandom, BetweenTakesTheWholeRangeOfItsType) {
    SeededRandom random(1, 0);
    const auto lo = std::numeric_limits<std::int64_t>::min();
    const auto hi = std::numeric_limits<std::int64_t>::max();
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        const std::int64_t v = random.between(lo, hi);
        negative = negative || v < 0;
        positive = positive || v > 0;
        // A span that leaves 2^64 mod span > 0: the values near the top of the
        // outputs are rejected, never mapped.
        const std::int64_t w = random.between(lo, 0);
        EXPECT_LE(w, 0);
    }
    EXPECT_TRUE(negative && positive);
}

TEST(SeededRandom, ChanceIsItsFraction) {
    SeededRandom random(3, 1);
    int hits = 0;
    for (int i = 0; i < 9000; ++i)
        hits += random.chance(1, 3);
    EXPECT_NEAR(hits, 3000, 300);
    EXPECT_THROW(random.chance(1, 0), std::invalid_argument);
}

} // namespace
} // namespace korvalen
