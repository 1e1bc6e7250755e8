// Random choices that a seed fixes on every machine: the standard library's engines are
// fixed, but its distributions are not (libstdc++ and libc++ map the same engine output
// to different integers), so the integer ranges are mapped here too.
#pragma once

#include <array>
#include <cstdint>

namespace korvalen {

// SplitMix64 (Steele, Lea, Flood 2014): a 64-bit counter through a mixing function.
// Used to spread one seed over a wider state; every output is a pure function of the
// seed and the output's index.
std::uint64_t splitMix64(std::uint64_t seed, std::uint64_t index);

// xoshiro256** (Blackman, Vigna 2018) with the integer-range mapping of this program.
class SeededRandom {
public:
    // The state is the outputs 4 * stream ... 4 * stream + 3 of SplitMix64 from the seed:
    // each stream (one per variant) is fixed by (seed, stream) alone, so the third
    // variant of a seed is the same whether one asks for three or for forty.
    SeededRandom(std::uint64_t seed, std::uint64_t stream);
    // The generator in a given state (not all zero), as its authors' reference output
    // starts from.
    explicit SeededRandom(const std::array<std::uint64_t, 4>& state);

    std::uint64_t next();

    // An integer in [lo, hi], each with the same probability: the draws that would make
    // the last, partial copy of the range are rejected, so no value is favoured.
    // Throws std::invalid_argument when lo > hi.
    std::int64_t between(std::int64_t lo, std::int64_t hi);

    // True with probability numerator / denominator (0 < denominator).
    bool chance(std::int64_t numerator, std::int64_t denominator);

private:
    std::array<std::uint64_t, 4> s_{};
};

} // namespace korvalen
