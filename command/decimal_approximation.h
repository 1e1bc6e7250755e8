// Exact values as decimal numbers a spreadsheet reads as numbers: the value rounded to
// a number of significant digits (half away from zero), trailing zeros dropped, with
// the user's decimal separator. The rounding is exact: a rational is never first turned
// into a binary double, whose own rounding could shift the last digit.
#pragma once

#include "command/exact_block.h"

#include <gmpxx.h>

#include <string>
#include <string_view>

namespace korvalen {

// As many significant digits as a spreadsheet's double keeps.
inline constexpr int spreadsheetDigits = 15;

// "6,66666666666667", "-0,5", "120", "1,5E+20", "2,5E-7": positional while the
// value's decimal exponent is from -5 to digits - 1, else as mantissa and exponent.
std::string decimalApproximation(const mpq_class& value, std::string_view separator,
                                 int digits = spreadsheetDigits);

// The block's values row by row, tab between cells, "\n" after every row.
std::string decimalApproximationTable(const ExactBlock& block, std::string_view separator,
                                      int digits = spreadsheetDigits);

} // namespace korvalen
