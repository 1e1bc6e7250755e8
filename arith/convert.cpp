/*
 * Converts between 32-bit integers and decimal text; parsing strips blanks and one sign by hand,
 * reads the digits as a 64-bit magnitude and checks the range only once the sign is applied.
 */
#include "arith/convert.h"

#include "arith/exceptions.h"

#include <charconv>

namespace korvalen {

std::int32_t StrToInt(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // Digits only: from_chars would also take a second sign.
    bool digitsOnly = !t.empty();
    for (char c : t)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    std::int64_t magnitude = 0;
    if (digitsOnly && t.size() <= 10) {
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
        digitsOnly = ec == std::errc() && end == t.data() + t.size();
    } else {
        digitsOnly = false;
    }
    // The magnitude of -2147483648 is 2147483648, one above INT32_MAX, so sign and range are
    // settled in 64 bits before narrowing.
    std::int64_t value = negative ? -magnitude : magnitude;
    if (!digitsOnly || value < INT32_MIN || value > INT32_MAX)
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return static_cast<std::int32_t>(value);
}

std::string IntToStr(std::int32_t value) {
    return std::to_string(value);
}

} // namespace korvalen
