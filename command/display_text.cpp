#include "command/display_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace korvalen {

namespace {

// Whether a byte of each of the eight in x is a digit. With every high bit set first,
// subtracting '0' from each byte borrows from none and leaves a byte's high bit set
// exactly when it is at least '0'; adding 0x46 sets it exactly when the byte is above
// '9' (a byte of 0x80 or more, whose own high bit fails the test, may carry into the
// next one, and the word fails either way).
bool eightDigits(std::uint64_t x) {
    constexpr std::uint64_t ones = 0x0101010101010101u, high = 0x8080808080808080u;
    const std::uint64_t atLeastZero = (x | high) - '0' * ones;
    const std::uint64_t aboveNine = x + 0x46 * ones;
    return ((atLeastZero & ~aboveNine & ~x) & high) == high;
}

// How many of s's first bytes are digits: eight bytes at a time, then byte by byte
// from the word that holds the first byte that is not one. One pass both checks the
// digits and finds the bar, which a block's long numbers are read in once.
std::size_t leadingDigits(std::string_view s) {
    std::size_t i = 0;
    for (std::uint64_t x; i + 8 <= s.size(); i += 8) {
        std::memcpy(&x, s.data() + i, 8);
        if (!eightDigits(x))
            break;
    }
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    return i;
}

// Splits off a leading minus; true when there was one.
bool takeSign(std::string_view& s) {
    if (!s.empty() && s.front() == '-') {
        s.remove_prefix(1);
        return true;
    }
    return false;
}

bool isZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

} // namespace

DisplayParts splitDisplayText(std::string_view text) {
    DisplayParts parts;
    std::string_view rest = text;
    parts.negative = takeSign(rest);
    const std::size_t digits = leadingDigits(rest);
    parts.numerator = rest.substr(0, digits);
    bool valid = digits > 0;
    if (digits < rest.size()) {
        // Only the bar may end the numerator.
        valid = valid && rest[digits] == '/';
        parts.denominator = rest.substr(digits + 1);
        parts.negative = takeSign(parts.denominator) != parts.negative;
        valid = valid && !parts.denominator.empty() &&
                leadingDigits(parts.denominator) == parts.denominator.size() &&
                !isZero(parts.denominator);
    }
    if (!valid)
        throw std::invalid_argument("not a value: " + std::string(text));
    if (isZero(parts.numerator))
        parts.negative = false;
    return parts;
}

} // namespace korvalen
