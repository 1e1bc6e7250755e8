// A system A X = B analysed as a course on linear algebra writes it up: the
// Kronecker-Capelli verdict from rang A and rang (A|B), the basic and the free unknowns,
// a particular solution X0, the fundamental system of solutions (ФСР) of A X = 0 and
// the general solution X = X0 + c1*Ф1 + ... + ck*Фk, checked by substituting back into
// the system as entered.
#pragma once

#include "command/exact_block.h"
#include "command/result_summary.h"
#include "command/solution.h"
#include "engine/rasm.h"

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvalen {

class SystemAnalysis {
public:
    enum class Verdict {
        inconsistent, // rang A < rang (A|B)
        unique,       // consistent, no free unknown
        infinite,     // consistent, at least one free unknown
    };

    // `entered` and `last` are the values of the first and the last block of the
    // reduction of the matrix of `size` (blocks may be smaller: beyond them every value
    // is 0). Without `homogeneous` the last column is B; with it the whole matrix is A
    // and B = 0. Throws std::logic_error with an internal-error message when the answer
    // does not satisfy the system: that is a defect, never an answer to show.
    static SystemAnalysis of(const ExactBlock& entered, const ExactBlock& last, rasm size,
                             bool homogeneous);

    bool homogeneous() const { return homogeneous_; }
    std::int32_t unknowns() const { return unknowns_; }
    const RankProfile& rankA() const { return rankA_; }
    const RankProfile& rankAB() const { return rankAB_; }
    Verdict verdict() const { return verdict_; }
    // 0-based unknowns, in order; empty when inconsistent.
    const std::vector<std::int32_t>& basicUnknowns() const { return basic_; }
    const std::vector<std::int32_t>& freeUnknowns() const { return free_; }
    // X0 (the free unknowns 0); empty when inconsistent.
    const std::vector<mpq_class>& particular() const { return particular_; }
    // Ф1 ... Фk, one per free unknown in order: that unknown 1, the other free ones 0.
    const std::vector<std::vector<mpq_class>>& fundamental() const { return fundamental_; }

private:
    SystemAnalysis() = default;

    bool homogeneous_ = false;
    std::int32_t unknowns_ = 0;
    RankProfile rankA_, rankAB_;
    Verdict verdict_ = Verdict::inconsistent;
    std::vector<std::int32_t> basic_, free_;
    std::vector<mpq_class> particular_;
    std::vector<std::vector<mpq_class>> fundamental_;
};

// "(2; 3; 0)"; in the textbook's notation with a true minus.
std::string vectorText(const std::vector<mpq_class>& values, Notation notation = Notation::plain);

// How the lines give X0 and the ФСР: each vector on its line, "X0 = (2; 3; 0)",
// "Ф1 = (-3/2; 0; 1)"; or by name alone, "частное решение: X₀", "ФСР: Ф₁, Ф₂", for a
// view that draws the vectors as columns of a table beside the lines.
enum class VectorLayout { inLine, named };

// The lines after today's solution lines: an empty line, "ранг A = 2, ранг (A|B) = 2",
// the verdict, the unknowns, X0, the ФСР, the general solution and the check. Plain:
// in the characters of the saved file's code page; textbook: subscripts, "·", "−" for
// the step view.
std::vector<std::string> analysisLines(const SystemAnalysis& analysis,
                                       Notation notation = Notation::plain,
                                       VectorLayout layout = VectorLayout::inLine);

// All that follows the report of a system: an empty line, the solution lines of
// solutionLines (with `homogeneous`, those of A|0), then analysisLines. Computed whole
// before anything is written, so a failed check (std::logic_error) writes nothing.
std::vector<std::string> systemLines(const ExactBlock& entered, const ExactBlock& last, rasm size,
                                     bool homogeneous, Notation notation = Notation::plain);
// The same from an analysis made once (for both notations) of the system of `size`
// whose last block's values are `last`.
std::vector<std::string> systemLines(const SystemAnalysis& analysis, const ExactBlock& last,
                                     rasm size, Notation notation,
                                     VectorLayout layout = VectorLayout::inLine);

// The name of the i-th vector of the ФСР (0-based): "Ф1", or "Ф₁" in the textbook's
// notation; X0's is "X0" or "X₀".
std::string fundamentalVectorName(std::size_t i, Notation notation);
std::string particularVectorName(Notation notation);

} // namespace korvalen
