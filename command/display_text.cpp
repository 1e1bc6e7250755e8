#include "command/display_text.h"

#include <stdexcept>
#include <string>

namespace korvalen {

namespace {

bool allDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char ch : s)
        if (ch < '0' || ch > '9')
            return false;
    return true;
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
