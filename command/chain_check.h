// Checking a worked chain of matrices step by step, exactly: each step A -> B is right
// when the operations written before B turn A into B, or, with none written, when B is
// row-equivalent to A (the same reduced row echelon form); a wrong step names its first
// wrong cells with their right values. The checker holds only the matrix before, its
// reduced form and the first matrix's reduced form, so a chain streams through it.
#pragma once

#include "command/chain_text.h"
#include "command/steps.h"

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {

// A cell of B that a step got wrong, rows and columns from 1.
struct WrongCell {
    std::int32_t row = 0;
    std::int32_t col = 0;
    mpq_class expected;
    std::string found; // the text as written

    friend bool operator==(const WrongCell&, const WrongCell&) = default;
};

struct StepVerdict {
    std::int32_t step = 1; // from 1: step k leads from matrix k to matrix k + 1
    bool right = false;
    // The verdict's line: "шаг 1: верно (R2 - 3R1)",
    // "шаг 3: неверно: строка 2, столбец 4: должно быть -7/2, а не -5/2",
    // "шаг 4: неверно: матрица не эквивалентна предыдущей; ...". CP1251-encodable.
    std::string line;
    // The operations that were checked or recovered (empty when none fits).
    std::vector<RowOp> ops;
    // Every wrong cell against the written or the nearest step, in row order.
    std::vector<WrongCell> cells;
};

struct FinalVerdict {
    // "итог: главный ступенчатый вид; ответ верен", "итог: ступенчатый вид, ранг 2",
    // "итог: решение не закончено", with what else holds.
    std::string line;
    bool reduced = false;    // the last matrix is in reduced row echelon form
    bool echelon = false;    // ... in row echelon form
    bool equivalent = false; // its reduced form is the first matrix's
    std::int32_t rank = 0;   // the last matrix's rank
};

// One recovered or checked operation as a verdict quotes it: "R2 - 3R1", "R3 + 3/2 R1",
// "R1 <-> R2", "R1 * 1/5", "R2 * (-1)" (rows from 1).
std::string verdictOperation(const RowOp& op);

class ChainChecker {
public:
    // Feeds the next matrix of one chain, in order; each after the first gives the
    // verdict of the step that leads to it.
    std::optional<StepVerdict> add(const ChainMatrix& matrix);

    // The verdict on the last matrix; needs at least two matrices.
    FinalVerdict finish();

    std::int32_t matrices() const { return matrices_; }

    // Called now and then during the long work of a step (each row of a reduced form's
    // elimination); it may end the work by throwing, out of add() or finish().
    void setLook(std::function<void()> look) { look_ = std::move(look); }
    // The steps found wrong so far, from 1.
    const std::vector<std::int32_t>& wrongSteps() const { return wrong_; }

    // An exact matrix, row by row.
    struct Exact {
        std::int32_t rows = 0;
        std::int32_t cols = 0;
        std::vector<mpq_class> v;
        mpq_class& at(std::int32_t r, std::int32_t c) {
            return v[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                     static_cast<std::size_t>(c)];
        }
        const mpq_class& at(std::int32_t r, std::int32_t c) const {
            return v[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                     static_cast<std::size_t>(c)];
        }
    };

private:
    StepVerdict checkStep(const ChainMatrix& b);
    const Exact& previousReduced();

    std::int32_t matrices_ = 0;
    Exact previous_;
    std::optional<Exact> previousReduced_; // nonzero rows of the reduced form
    std::optional<Exact> firstReduced_;
    std::vector<std::int32_t> wrong_;
    std::function<void()> look_;
};

// The nonzero rows of the reduced row echelon form, exactly. `look`, when given, is
// called before each row's elimination and may end the work by throwing.
ChainChecker::Exact reducedRows(ChainChecker::Exact m, const std::function<void()>& look = {});

} // namespace korvalen
