// What the reduced augmented matrix A|b says about the system A x = b.
#pragma once

#include "command/exact_block.h"
#include "command/result_summary.h"
#include "command/steps.h"

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvalen {

struct SystemSolution {
    enum class Kind {
        inconsistent, // a row 0 ... 0 | b with b != 0
        unique,       // every unknown is a pivot
        infinite,     // at least one free unknown
        noUnknowns,   // a single column, all zero: 0 = 0 and nothing to find
    };
    // One unknown: free, or constant + sum of coefficient * free unknown.
    struct Unknown {
        bool isFree = false;
        mpq_class constant;
        std::vector<std::pair<std::int32_t, mpq_class>> terms; // (free unknown, coefficient)
    };

    Kind kind = Kind::noUnknowns;
    RankProfile profile;           // of the whole matrix A|b
    std::vector<Unknown> unknowns; // x1 ... xn; empty when inconsistent
};

// `last` holds the values of the final block of the reduction of a matrix of `size`
// (the block may print less: rows and columns beyond it are zero). The last column is b.
SystemSolution solveSystem(const ExactBlock& last, rasm size);

// plain: only characters the saved file's code page holds ("x1 = 2 - 3/2*x3");
// textbook: subscripts, a true minus and a middle dot ("x₁ = 2 − 3/2·x₃").
enum class Notation { plain, textbook };

// The rank line, then "система несовместна", one line per unknown ("x1 = 3/2",
// "x3 — свободная переменная"), or "неизвестных нет".
std::vector<std::string> solutionLines(const SystemSolution& solution, Notation notation);

} // namespace korvalen
