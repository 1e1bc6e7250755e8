// The answers after a chain in LaTeX: a system's solution and analysis, the inverse
// and its check. Russian text stands in ordinary paragraphs between the displays (a
// long line of it can break there), numbers in math mode; the fragment that holds
// them needs the preamble of latexPreambleComments().
#pragma once

#include "command/exact_block.h"
#include "command/latex.h"
#include "command/solution.h"
#include "command/steps.h"
#include "command/system_analysis.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvalen {

// An empty line, then the rank line, the unknowns as today's solution gives them and
// the analysis, as paragraphs and displays; vectors as pmatrix columns.
std::vector<std::string> latexSystemLines(const SystemSolution& solution,
                                          const SystemAnalysis& analysis);

// latexSystemLines of an analysis made before, of the system of `size` whose last
// block's values are `last` (the solution reads their reduced form, whichever method
// made the chain).
std::vector<std::string> latexSystemLines(const SystemAnalysis& analysis, const ExactBlock& last,
                                          rasm size);

// latexSystemLines of the system whose run left these values (see systemLines).
std::vector<std::string> latexSystemLines(const ExactBlock& entered, const ExactBlock& last,
                                          rasm size, bool homogeneous);

// An empty line, then the inverse A^{-1} = (...) in the chain's brackets and its check,
// or "матрица вырождена". `entered` and `last` are the values of A|E as entered and
// reduced; throws std::logic_error (an internal error) when A*A^-1 is not E.
std::vector<std::string> latexInverseLines(const ExactBlock& entered, const ExactBlock& last,
                                           std::int32_t n, LatexBrackets brackets);

// The chain of the inverse's A|E: a bar after the n columns of A, and the Russian text
// of its answers after it.
LatexOptions inverseChainOptions(LatexOptions options, std::int32_t n);

// The LaTeX of the inverse's finished run of A|E from its blocks and the values of A|E
// as entered and reduced, each line ended by LF: what korvalen-cli --latex --inverse
// writes, the chain with the bar and then latexInverseLines in the chain's brackets.
std::string latexInverse(const std::vector<Step>& steps, const ExactBlock& entered,
                         const ExactBlock& last, std::int32_t n, const LatexOptions& options);

} // namespace korvalen
