/*
 * Judges a worked chain of matrices one step at a time and words each verdict. add() passes every
 * matrix after the first to checkStep(), which replays the written operations or, when there are
 * none, looks for a simple step that fits and then compares reduced forms; the nearest step and
 * the rows outside the row space are sought only to explain a failure. Arithmetic is exact
 * throughout, so plain equality decides. Each step leaves its matrix as the one before the next,
 * with its reduced form if that was computed, so matrices must come in order and finish() after at
 * least two of them.
 */
#include "command/chain_check.h"

#include "command/cp1251.h"
#include "command/operations.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace korvalen {

namespace {

using Exact = ChainChecker::Exact;

Exact exactOf(const ChainMatrix& m) {
    Exact e;
    e.rows = m.rows;
    e.cols = m.cols;
    e.v = m.values;
    return e;
}

// A row with no columns counts as zero.
bool zeroRow(const Exact& m, std::int32_t r) {
    for (std::int32_t c = 0; c < m.cols; ++c)
        if (sgn(m.at(r, c)) != 0)
            return false;
    return true;
}

// The column of the row's first nonzero entry, or -1.
std::int32_t lead(const Exact& m, std::int32_t r) {
    for (std::int32_t c = 0; c < m.cols; ++c)
        if (sgn(m.at(r, c)) != 0)
            return c;
    return -1;
}

// Compares over the columns of a, so both matrices must have the same number of columns.
bool sameRow(const Exact& a, std::int32_t i, const Exact& b, std::int32_t j) {
    for (std::int32_t c = 0; c < a.cols; ++c)
        if (a.at(i, c) != b.at(j, c))
            return false;
    return true;
}

bool sameMatrix(const Exact& a, const Exact& b) {
    return a.rows == b.rows && a.cols == b.cols && a.v == b.v;
}

void swapRows(Exact& m, std::int32_t i, std::int32_t j) {
    for (std::int32_t c = 0; c < m.cols; ++c)
        std::swap(m.at(i, c), m.at(j, c));
}

// Changes m in place, so a list of operations must be applied in its written order. The other row
// is checked for a scale as well, which is why scaleOp() sets it to the scaled row.
void apply(Exact& m, const RowOp& op) {
    if (op.row < 0 || op.row >= m.rows || op.other < 0 || op.other >= m.rows)
        throw std::logic_error("a row operation beyond the matrix");
    switch (op.kind) {
    case RowOp::Kind::exchange:
        swapRows(m, op.row, op.other);
        return;
    case RowOp::Kind::addMultiple:
    case RowOp::Kind::scale:
        break;
    }
    // GMP's operations expect lowest terms; a factor read elsewhere may not be in them.
    mpq_class factor = op.factor;
    factor.canonicalize();
    if (op.kind == RowOp::Kind::scale) {
        for (std::int32_t c = 0; c < m.cols; ++c)
            m.at(op.row, c) *= factor;
        return;
    }
    // A zero cell in the other row adds nothing, so its rational arithmetic is skipped.
    for (std::int32_t c = 0; c < m.cols; ++c)
        if (sgn(m.at(op.other, c)) != 0)
            m.at(op.row, c) += factor * m.at(op.other, c);
}

// The matrix without its zero rows.
Exact withoutZeroRows(const Exact& m) {
    Exact out;
    out.cols = m.cols;
    for (std::int32_t r = 0; r < m.rows; ++r)
        if (!zeroRow(m, r)) {
            for (std::int32_t c = 0; c < m.cols; ++c)
                out.v.push_back(m.at(r, c));
            ++out.rows;
        }
    return out;
}

// The rows of `from` (from 1) that were dropped to give `to`, when every one of them is
// a zero row and the others are kept in order; nothing otherwise.
std::optional<std::vector<std::int32_t>> droppedZeroRows(const Exact& from, const Exact& to) {
    // At least one row must have gone: equal row counts give nothing here, even for equal
    // matrices.
    if (from.cols != to.cols || to.rows >= from.rows)
        return std::nullopt;
    std::vector<std::int32_t> dropped;
    std::int32_t j = 0;
    // Walks both matrices together, j being the next row of `to` still to be matched. With rows x,
    // 0, 0, y against x, 0, y, the first zero row is matched, the second is dropped as row 3, and
    // y then matches y. A nonzero row that finds no match ends the search.
    for (std::int32_t i = 0; i < from.rows; ++i) {
        if (j < to.rows && sameRow(from, i, to, j)) {
            ++j;
            continue;
        }
        if (!zeroRow(from, i))
            return std::nullopt;
        dropped.push_back(i + 1);
    }
    // Rows of `to` left unmatched mean it holds something that `from` does not have in that order.
    if (j != to.rows)
        return std::nullopt;
    return dropped;
}

std::string joinNumbers(const std::vector<std::int32_t>& numbers) {
    std::string out;
    for (std::int32_t n : numbers) {
        if (!out.empty())
            out += ", ";
        out += std::to_string(n);
    }
    return out;
}

// At most ten numbers, then how many more.
std::string someNumbers(const std::vector<std::int32_t>& numbers) {
    constexpr std::size_t shown = 10;
    // Twelve numbers give the first ten and " и ещё 2"; exactly ten are listed in full.
    if (numbers.size() <= shown)
        return joinNumbers(numbers);
    return joinNumbers(std::vector<std::int32_t>(numbers.begin(), numbers.begin() + shown)) +
           " и ещё " + std::to_string(numbers.size() - shown);
}

std::string droppedText(const std::vector<std::int32_t>& rows) {
    return rows.size() == 1 ? "вычеркнута нулевая строка " + joinNumbers(rows)
                            : "вычеркнуты нулевые строки " + joinNumbers(rows);
}

// Works on a copy in lowest terms, so 4/2 is quoted as 2 and the caller's value stays as it was.
std::string valueText(const mpq_class& q) {
    mpq_class v = q;
    v.canonicalize();
    return v.get_str();
}

std::string opsText(const std::vector<RowOp>& ops) {
    std::string out;
    for (const RowOp& op : ops) {
        if (!out.empty())
            out += ", ";
        out += verdictOperation(op);
    }
    return out;
}

// The operations as the student wrote them where the code page has every character,
// else as --explain writes them.
std::string writtenOps(const ChainMatrix& b) {
    std::string out;
    for (const std::string& text : b.opTexts) {
        // One text that cannot be encoded discards those already joined and rewrites the whole
        // list from the parsed operations, so a verdict never mixes the two notations.
        if (!utf8ToCp1251(text)) {
            out.clear();
            for (const RowOp& op : b.ops) {
                if (!out.empty())
                    out += ", ";
                out += explainLine(op).substr(2); // without the "> "
            }
            return out;
        }
        if (!out.empty())
            out += ", ";
        out += text;
    }
    return out;
}

// Every cell where `found` differs from `expected` (same shape), in row order.
std::vector<WrongCell> differences(const Exact& expected, const ChainMatrix& found) {
    std::vector<WrongCell> cells;
    for (std::int32_t r = 0; r < expected.rows; ++r)
        for (std::int32_t c = 0; c < expected.cols; ++c)
            if (expected.at(r, c) != found.value(r, c))
                cells.push_back({r + 1, c + 1, expected.at(r, c), found.text(r, c)});
    return cells;
}

// The expected value is shown in lowest terms, the found one exactly as it was written.
std::string cellText(const WrongCell& cell) {
    return "строка " + std::to_string(cell.row) + ", столбец " + std::to_string(cell.col) +
           ": должно быть " + valueText(cell.expected) + ", а не " + cell.found;
}

// The wrong cells as one verdict names them: the first few, then how many more.
std::string cellsText(const std::vector<WrongCell>& cells) {
    constexpr std::size_t shown = 5;
    std::string out;
    // Seven wrong cells give five descriptions and then "; и ещё 2".
    for (std::size_t i = 0; i < cells.size() && i < shown; ++i) {
        if (i > 0)
            out += "; ";
        out += cellText(cells[i]);
    }
    if (cells.size() > shown)
        out += "; и ещё " + std::to_string(cells.size() - shown);
    return out;
}

RowOp addOp(std::int32_t row, std::int32_t other, const mpq_class& factor) {
    RowOp op;
    op.kind = RowOp::Kind::addMultiple;
    op.row = row;
    op.other = other;
    op.factor = factor;
    op.factorText = valueText(factor);
    return op;
}

RowOp scaleOp(std::int32_t row, const mpq_class& factor) {
    RowOp op;
    op.kind = RowOp::Kind::scale;
    op.row = row;
    op.other = row;
    op.factor = factor;
    op.factorText = valueText(factor);
    return op;
}

RowOp exchangeOp(std::int32_t row, std::int32_t other) {
    RowOp op;
    op.kind = RowOp::Kind::exchange;
    op.row = row;
    op.other = other;
    return op;
}

// One elementary operation, or one pivot's clearing, or a scaling of rows, that turns A
// into B exactly (same shape, at least one row changed); nothing when none does.
std::optional<std::vector<RowOp>> recognise(const Exact& a, const Exact& b,
                                            const std::vector<std::int32_t>& changed) {
    // The exchange is tried first, as the same two rows might also fit a scaling: (1, 0) and (2,
    // 0) changing places could be read as R1 * 2 and R2 * 1/2.
    if (changed.size() == 2 && sameRow(a, changed[0], b, changed[1]) &&
        sameRow(a, changed[1], b, changed[0]))
        return std::vector<RowOp>{exchangeOp(changed[0], changed[1])};

    // Scalings: every changed row a nonzero multiple of itself.
    {
        std::vector<RowOp> ops;
        for (std::int32_t i : changed) {
            // The factor is read at the row's first nonzero cell, where the division is defined.
            // From (2, 4) to (1, 2) it is 1/2, and 4 * 1/2 = 2 confirms the rest. A zero row
            // cannot be scaled into a different one, and a factor of zero is not a row operation,
            // so both end the attempt.
            const std::int32_t c = lead(a, i);
            if (c < 0)
                break;
            const mpq_class k = b.at(i, c) / a.at(i, c);
            if (sgn(k) == 0)
                break;
            bool fits = true;
            for (std::int32_t j = c; j < a.cols && fits; ++j)
                fits = b.at(i, j) == k * a.at(i, j);
            for (std::int32_t j = 0; j < c && fits; ++j)
                fits = sgn(b.at(i, j)) == 0;
            if (!fits)
                break;
            ops.push_back(scaleOp(i, k));
        }
        // Any break above leaves fewer operations than changed rows, so a partial scaling is never
        // returned.
        if (ops.size() == changed.size())
            return ops;
    }

    // A pivot's clearing: each changed row plus a multiple of one unchanged row p, the
    // multiple read from p's leading column. A p that clears that column is preferred.
    std::optional<std::vector<RowOp>> found;
    std::vector<bool> isChanged(static_cast<std::size_t>(a.rows), false);
    for (std::int32_t i : changed)
        isChanged[static_cast<std::size_t>(i)] = true;
    // The pivot row must be one that did not change, because the multiples are of the row as it
    // stands in both matrices. That also lets the recovered operations be applied one after
    // another with the same result.
    for (std::int32_t p = 0; p < a.rows; ++p) {
        if (isChanged[static_cast<std::size_t>(p)])
            continue;
        const std::int32_t c = lead(a, p);
        if (c < 0)
            continue;
        std::vector<RowOp> ops;
        bool clears = true;
        for (std::int32_t i : changed) {
            // With p = (1, 2) and a row going from (3, 4) to (0, -2), the multiple is (0 - 3) / 1
            // = -3, and 4 - 3 * 2 = -2 agrees in the other column. The changed row now has zero in
            // p's column, so p clears it and is returned at once.
            const mpq_class k = (b.at(i, c) - a.at(i, c)) / a.at(p, c);
            bool fits = sgn(k) != 0;
            for (std::int32_t j = 0; j < a.cols && fits; ++j)
                fits = b.at(i, j) == a.at(i, j) + k * a.at(p, j);
            if (!fits)
                break;
            clears = clears && sgn(b.at(i, c)) == 0;
            ops.push_back(addOp(i, p, k));
        }
        if (ops.size() != changed.size())
            continue;
        if (clears)
            return ops;
        // The first pivot row that fits without clearing is kept as a fallback while later rows
        // may still give a clearing.
        if (!found)
            found = std::move(ops);
    }
    return found;
}

// The step of a recognised kind nearest to B, for a B that is not equivalent to A: its
// operations and the expected matrix.
struct Nearest {
    std::vector<RowOp> ops;
    Exact expected;
    std::size_t wrong = 0;
};

// Counts the cells where row i of B differs from row ai of A plus k times row p. With k = 0 it
// counts the changes to a plain copy of the row.
std::size_t rowMisses(const Exact& b, std::int32_t i, const Exact& a, std::int32_t ai,
                      const Exact& pivotRows, std::int32_t p, const mpq_class& k) {
    std::size_t misses = 0;
    for (std::int32_t j = 0; j < a.cols; ++j)
        if (b.at(i, j) != a.at(ai, j) + k * pivotRows.at(p, j))
            ++misses;
    return misses;
}

// Tries clearings, scalings and an exchange, and keeps the one that leaves the fewest cells of B
// unexplained. For A with rows (1, 2, 3) and (2, 5, 8) and B with second row (0, 1, 3), R2 - 2R1
// expects (0, 1, 2), so only column 3 is wrong. The result is a guess used to word a verdict
// already known to be wrong, never to accept a step.
Nearest nearestStep(const Exact& a, const Exact& b, const std::vector<std::int32_t>& changed) {
    Nearest best;
    // The largest value of the type, so the first candidate with a real count wins.
    best.wrong = static_cast<std::size_t>(-1);
    // Fewer wrong cells first; then a step that does something over rows copied as they
    // were; then a pivot row whose column the step clears.
    std::tuple<std::size_t, bool, bool> bestRank{best.wrong, true, true};
    // Ranks compare in order and the smaller wins, false coming before true. A tie keeps the
    // earlier candidate, so clearings win over scalings and scalings over an exchange. Calling
    // this records the new rank, so a caller that gets true must also store its step in best.
    auto better = [&](std::size_t wrong, bool noOps, bool preferred) {
        const std::tuple<std::size_t, bool, bool> rank{wrong, noOps, !preferred};
        if (rank >= bestRank)
            return false;
        bestRank = rank;
        return true;
    };
    const mpq_class zeroQ = 0;

    // A pivot's clearing with pivot row p (kept as it was): each other row's multiple
    // read from p's leading column of B, or the one that clears that column, whichever
    // leaves fewer wrong cells in the row.
    for (std::int32_t p = 0; p < a.rows; ++p) {
        const std::int32_t c = lead(a, p);
        if (c < 0)
            continue;
        // Row p should have stayed as it was, so each of its changed cells is already a miss. When
        // those alone exceed the best count, this pivot row is given up before the other rows are
        // measured.
        std::size_t wrong = rowMisses(b, p, a, p, a, p, zeroQ);
        if (wrong > std::get<0>(bestRank))
            continue;
        std::vector<mpq_class> multiples(static_cast<std::size_t>(a.rows));
        bool preferred = wrong == 0;
        bool noOps = true;
        // The loop may stop with some multiples unset, but only once the count is above the best
        // one, and then better() refuses the candidate and they are not used.
        for (std::int32_t i = 0; i < a.rows && wrong <= std::get<0>(bestRank); ++i) {
            if (i == p)
                continue;
            // The two multiples differ when the slip is in p's own column. With p = (1, 2, 3) and
            // (2, 5, 8) written as (1, 1, 2), the read multiple -1 expects (1, 3, 5) and misses
            // two cells, while the clearing one, -2, expects (0, 1, 2) and misses one.
            const mpq_class read = (b.at(i, c) - a.at(i, c)) / a.at(p, c);
            const mpq_class clearing = -a.at(i, c) / a.at(p, c);
            const std::size_t byRead = rowMisses(b, i, a, i, a, p, read);
            const std::size_t byClearing = rowMisses(b, i, a, i, a, p, clearing);
            mpq_class& k = multiples[static_cast<std::size_t>(i)];
            k = byRead <= byClearing ? read : clearing;
            wrong += std::min(byRead, byClearing);
            noOps = noOps && sgn(k) == 0;
            // A row that took a multiple of p but still has a nonzero cell in p's column shows
            // that this is not a clearing. Rows with a zero multiple do not count against it.
            if (sgn(k) != 0 && sgn(b.at(i, c)) != 0)
                preferred = false;
        }
        if (better(wrong, noOps, preferred)) {
            best.wrong = wrong;
            best.ops.clear();
            best.expected = a;
            for (std::int32_t i = 0; i < a.rows; ++i)
                if (i != p && sgn(multiples[static_cast<std::size_t>(i)]) != 0) {
                    // Row p itself gets no operation, so each multiple is applied to the same
                    // pivot row, whatever the order.
                    best.ops.push_back(addOp(i, p, multiples[static_cast<std::size_t>(i)]));
                    apply(best.expected, best.ops.back());
                }
        }
    }

    // A scaling of the changed rows, each factor read from the row's first nonzero cell.
    {
        Exact expected = a;
        std::vector<RowOp> ops;
        for (std::int32_t i : changed) {
            // A changed row that was zero, or whose first cell gives a factor of 0 or 1, gets no
            // operation; its differing cells simply count as wrong.
            const std::int32_t c = lead(a, i);
            if (c < 0)
                continue;
            const mpq_class k = b.at(i, c) / a.at(i, c);
            if (sgn(k) == 0 || k == 1)
                continue;
            ops.push_back(scaleOp(i, k));
            apply(expected, ops.back());
        }
        // Counts over the whole storage, which is valid because the caller passes matrices of the
        // same shape.
        std::size_t wrong = 0;
        for (std::size_t n = 0; n < expected.v.size(); ++n)
            wrong += expected.v[n] != b.v[n];
        if (better(wrong, ops.empty(), true))
            best = Nearest{std::move(ops), std::move(expected), wrong};
    }

    // An exchange of the two changed rows.
    if (changed.size() == 2) {
        Exact expected = a;
        swapRows(expected, changed[0], changed[1]);
        std::size_t wrong = 0;
        for (std::size_t n = 0; n < expected.v.size(); ++n)
            wrong += expected.v[n] != b.v[n];
        if (better(wrong, false, true))
            best = Nearest{{exchangeOp(changed[0], changed[1])}, std::move(expected), wrong};
    }
    return best;
}

// Leading columns must move strictly to the right, and no nonzero row may follow a zero one. A
// matrix of zeros passes.
bool isEchelon(const Exact& m) {
    std::int32_t previous = -1;
    bool zeroSeen = false;
    for (std::int32_t r = 0; r < m.rows; ++r) {
        const std::int32_t c = lead(m, r);
        if (c < 0) {
            zeroSeen = true;
            continue;
        }
        if (zeroSeen || c <= previous)
            return false;
        previous = c;
    }
    return true;
}

bool isReduced(const Exact& m) {
    if (!isEchelon(m))
        return false;
    for (std::int32_t r = 0; r < m.rows; ++r) {
        const std::int32_t c = lead(m, r);
        // In echelon form the zero rows come last, so the first one ends the check.
        if (c < 0)
            break;
        if (m.at(r, c) != 1)
            return false;
        for (std::int32_t i = 0; i < m.rows; ++i)
            if (i != r && sgn(m.at(i, c)) != 0)
                return false;
    }
    return true;
}

// Rows of B (from 1) outside the row space of A, given A's reduced rows.
std::vector<std::int32_t> outsideRowSpace(const Exact& reduced, const Exact& b,
                                          const std::function<void()>& look) {
    std::vector<std::int32_t> pivots;
    // The reduced form holds only nonzero rows, so each has a leading column and lead() does not
    // give -1 here.
    for (std::int32_t r = 0; r < reduced.rows; ++r)
        pivots.push_back(lead(reduced, r));
    std::vector<std::int32_t> outside;
    std::vector<mpq_class> row(static_cast<std::size_t>(b.cols));
    for (std::int32_t i = 0; i < b.rows; ++i) {
        if (look)
            look();
        for (std::int32_t c = 0; c < b.cols; ++c)
            row[static_cast<std::size_t>(c)] = b.at(i, c);
        for (std::int32_t r = 0; r < reduced.rows; ++r) {
            // Each pivot is 1 and is the only nonzero cell in its column, so the row's own entry
            // there is the multiple to take off, and later subtractions do not disturb it. Against
            // (1, 0, 2) and (0, 1, -1), the row (2, 3, 1) loses 2 and 3 times them and becomes
            // zero, so it lies in the row space; (2, 3, 2) leaves (0, 0, 1) and is reported.
            const mpq_class k = row[static_cast<std::size_t>(pivots[static_cast<std::size_t>(r)])];
            if (sgn(k) == 0)
                continue;
            for (std::int32_t c = 0; c < b.cols; ++c)
                if (sgn(reduced.at(r, c)) != 0)
                    row[static_cast<std::size_t>(c)] -= k * reduced.at(r, c);
        }
        if (std::any_of(row.begin(), row.end(), [](const mpq_class& q) { return sgn(q) != 0; }))
            outside.push_back(i + 1);
    }
    return outside;
}

std::string stepPrefix(std::int32_t step) {
    return "шаг " + std::to_string(step) + ": ";
}

} // namespace

std::string verdictOperation(const RowOp& op) {
    const std::string row = "R" + std::to_string(op.row + 1);
    const std::string other = "R" + std::to_string(op.other + 1);
    mpq_class f = op.factor;
    // Lowest terms are needed for the tests below: 4/2 must show a denominator of 1 to be written
    // as 2.
    f.canonicalize();
    switch (op.kind) {
    case RowOp::Kind::exchange:
        return row + " <-> " + other;
    case RowOp::Kind::addMultiple: {
        // The sign goes between the rows, so only the size is printed: a factor of -3 gives "R2 -
        // 3R1", and a size of 1 is left out. A fraction is set off by a space, as in "3/2 R1".
        const mpq_class size = abs(f);
        const std::string sign = sgn(f) < 0 ? " - " : " + ";
        if (size == 1)
            return row + sign + other;
        if (size.get_den() == 1)
            return row + sign + size.get_str() + other;
        return row + sign + size.get_str() + " " + other;
    }
    case RowOp::Kind::scale:
        return row + " * " + (sgn(f) < 0 ? "(" + f.get_str() + ")" : f.get_str());
    }
    return {};
}

// Gauss-Jordan elimination on its own copy of the matrix. The rows (2, 4) and (1, 3) become (1, 2)
// and (0, 1) after the first column, then (1, 0) and (0, 1) after the second. The result is the
// same for all row-equivalent matrices, which is what lets sameMatrix() decide equivalence.
Exact reducedRows(Exact m, const std::function<void()>& look) {
    std::int32_t rank = 0;
    for (std::int32_t c = 0; c < m.cols && rank < m.rows; ++c) {
        std::int32_t pivot = -1;
        // The first nonzero entry will do as a pivot: exact fractions have no rounding error that
        // a larger one would reduce.
        for (std::int32_t r = rank; r < m.rows; ++r)
            if (sgn(m.at(r, c)) != 0) {
                pivot = r;
                break;
            }
        if (pivot < 0)
            continue;
        if (pivot != rank)
            swapRows(m, pivot, rank);
        // Taken before the loop, whose first pass turns the pivot itself into 1. Cells left of c
        // are already zero in this row, so the loop starts at c.
        const mpq_class inverse = 1 / m.at(rank, c);
        for (std::int32_t j = c; j < m.cols; ++j)
            m.at(rank, j) *= inverse;
        // Rows above the pivot are cleared as well as those below, which makes the form reduced
        // and not just echelon.
        for (std::int32_t r = 0; r < m.rows; ++r) {
            if (r == rank || sgn(m.at(r, c)) == 0)
                continue;
            if (look)
                look();
            // A copy is needed, because the first pass of the loop sets this very cell to zero.
            const mpq_class k = m.at(r, c);
            for (std::int32_t j = c; j < m.cols; ++j)
                if (sgn(m.at(rank, j)) != 0)
                    m.at(r, j) -= k * m.at(rank, j);
        }
        ++rank;
    }
    // The rows past the rank are all zero by now and lie at the end of the row-by-row storage, so
    // cutting the tail drops exactly those. A zero matrix gives no rows but keeps its column
    // count.
    m.v.resize(static_cast<std::size_t>(rank) * static_cast<std::size_t>(m.cols));
    m.rows = rank;
    return m;
}

// Computes the reduced form on first need and keeps it until the step ends. A step with written
// operations does not need it, so a chain written out in full avoids most of this work.
const Exact& ChainChecker::previousReduced() {
    if (!previousReduced_)
        previousReduced_ = reducedRows(previous_, look_);
    return *previousReduced_;
}

// The branches run from the strongest evidence to the weakest: the written operations, then a step
// recovered from the values, then bare equivalence. The state is changed only at the end, so when
// look_ throws midway the matrix before and the step number stay as they were.
StepVerdict ChainChecker::checkStep(const ChainMatrix& bm) {
    StepVerdict verdict;
    verdict.step = matrices_;
    const std::string prefix = stepPrefix(verdict.step);
    // A reference to the stored matrix, so previous_ must not be assigned until the verdict is
    // complete.
    const Exact& a = previous_;
    const Exact b = exactOf(bm);
    std::optional<Exact> reducedB;

    auto right = [&](const std::string& why) {
        verdict.right = true;
        verdict.line = prefix + "верно (" + why + ")";
    };
    auto wrong = [&](const std::string& why) {
        verdict.right = false;
        verdict.line = prefix + "неверно: " + why;
    };
    auto equivalent = [&] {
        // Keeps B's reduced form for notEquivalent() and for the next step, where it becomes the
        // previous one. Only nonzero rows are compared, so matrices with different numbers of zero
        // rows can still be equivalent.
        reducedB = reducedRows(b, look_);
        return sameMatrix(*reducedB, previousReduced());
    };
    // B is not equivalent to A: the rows outside A's row space, or the rank lost.
    auto notEquivalent = [&] {
        // If each row of B can be expressed through A's rows and B is still not equivalent, B
        // spans less than A, so the two ranks are named instead. That needs reducedB, which is set
        // because this is called only after equivalent().
        const std::vector<std::int32_t> outside = outsideRowSpace(previousReduced(), b, look_);
        std::string why = "матрица не эквивалентна предыдущей";
        if (outside.size() == 1)
            why += "; строка " + joinNumbers(outside) +
                   " не выражается через строки предыдущей матрицы";
        else if (!outside.empty())
            why += "; строки " + someNumbers(outside) +
                   " не выражаются через строки предыдущей матрицы";
        else
            why += "; её ранг " + std::to_string(reducedB ? reducedB->rows : 0) +
                   ", а у предыдущей " + std::to_string(previousReduced().rows);
        wrong(why);
    };

    // Comes first because all the comparisons below assume equal column counts.
    if (b.cols != a.cols) {
        wrong("столбцов должно быть " + std::to_string(a.cols) + ", а не " +
              std::to_string(b.cols));
    } else if (!bm.ops.empty()) {
        // The operations as written, applied exactly.
        Exact expected = a;
        for (const RowOp& op : bm.ops)
            apply(expected, op);
        verdict.ops = bm.ops;
        const std::string written = writtenOps(bm);
        if (sameMatrix(expected, b)) {
            right(written);
        } else if (auto dropped = droppedZeroRows(expected, b)) {
            right(written + "; " + droppedText(*dropped));
        } else {
            // Fewer rows than expected are taken to mean that the zero rows were left out, so they
            // are removed before cells are compared. If the counts still differ, cells cannot be
            // paired and only the counts are reported.
            const Exact compared = b.rows < expected.rows ? withoutZeroRows(expected) : expected;
            if (compared.rows != b.rows) {
                wrong("после " + written + " строк должно быть " + std::to_string(compared.rows) +
                      ", а не " + std::to_string(b.rows));
            } else {
                verdict.cells = differences(compared, bm);
                // The shapes agree here but the matrices do not, since an equal B was accepted
                // above, so there is a first wrong cell to quote. The verdict's line names just
                // that one, while all of them stay in cells.
                std::string why = cellText(verdict.cells.front());
                // Two rows that changed places without a word.
                std::vector<std::int32_t> rows;
                // Cells come in row order, so comparing with the last entry is enough to list each
                // row once, here counted from 0.
                for (const WrongCell& cell : verdict.cells)
                    if (rows.empty() || rows.back() != cell.row - 1)
                        rows.push_back(cell.row - 1);
                if (rows.size() == 2 && sameRow(compared, rows[0], b, rows[1]) &&
                    sameRow(compared, rows[1], b, rows[0]))
                    why += "; строки " + std::to_string(rows[0] + 1) + " и " +
                           std::to_string(rows[1] + 1) +
                           " поменялись местами, а перестановка не записана";
                wrong(why);
            }
        }
    } else if (b.rows == a.rows) {
        std::vector<std::int32_t> changed;
        for (std::int32_t r = 0; r < a.rows; ++r)
            if (!sameRow(a, r, b, r))
                changed.push_back(r);
        if (changed.empty()) {
            right("матрица не изменилась");
            // Makes sure the reduced form exists, so that it can be copied: B equals A, and the
            // same form serves the next step.
            previousReduced();
            reducedB = previousReduced_;
        } else if (auto ops = recognise(a, b, changed)) {
            verdict.ops = *ops;
            right(opsText(*ops));
        } else if (equivalent()) {
            right("матрица эквивалентна предыдущей");
        } else {
            Nearest near = nearestStep(a, b, changed);
            // The nearest step is quoted only when it explains at least half of the changed rows'
            // cells. With one changed row of four columns, up to two wrong cells are named; with
            // three, the message falls back to the rows that cannot be expressed or to the rank.
            if (near.wrong > 0 &&
                near.wrong * 2 <= changed.size() * static_cast<std::size_t>(b.cols)) {
                verdict.ops = near.ops;
                verdict.cells = differences(near.expected, bm);
                std::string why = cellsText(verdict.cells);
                if (!near.ops.empty())
                    why += "; ближайшее преобразование: " + opsText(near.ops);
                wrong(why);
            } else {
                notEquivalent();
            }
        }
    } else if (auto dropped = droppedZeroRows(a, b)) {
        right(droppedText(*dropped));
    } else if (equivalent()) {
        right(b.rows < a.rows ? "матрица эквивалентна предыдущей; нулевые строки вычеркнуты"
                              : "матрица эквивалентна предыдущей");
    } else {
        notEquivalent();
    }

    // No reduction runs from here on, so look_ can no longer interrupt and the updates below
    // happen together.
    if (!verdict.right)
        wrong_.push_back(verdict.step);
    // The next step starts from B as it was written, even after a wrong step, so one mistake is
    // not counted again in the steps that follow it.
    previous_ = b;
    // Empty when this step did not reduce B, which makes previousReduced() compute it later. The
    // old form must not stay, as it belongs to the matrix just replaced.
    previousReduced_ = std::move(reducedB);
    return verdict;
}

std::optional<StepVerdict> ChainChecker::add(const ChainMatrix& matrix) {
    if (matrices_ == 0) {
        previous_ = exactOf(matrix);
        // The count is raised only after this reduction, so if look_ throws here the next matrix
        // is still taken as the first.
        firstReduced_ = reducedRows(previous_, look_);
        previousReduced_ = firstReduced_;
        matrices_ = 1;
        return std::nullopt;
    }
    // The step is numbered by the count before it is raised, so the second matrix gives step 1.
    StepVerdict verdict = checkStep(matrix);
    ++matrices_;
    return verdict;
}

FinalVerdict ChainChecker::finish() {
    if (matrices_ < 2)
        throw std::logic_error("a chain is checked from its second matrix on");
    FinalVerdict v;
    // May still have to reduce the last matrix, when its step was checked by written operations
    // alone.
    const Exact& reduced = previousReduced();
    v.rank = reduced.rows;
    v.echelon = isEchelon(previous_);
    v.reduced = isReduced(previous_);
    v.equivalent = sameMatrix(reduced, *firstReduced_);
    std::string despite;
    // A chain can end in the right form although a step was wrong, for example when a later step
    // undoes the error, so the correct answer is qualified with those steps.
    if (!wrong_.empty())
        despite = wrong_.size() == 1 ? ", хотя шаг " + joinNumbers(wrong_) + " неверен"
                                     : ", хотя шаги " + joinNumbers(wrong_) + " неверны";
    // Tested before echelon, since a reduced matrix is in echelon form too and would otherwise get
    // the weaker line.
    if (v.reduced)
        v.line = "итог: главный ступенчатый вид; " +
                 (v.equivalent ? "ответ верен" + despite
                               : std::string("ответ неверен: главный ступенчатый вид исходной "
                                             "матрицы другой"));
    else if (v.echelon)
        v.line = "итог: ступенчатый вид, ранг " + std::to_string(v.rank) +
                 (v.equivalent ? "" : "; не эквивалентен исходной матрице");
    else
        v.line = "итог: решение не закончено";
    return v;
}

} // namespace korvalen
