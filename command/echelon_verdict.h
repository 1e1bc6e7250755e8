// Where a matrix stands on the way to its reduced row echelon form, as a teacher
// judges a student's work: not yet in row echelon form, in row echelon form (with its
// rank), or in reduced row echelon form; and the lines that say so.
#pragma once

#include "engine/matrix.h"

#include <cstdint>
#include <string>

namespace korvalen {

enum class Standing {
    notEchelon, // some row's leading entry is not right of the one above, or a zero row
                // stands above a nonzero one
    echelon,    // row echelon form, not reduced
    reduced,    // reduced row echelon form: every leading entry 1 and alone in its column
};

struct EchelonVerdict {
    Standing standing = Standing::notEchelon;
    std::int32_t rank = 0; // the nonzero rows; meaningful in echelon form

    friend bool operator==(const EchelonVerdict&, const EchelonVerdict&) = default;
};

EchelonVerdict echelonVerdict(const matrix& m);

// The reduced row echelon form of m as the program's own passes leave it.
matrix reducedForm(const matrix& m);

// Value by value, wherever the sign is written (1/-2 equals -1/2); the sizes must agree.
bool sameValues(const matrix& a, const matrix& b);

// The verdict line of korvalen-cli --apply: "итог: ступенчатый вид, ранг 2",
// "итог: главный ступенчатый вид; совпадает с ответом", "итог: матрица ещё не в
// ступенчатом виде". `matchesAnswer` tells whether a reduced form is the starting
// matrix's (it always is when every operation was elementary).
std::string verdictLine(const EchelonVerdict& verdict, bool matchesAnswer);

} // namespace korvalen
