// Exact operations on the two integer types that fractions are built from.
//
// std::int32_t is the fast type: every operation that could leave its range is
// checked and raises EIntOverflow instead of wrapping. mpz_class is unbounded, so
// its operations are the plain ones.
#pragma once

#include "arith/exceptions.h"

#include <cstdint>
#include <gmpxx.h>
#include <limits>
#include <string>

namespace korvalen::integer {

inline std::int32_t add(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}
inline std::int32_t sub(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}
inline std::int32_t mul(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_mul_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}
inline std::int32_t neg(std::int32_t a) {
    return sub(0, a);
}
inline std::int32_t abs(std::int32_t a) {
    return a < 0 ? neg(a) : a;
}
// Exact division by a positive divisor of a (the gcd), which cannot overflow.
inline std::int32_t divExact(std::int32_t a, std::int32_t b) {
    return a / b;
}
// Euclid's algorithm on magnitudes a, b > 0: the same divisor as repeated
// subtraction, without its 2^31 steps for 2^31 - 1 over 1.
inline std::int32_t gcd(std::int32_t a, std::int32_t b) {
    while (b != 0) {
        std::int32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}
inline bool isZero(std::int32_t a) {
    return a == 0;
}
inline bool isNegative(std::int32_t a) {
    return a < 0;
}
inline std::string toString(std::int32_t a) {
    return std::to_string(a);
}

inline mpz_class add(const mpz_class& a, const mpz_class& b) {
    return a + b;
}
inline mpz_class sub(const mpz_class& a, const mpz_class& b) {
    return a - b;
}
inline mpz_class mul(const mpz_class& a, const mpz_class& b) {
    return a * b;
}
inline mpz_class neg(const mpz_class& a) {
    return -a;
}
inline mpz_class abs(const mpz_class& a) {
    return ::abs(a);
}
inline mpz_class divExact(const mpz_class& a, const mpz_class& b) {
    mpz_class r;
    mpz_divexact(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return r;
}
inline mpz_class gcd(const mpz_class& a, const mpz_class& b) {
    return ::gcd(a, b);
}
inline bool isZero(const mpz_class& a) {
    return sgn(a) == 0;
}
inline bool isNegative(const mpz_class& a) {
    return sgn(a) < 0;
}
inline std::string toString(const mpz_class& a) {
    return a.get_str();
}

} // namespace korvalen::integer
