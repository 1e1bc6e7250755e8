// The variants as korvalen-cli writes them: the matrices as text, and the answer key in
// the forms that --solve, --inverse and --det write after their reports.
#pragma once

#include "command/variant_generator.h"

#include <string>
#include <vector>

namespace korvalen {

// Each variant's matrix, one row a line, cells separated by tabs, an empty line between
// two variants: text that korvalen-cli and the window read back.
std::vector<std::string> variantMatrixLines(const GeneratedVariants& generated);

// The problems as plain text for a printed page: "Вариант N", then the system as
// equations ("2*x1 - x2 + 3*x3 = 5") or the matrix's rows as the report writes them, an
// empty line between variants.
std::vector<std::string> problemLines(const GeneratedVariants& generated);

// One answer per kind, each from the variant's own reduction.
// A system: the rank line and the solution, as --solve writes them.
std::vector<std::string> systemAnswerLines(const Variant& variant);
// A matrix to reduce: the rank line, then its reduced row echelon form as the report
// writes rows.
std::vector<std::string> rankAnswerLines(const Variant& variant);
// "обратная матрица:" and the inverse's rows, as --inverse writes them.
std::vector<std::string> inverseAnswerLines(const Variant& variant);
// "det A = 5", the last line --det writes (the variant's steps are the determinant's).
std::vector<std::string> determinantAnswerLines(const Variant& variant);

std::vector<std::string> answerLines(VariantKind kind, const Variant& variant);

// For each variant a line "вариант N:" and its answer, an empty line between variants.
// With fullSolution, the variant's whole solution instead of its answer: the report with
// its operations and then the answer, as korvalen-cli writes them for that variant with
// --explain (command/variant_solution.h).
std::vector<std::string> answerKeyLines(const GeneratedVariants& generated,
                                        bool fullSolution = false);

} // namespace korvalen
