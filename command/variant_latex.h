// The variants as a LaTeX document for printing: the problems ("Вариант 1", ..., a system
// written as equations, a matrix in brackets) or the answer key. The document needs
// amsmath and the Cyrillic fonts (T2A, babel's russian).
#pragma once

#include "command/exact_block.h"
#include "command/latex.h"
#include "command/variant_generator.h"

#include <string>
#include <vector>

namespace korvalen {

// The system A x = b of a grid whose last column is b, as the lines of an alignedat
// environment of n column pairs: "2x_{1} &{}-{}& x_{2} && &= 5 \\" (a zero coefficient
// leaves its columns empty, a coefficient 1 is not written). The coefficients are the
// values of the matrix as entered, `entered` (its first block: 0 beyond it).
std::vector<std::string> latexEquations(const GridTexts& system, const ExactBlock& entered);

// The whole document, line by line without line ends.
std::vector<std::string> latexProblems(const GeneratedVariants& generated,
                                       LatexBrackets brackets = LatexBrackets::bmatrix);
// With fullSolution, each variant's answer is followed by its whole chain with the
// operations on the arrows and its answer, korvalen-cli's fragment for that variant
// (command/variant_solution.h).
std::vector<std::string> latexAnswerKey(const GeneratedVariants& generated,
                                        LatexBrackets brackets = LatexBrackets::bmatrix,
                                        bool fullSolution = false);

} // namespace korvalen
