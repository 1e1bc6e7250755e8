// The words the course's methods write: the back substitution, the determinant's
// bookkeeping and Cramer's rule. UTF-8; what reaches the pane and the saved file stays
// inside Windows-1251 (no subscripts, no Greek letters: "D1", "det A1").
#pragma once

namespace korvalen::methodText {

inline constexpr const char* backSubstitution = "обратный ход:";
inline constexpr const char* cramerNotApplicable = "D = 0: правило Крамера неприменимо";
// Refusals, on the terminal's standard error.
inline constexpr const char* notCramerShape = "нужна матрица n × (n+1)";

} // namespace korvalen::methodText
