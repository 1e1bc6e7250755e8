// Whole-number conversions between 32-bit integers and their decimal text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen {

// Optional leading blanks, an optional sign, decimal digits, nothing else, within
// the 32-bit range; EConvertError otherwise.
std::int32_t StrToInt(std::string_view text);

// "-" for negative numbers, then the digits, without leading zeros or grouping.
std::string IntToStr(std::int32_t value);

} // namespace korvalen
