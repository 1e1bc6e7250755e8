#include "command/seeded_random.h"

#include <limits>
#include <stdexcept>

namespace korvalen {

namespace {

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

std::uint64_t splitMix64(std::uint64_t seed, std::uint64_t index) {
    // The index-th value of the counter, then the generator's finaliser.
    std::uint64_t z = seed + (index + 1) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

SeededRandom::SeededRandom(std::uint64_t seed, std::uint64_t stream) {
    for (std::uint64_t i = 0; i < 4; ++i)
        s_[i] = splitMix64(seed, 4 * stream + i);
    // xoshiro's one forbidden state; SplitMix64 is a bijection of the counter, so four
    // zeros in a row cannot come, but the state's invariant is cheap to keep.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0)
        s_[0] = 1;
}

SeededRandom::SeededRandom(const std::array<std::uint64_t, 4>& state) : s_(state) {
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0)
        throw std::invalid_argument("xoshiro256** has no all-zero state");
}

std::uint64_t SeededRandom::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::int64_t SeededRandom::between(std::int64_t lo, std::int64_t hi) {
    if (lo > hi)
        throw std::invalid_argument("an empty range of integers");
    // Unsigned arithmetic: hi - lo may not fit a signed 64-bit integer.
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    if (span == std::numeric_limits<std::uint64_t>::max())
        return static_cast<std::int64_t>(next());
    const std::uint64_t count = span + 1;
    // The largest multiple of count that the 2^64 outputs hold whole: 2^64 - (2^64 mod
    // count), where 2^64 mod count == (2^64 - count) mod count in 64-bit arithmetic.
    const std::uint64_t waste = (0 - count) % count;
    std::uint64_t x = next();
    while (x > std::numeric_limits<std::uint64_t>::max() - waste)
        x = next();
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + x % count);
}

bool SeededRandom::chance(std::int64_t numerator, std::int64_t denominator) {
    if (denominator <= 0)
        throw std::invalid_argument("a chance out of no cases");
    return between(0, denominator - 1) < numerator;
}

} // namespace korvalen
