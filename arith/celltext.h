// The text a user types into a grid cell, and the text shown for a value.
//
// A cell text is a numerator side, optionally followed by "/" and a denominator
// side (split at the first "/"); an empty text is 0. Each side is a decimal number:
// optional leading blanks, an optional sign, digits with at most one decimal
// separator (a lone separator reads as 0), an optional exponent, optional trailing
// blanks. The decimal separator is passed in, never read from a global.
#pragma once

#include "arith/compl.h"
#include "arith/drob.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen {

// One side of a cell text, read exactly: its value is
// (negative ? -1 : 1) * digits * 10^-scale, with digits free of leading and
// trailing zeros ("" for the value 0, whose scale is then 0).
struct DecimalText {
    bool negative = false;
    std::string digits;
    std::int64_t scale = 0;
    std::int64_t exponent = 0; // as written after E (saturated far beyond any bound)
};

// How large an entered number may be. The classic bound keeps every product of two
// entered numerators within 32 bits; the arithmetic is exact at any size, so the user
// may lift it.
enum class NumberBound {
    classic,   // each side: at most 9 places, scaled within -2147483648 ... 46340
    unbounded, // each side: any integer or decimal, at most 9 places, a nonzero one written
               // with an exponent within ±1000
};

// The largest exponent an unbounded side may be written with.
inline constexpr std::int64_t maxUnboundedExponent = 1000;

// Reads one side; EConvertError when it is not a decimal number.
DecimalText readDecimal(std::string_view side, std::string_view separator);

// The side as a fraction n / 10^k, not reduced. The system's bounds: k at most 9
// and n within -2147483648 ... 46340, else "ovfl" (the failure of setChisl).
template <class Int> basic_drob<Int> fromDecimal(const DecimalText& side);

// The value a cell text spells, numerator side over denominator side, in the form a
// cell stores it. Fails at the first check that does not pass: an empty numerator
// side (EAbort), a numerator side that is not a number (EConvertError), its bounds
// ("ovfl"), then the same for the denominator side, then a denominator side whose
// value is 0 (EConvertError).
// With NumberBound::unbounded the bounds are those of the unbounded kind; every other
// check and its order stay.
compl parseCellText(std::string_view text, std::string_view separator,
                    NumberBound bound = NumberBound::classic);

} // namespace korvalen
