// The tests' one reader of display texts ("3", "-3/2", "1/-2"): what a report, the
// pane or a table cell shows, back as an exact value, to compare with a computation
// of the test's own.
#pragma once

#include <gmpxx.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace korvalen::testing {

namespace detail {

// An optional minus and at least one digit; nothing else (mpz's own reader would also
// take blanks, a plus and other bases).
inline mpz_class integerOf(std::string_view text, std::string_view whole) {
    const std::size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() == digits)
        throw std::invalid_argument("not a display text: \"" + std::string(whole) + "\"");
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            throw std::invalid_argument("not a display text: \"" + std::string(whole) + "\"");
    return mpz_class(std::string(text), 10);
}

} // namespace detail

// Throws std::invalid_argument on any other text or a zero denominator.
inline mpq_class displayValue(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return mpq_class(detail::integerOf(text, text));
    const mpz_class num = detail::integerOf(text.substr(0, slash), text);
    const mpz_class den = detail::integerOf(text.substr(slash + 1), text);
    if (den == 0)
        throw std::invalid_argument("zero denominator: \"" + std::string(text) + "\"");
    mpq_class q(num, den);
    q.canonicalize(); // moves the sign to the numerator and cancels
    return q;
}

} // namespace korvalen::testing
