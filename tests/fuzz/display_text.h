// The fuzz targets' check of a display text against its own strict grammar: a text
// that formatValue could not have made is caught, and its parts come back as written
// (the sign where the arithmetic put it). Values for comparison: tests/display_value.h.
#pragma once

#include <gmpxx.h>
#include <optional>
#include <string_view>

namespace korvalen::fuzz {

struct DisplayValue {
    mpz_class numerator;
    mpz_class denominator; // 1 when the text has no "/"
};

// "0", or an optional "-" and digits without a leading zero.
inline std::optional<mpz_class> readInteger(std::string_view s) {
    std::string_view digits = s.substr(!s.empty() && s.front() == '-' ? 1 : 0);
    if (digits.empty() ||
        (digits.front() == '0' && (digits.size() > 1 || digits.size() < s.size())))
        return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    return mpz_class(std::string(s));
}

// A display text is an integer, or "n/d" in lowest terms with d neither 0 nor 1 and
// not both signs negative (the sign stays where the arithmetic put it, so "1/-2" is
// well formed). Anything else is not what formatValue makes of a cell value.
inline std::optional<DisplayValue> readDisplayText(std::string_view text) {
    const std::size_t slash = text.find('/');
    const auto n = readInteger(text.substr(0, slash));
    if (!n)
        return std::nullopt;
    if (slash == std::string_view::npos)
        return DisplayValue{*n, mpz_class(1)};
    const auto d = readInteger(text.substr(slash + 1));
    if (!d || sgn(*d) == 0 || *d == 1 || sgn(*n) == 0 || (sgn(*n) < 0 && sgn(*d) < 0))
        return std::nullopt;
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), n->get_mpz_t(), d->get_mpz_t());
    if (g != 1)
        return std::nullopt;
    return DisplayValue{*n, *d};
}

} // namespace korvalen::fuzz
