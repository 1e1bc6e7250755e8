#include "command/decimal_approximation.h"

#include <cstdlib>

namespace korvalen {

namespace {

mpz_class powerOfTen(unsigned long exponent) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, exponent);
    return p;
}

// |q| * 10^shift, for either sign of shift.
mpq_class shifted(const mpq_class& q, long shift) {
    const mpz_class p = powerOfTen(static_cast<unsigned long>(std::labs(shift)));
    return shift >= 0 ? mpq_class(q * p) : mpq_class(q / p);
}

// n/d rounded to the nearest integer, halves away from zero; n, d > 0.
mpz_class roundedHalfUp(const mpq_class& q) {
    mpz_class twice = 2 * q.get_num() + q.get_den();
    mpz_class den = 2 * q.get_den();
    mpz_class out;
    mpz_fdiv_q(out.get_mpz_t(), twice.get_mpz_t(), den.get_mpz_t());
    return out;
}

} // namespace

std::string decimalApproximation(const mpq_class& value, std::string_view separator, int digits) {
    if (value == 0)
        return "0";
    const mpq_class size = abs(value);
    // The decimal exponent e with 10^e <= |value| < 10^(e+1): first the estimate from
    // the lengths of numerator and denominator, then corrected by at most a step or two.
    long e = static_cast<long>(mpz_sizeinbase(size.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(size.get_den_mpz_t(), 10));
    while (shifted(size, -e) >= 10)
        ++e;
    while (shifted(size, -e) < 1)
        --e;
    // The digits: |value| * 10^(digits - 1 - e), rounded; a carry to one more digit
    // (9.99... to 10.0) moves the exponent.
    mpz_class mantissa = roundedHalfUp(shifted(size, digits - 1 - e));
    if (mantissa == powerOfTen(static_cast<unsigned long>(digits))) {
        mantissa /= 10;
        ++e;
    }
    std::string text = mantissa.get_str(10); // exactly `digits` digits
    // The first digit stands for 10^e.
    std::string out = value < 0 ? "-" : "";
    auto withoutTrailingZeros = [](std::string s) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        return s;
    };
    if (e >= -5 && e < digits) {
        if (e >= 0) {
            const auto whole = static_cast<std::size_t>(e + 1);
            out += text.substr(0, whole);
            const std::string fraction = withoutTrailingZeros(text.substr(whole));
            if (!fraction.empty())
                out += std::string(separator) + fraction;
        } else {
            out += "0" + std::string(separator) +
                   std::string(static_cast<std::size_t>(-e - 1), '0') + withoutTrailingZeros(text);
        }
        return out;
    }
    out += text.substr(0, 1);
    const std::string fraction = withoutTrailingZeros(text.substr(1));
    if (!fraction.empty())
        out += std::string(separator) + fraction;
    const std::string power = std::to_string(std::labs(e));
    out += std::string(e < 0 ? "E-" : "E+") + (power.size() < 2 ? "0" : "") + power;
    return out;
}

std::string decimalApproximationTable(const ExactBlock& block, std::string_view separator,
                                      int digits) {
    std::string out;
    for (std::int32_t r = 0; r < block.rows(); ++r) {
        for (std::int32_t c = 0; c < block.cols(); ++c) {
            if (c)
                out += '\t';
            out += decimalApproximation(block.at(r, c), separator, digits);
        }
        out += '\n';
    }
    return out;
}

} // namespace korvalen
