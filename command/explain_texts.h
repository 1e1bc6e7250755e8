// The words of what a reduction means: rank, solution, determinant, inverse. UTF-8;
// the ones that reach the pane and the saved file stay inside Windows-1251.
#pragma once

namespace korvalen::explain {

inline constexpr const char* rank = "ранг ";
inline constexpr const char* pivotColumns = "; базисные столбцы ";
inline constexpr const char* noPivotColumns = "; базисных столбцов нет";
inline constexpr const char* determinant = "; det = ";
inline constexpr const char* inconsistent = "система несовместна";
inline constexpr const char* freeVariable = " — свободная переменная";
inline constexpr const char* noUnknowns = "неизвестных нет";
inline constexpr const char* inverseHeading = "обратная матрица:";
inline constexpr const char* singular = "матрица вырождена";
inline constexpr const char* notSquare = "матрица не квадратная";

} // namespace korvalen::explain
