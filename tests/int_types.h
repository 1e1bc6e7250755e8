// The integer types every table of the number core runs on.
#pragma once

#include <cstdint>
#include <gmpxx.h>
#include <gtest/gtest.h>

namespace korvalen::testing {

using IntTypes = ::testing::Types<std::int32_t, mpz_class>;

class IntTypeNames {
public:
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, std::int32_t> ? "int32" : "mpz";
    }
};

// A whole number as Int, from a 64-bit literal that fits Int.
template <class Int> Int I(long long v) {
    if constexpr (std::is_same_v<Int, mpz_class>)
        return mpz_class(std::to_string(v));
    else
        return static_cast<Int>(v);
}

} // namespace korvalen::testing
