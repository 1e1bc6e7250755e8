// The one check of --decimal-separator: what it accepts changes what numbers mean, so a
// separator that could also be read as part of a number, a sign, a fraction bar, an
// exponent, a cell separator or a quote is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvalen::cli {

// Why the text cannot be the decimal separator; nothing when it can. It must be exactly
// one character (one UTF-8 code point), not a digit, a blank or another control
// character, nor one of ; + - / e E ".
std::optional<std::string> separatorProblem(std::string_view separator);

} // namespace korvalen::cli
