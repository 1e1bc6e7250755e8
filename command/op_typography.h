// Row operations and values as a textbook prints them, and in Russian words. UTF-8,
// for the step view (these need characters beyond Windows-1251).
#pragma once

#include "command/steps.h"

#include <gmpxx.h>

#include <cstdint>
#include <string>

namespace korvalen {

// "₁₂" for 12.
std::string subscriptDigits(std::int64_t n);

// "−3/2" with the minus sign U+2212.
std::string textbookValue(const mpq_class& value);

// "R₂ ↔ R₃", "R₃ → R₃ − 3/2·R₁", "R₁ → 1/5·R₁" (rows from 1).
std::string textbookOp(const RowOp& op);

// "поменять местами строки 2 и 3", "к строке 3 прибавить строку 1, умноженную на −3/2",
// "строку 1 умножить на 1/5".
std::string opInWords(const RowOp& op);

} // namespace korvalen
