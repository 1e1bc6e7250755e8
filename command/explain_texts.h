// The words of what a reduction means: rank, solution, determinant, inverse. UTF-8;
// the ones that reach the pane and the saved file stay inside Windows-1251.
#pragma once

namespace korvalen::explain {

// Pieces meant for joining carry their own blanks and separators: inverseSummary adds nothing
// between this, the number, determinant and the value, so rank 3 with determinant 5 reads "ранг 3;
// det = 5". Trimming an edge here changes the shown line.
inline constexpr const char* rank = "ранг ";
inline constexpr const char* pivotColumns = "; базисные столбцы ";
inline constexpr const char* noPivotColumns = "; базисных столбцов нет";
inline constexpr const char* determinant = "; det = ";
inline constexpr const char* inconsistent = "система несовместна";
inline constexpr const char* freeVariable = " — свободная переменная";
inline constexpr const char* noUnknowns = "неизвестных нет";
inline constexpr const char* inverseHeading = "обратная матрица:";
inline constexpr const char* singular = "матрица вырождена";
// withIdentity throws this as the exception's message; it is not a line of the result.
inline constexpr const char* notSquare = "матрица не квадратная";

// The analysis of a system A X = B.
inline constexpr const char* rankOfA = "ранг A = ";
inline constexpr const char* rankOfAB = ", ранг (A|B) = ";
// Appending B's columns can never lower the rank, so the two ranks are either equal or ordered
// this way.
inline constexpr const char* verdictInconsistent = "система несовместна: ранг A < ранг (A|B)";
inline constexpr const char* verdictUnique = "система совместна и определённая";
inline constexpr const char* verdictInfinite =
    "система совместна и неопределённая, свободных неизвестных: ";
inline constexpr const char* basicUnknowns = "базисные неизвестные: ";
inline constexpr const char* freeUnknowns = "; свободные: ";
inline constexpr const char* none = "нет";
inline constexpr const char* particularSolution = "частное решение: X0 = ";
inline constexpr const char* fundamentalSystem = "ФСР:";
inline constexpr const char* noFundamentalSystem = "ФСР: нет";
inline constexpr const char* onlyZeroSolution = "только нулевое решение";
inline constexpr const char* generalSolution = "общее решение: X = ";
inline constexpr const char* checkPrefix = "проверка: ";
inline constexpr const char* checkPassed = " — верно";
// A finished line, unlike checkPrefix and checkPassed, which leave room for text between them.
// inverseCheckLines returns it only once each entry of the product has matched.
inline constexpr const char* inverseCheck = "проверка: A*A^-1 = E — верно";

} // namespace korvalen::explain
