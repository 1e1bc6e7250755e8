// Cramer's rule for a square system A|b: D = det A, Di = det of A with column i
// replaced by b, and xi = Di / D when D != 0.
#pragma once

#include "command/reduction.h"
#include "engine/rasm.h"

#include <gmpxx.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace korvalen {

// n x (n + 1), n >= 1: the only shape Cramer's rule reads.
bool isCramerShape(rasm size);

struct CramerAnswer {
    // How the run ended: the values below are whole only when it finished (stopped, or
    // past the memory budget, it has what it found by then).
    RunEnd end = RunEnd::finished;
    mpq_class d;                   // det A
    std::vector<mpq_class> minors; // D1 ... Dn; empty when D = 0
    // x1 ... xn; empty when D = 0.
    std::vector<mpq_class> unknowns() const;
};

// Reads the grid as reduce() does (the same refusal) and finds the determinants by
// exact elimination, under the options' memory budget and stop flag. The grid must
// have Cramer's shape (std::invalid_argument else).
std::variant<Refusal, CramerAnswer> cramer(const GridTexts& grid, const ReduceOptions& options);

// "D = -2", "D1 = 4", ..., "x1 = D1/D = -2", ...; or "D = 0: правило Крамера неприменимо".
std::vector<std::string> cramerLines(const CramerAnswer& answer);

// The same in LaTeX: a header line, then displays of \Delta, \Delta_i and x_i.
std::vector<std::string> cramerLatex(const CramerAnswer& answer);

// korvalen-cli --cramer: the lines of cramerLines, or with `latex` those of cramerLatex,
// or nothing for a refusal; a run that ends early writes the lines of the determinants
// found by then (none in LaTeX). The grid must have Cramer's shape.
std::variant<Refusal, RunEnd> writeCramer(const GridTexts& grid, const ReduceOptions& options,
                                          const std::function<void(const std::string&)>& lines,
                                          bool latex);

// det of a square matrix of rationals by elimination with exchanges. `look`, when
// given, is called before each row's elimination and may end the work by throwing.
mpq_class eliminationDeterminant(std::vector<std::vector<mpq_class>> a,
                                 const std::function<void()>& look = {});

} // namespace korvalen
