// What the status bar says when a reduction has ended: "Готово: 41 шаг, 0,38 с".
#pragma once

#include <QString>
#include <cstdint>

namespace korvalen::ui {

// The word for "step" after the number n, in the Russian plural form that n takes.
QString stepsWord(std::int64_t n);

// The report's block count and the time the reduction took, seconds with two decimals
// after a comma.
QString doneMessage(std::int64_t blocks, std::int64_t elapsedMs);

} // namespace korvalen::ui
