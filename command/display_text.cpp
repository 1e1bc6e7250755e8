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

bool allDigits(std::string_view s) {
    if (s.empty())
        return false;
    // Eight bytes at a time, the last eight overlapping the word before; a short text
    // padded with '0'.
    std::uint64_t x = 0x3030303030303030u;
    if (s.size() < 8) {
        std::memcpy(&x, s.data(), s.size());
        return eightDigits(x);
    }
    for (std::size_t i = 0; i + 8 < s.size(); i += 8) {
        std::memcpy(&x, s.data() + i, 8);
        if (!eightDigits(x))
            return false;
    }
    std::memcpy(&x, s.data() + s.size() - 8, 8);
    return eightDigits(x);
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
    const std::size_t slash = text.find('/');
    parts.numerator = text.substr(0, slash);
    parts.negative = takeSign(parts.numerator);
    bool valid = allDigits(parts.numerator);
    if (slash != std::string_view::npos) {
        parts.denominator = text.substr(slash + 1);
        parts.negative = takeSign(parts.denominator) != parts.negative;
        valid = valid && allDigits(parts.denominator) && !isZero(parts.denominator);
    }
    if (!valid)
        throw std::invalid_argument("not a value: " + std::string(text));
    if (isZero(parts.numerator))
        parts.negative = false;
    return parts;
}

} // namespace korvalen
