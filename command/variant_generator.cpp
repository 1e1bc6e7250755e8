#include "command/variant_generator.h"

#include "command/block_values.h"
#include "command/determinant_steps.h"
#include "command/exact_block.h"
#include "command/explain_texts.h"
#include "command/inverse.h"
#include "command/memory_budget.h"
#include "command/method.h"
#include "command/method_reduction.h"
#include "command/result_summary.h"
#include "command/seeded_random.h"
#include "command/solution.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace korvalen {

namespace {

constexpr std::array<std::pair<std::string_view, VariantKind>, 6> kindNames{{
    {"unique", VariantKind::unique},
    {"free", VariantKind::freeUnknowns},
    {"inconsistent", VariantKind::inconsistent},
    {"rank", VariantKind::rank},
    {"inverse", VariantKind::inverse},
    {"det", VariantKind::determinant},
}};

std::string sizeText(std::int32_t rows, std::int32_t cols) {
    return std::to_string(rows) + "x" + std::to_string(cols);
}

// The largest pivot a nice reduction may divide by: 2 or 3, and never more than the
// denominators allowed, since the normalisation divides the pivot row by it.
std::int64_t pivotLimit(const VariantParams& p) {
    return std::min<std::int64_t>(3, p.maxDenominator);
}

// A pivot may be other than +-1 where the answer may hold fractions or is a number
// that is not meant to be +-1 (a determinant).
bool smallPivots(const VariantParams& p) {
    return p.kind == VariantKind::determinant || p.fractionAnswers;
}

std::int64_t answerBound(const VariantParams& p) {
    return 2 * p.maxEntry;
}

class Collector final : public StepSink {
public:
    explicit Collector(std::vector<Step>& steps) : steps_(steps) {}
    void step(const Step& step) override { steps_.push_back(step); }

private:
    std::vector<Step>& steps_;
};

// The construction's matrices: every entry stays within the entries' bound (at most a
// million), so machine integers hold them and their sums.
using Rows = std::vector<std::vector<std::int64_t>>;

// Pivot columns: always the first (a matrix with a zero first column looks broken),
// the rest a random choice among columns 1 .. width - 1, in order.
std::vector<std::int32_t> choosePivotCols(SeededRandom& random, std::int32_t count,
                                          std::int32_t width) {
    std::vector<std::int32_t> rest;
    for (std::int32_t c = 1; c < width; ++c)
        rest.push_back(c);
    // A partial Fisher-Yates shuffle picks count - 1 of them.
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        const auto j = static_cast<std::size_t>(random.between(i, std::int64_t(rest.size()) - 1));
        std::swap(rest[static_cast<std::size_t>(i)], rest[j]);
    }
    std::vector<std::int32_t> cols{0};
    cols.insert(cols.end(), rest.begin(), rest.begin() + (count - 1));
    std::sort(cols.begin(), cols.end());
    return cols;
}

// The pivots of the echelon form, +-1 but for a few small integers whose product stays
// within the denominators allowed: every value of every method's blocks is then a
// fraction whose denominator divides that product. Under the first-nonzero rule they
// may stand anywhere; the other rules would take a +-1 from below in their place (or,
// fraction-free, carry them into the rows below), so there only the last pivot may be
// other than +-1: no row is left below it.
std::vector<std::int64_t> choosePivots(SeededRandom& random, const VariantParams& p,
                                       std::int32_t count) {
    std::vector<std::int64_t> pivots(static_cast<std::size_t>(count), 1);
    std::int64_t product = 1;
    if (smallPivots(p) && pivotLimit(p) > 1)
        for (std::int32_t i = 0; i < count; ++i) {
            if (p.method.pivot != PivotRule::first && i + 1 < count)
                continue;
            const std::int64_t d = random.between(2, pivotLimit(p));
            if (random.chance(1, 3) && product * d <= p.maxDenominator) {
                pivots[static_cast<std::size_t>(i)] = d;
                product *= d;
            }
        }
    for (auto& d : pivots)
        if (random.chance(1, 2))
            d = -d;
    return pivots;
}

// Row i += k * row j on the matrix, and on its inverse (when kept) the column operation
// that undoes it, column j -= k * column i, when every entry of both stays within its
// bound; nothing otherwise.
bool addRowIfWithin(Rows& a, Rows* inverse, std::size_t i, std::size_t j, std::int64_t k,
                    std::int64_t bound, std::int64_t inverseBound) {
    for (std::size_t c = 0; c < a[i].size(); ++c)
        if (std::abs(a[i][c] + k * a[j][c]) > bound)
            return false;
    if (inverse)
        for (const auto& row : *inverse)
            if (std::abs(row[j] - k * row[i]) > inverseBound)
                return false;
    for (std::size_t c = 0; c < a[i].size(); ++c)
        a[i][c] += k * a[j][c];
    if (inverse)
        for (auto& row : *inverse)
            row[j] -= k * row[i];
    return true;
}

// Column j += k * column i (i < j) on the matrix, and row i -= k * row j on its inverse.
bool addColumnIfWithin(Rows& a, Rows& inverse, std::size_t j, std::size_t i, std::int64_t k,
                       std::int64_t bound, std::int64_t inverseBound) {
    for (const auto& row : a)
        if (std::abs(row[j] + k * row[i]) > bound)
            return false;
    for (std::size_t c = 0; c < inverse[i].size(); ++c)
        if (std::abs(inverse[i][c] - k * inverse[j][c]) > inverseBound)
            return false;
    for (auto& row : a)
        row[j] += k * row[i];
    for (std::size_t c = 0; c < inverse[i].size(); ++c)
        inverse[i][c] -= k * inverse[j][c];
    return true;
}

// The zeros of the matrix's first `width` columns.
std::int64_t zeros(const Rows& a, std::int32_t width) {
    std::int64_t count = 0;
    for (const auto& row : a)
        count += std::count(row.begin(), row.begin() + width, 0);
    return count;
}

// A nonzero factor in [-reach, reach].
std::int64_t factor(SeededRandom& random, std::int64_t reach) {
    const std::int64_t k = random.between(1, reach);
    return random.chance(1, 2) ? k : -k;
}

// The indices 0 .. count - 1 in a random order.
std::vector<std::size_t> shuffled(SeededRandom& random, std::size_t count) {
    std::vector<std::size_t> order(count);
    for (std::size_t j = 0; j < count; ++j)
        order[j] = j;
    for (std::size_t j = count; j > 1; --j)
        std::swap(order[j - 1],
                  order[static_cast<std::size_t>(random.between(0, std::int64_t(j) - 1))]);
    return order;
}

// Hides an echelon form: row i becomes itself plus small multiples of the rows above it
// as already made, A = L U with L unit lower triangular. Every leading minor stays what
// it was, so the elimination meets the same pivots in the same places with no exchange,
// and every block of the forward pass is an integer matrix (its rows below the pivots
// are rows of L' U' for trailing parts of L and U). An operation that would take an
// entry past its bound is not made.
void mixDown(SeededRandom& random, const VariantParams& p, Rows& a, Rows* inverse) {
    const std::int64_t reach = inverse ? 1 : 2;
    for (std::size_t i = 1; i < a.size(); ++i)
        for (std::size_t j : shuffled(random, i))
            if (!random.chance(1, 4))
                addRowIfWithin(a, inverse, i, j, factor(random, reach), p.maxEntry, answerBound(p));
}

// A matrix to invert: the core I + u v^T with v^T u = 0, whose inverse I - u v^T is as
// small and as full as it is, then hidden by operations that keep every leading minor
// (rows: multiples of rows above; columns: multiples of columns to the left), so that
// both the matrix and its inverse are known and within their bounds at every size.
// The core's leading minors are 1 + (v^T u over the first k entries): the products
// u_k v_k alternate -2, +2, so that the partial sums are -2 and 0 and the minors -1
// and 1, every pivot +-1. An odd size leaves one product 0 (v_k = 0).
Rows inverseCandidate(SeededRandom& random, const VariantParams& p, Rows& inverse) {
    const auto n = static_cast<std::size_t>(p.rows);
    Rows a(n, std::vector<std::int64_t>(n, 0));
    for (std::size_t i = 0; i < n; ++i)
        a[i][i] = 1;
    inverse = a;
    // Products up to 4 need a bound of 4, the diagonal's 3 a bound of 3.
    if (n >= 2 && p.maxEntry >= 3) {
        const bool wide = p.maxEntry >= 4;
        std::vector<std::int64_t> u(n), v(n, 0);
        const std::size_t zero =
            n % 2 == 1
                ? static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(n) - 1))
                : n;
        std::int64_t next = -2;
        for (std::size_t i = 0; i < n; ++i) {
            u[i] = wide && random.chance(1, 2) ? 2 : 1;
            if (random.chance(1, 2))
                u[i] = -u[i];
            if (i == zero)
                continue;
            v[i] = next / u[i];
            next = -next;
        }
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                a[i][j] += u[i] * v[j];
                inverse[i][j] -= u[i] * v[j];
            }
    }
    mixDown(random, p, a, &inverse);
    for (std::size_t j = 1; j < n; ++j)
        for (std::size_t i : shuffled(random, j))
            if (random.chance(1, 4))
                addColumnIfWithin(a, inverse, j, i, factor(random, 1), p.maxEntry, answerBound(p));
    return a;
}

// Every other kind: the reduced row echelon form R of the answer is chosen first (pivot
// columns, the free columns' small coefficients, b's values), its rows scaled by the
// pivots to the echelon form U0 = D R, each row of U0 plus multiples of the rows below
// it (U = T U0, T unit upper triangular: the same pivots, R the same reduced form),
// and then hidden as A = L U. The answer is R whatever the size; only operations that
// keep every entry within the bound are made.
Rows echelonCandidate(SeededRandom& random, const VariantParams& p) {
    const std::int32_t width = isSystem(p.kind) ? p.cols - 1 : p.cols;
    const std::int32_t r = *p.rank;
    const std::vector<std::int32_t> pivotCols = choosePivotCols(random, r, width);
    const std::vector<std::int64_t> pivots = choosePivots(random, p, r);
    Rows u(static_cast<std::size_t>(p.rows), std::vector<std::int64_t>(p.cols, 0));
    std::vector<bool> isPivotCol(static_cast<std::size_t>(p.cols), false);
    for (std::int32_t q : pivotCols)
        isPivotCol[static_cast<std::size_t>(q)] = true;
    const std::int64_t spread = std::min<std::int64_t>(p.maxEntry, 3);
    for (std::size_t i = 0; i < pivotCols.size(); ++i) {
        const std::int64_t d = pivots[i];
        const std::int64_t size = std::abs(d);
        u[i][pivotCols[i]] = d;
        if (p.kind == VariantKind::determinant)
            continue; // R = I
        // R's entry v / d (fractions) or v (integers), with |d R| within the bound.
        const std::int64_t lo = p.fractionAnswers ? std::min(spread * size, p.maxEntry)
                                                  : std::min(spread, p.maxEntry / size);
        for (std::int32_t c = pivotCols[i] + 1; c < p.cols; ++c)
            if (!isPivotCol[static_cast<std::size_t>(c)]) {
                // The last row whose pivot lies left of a free column holds it, so that
                // no unknown is missing from every equation (b may be 0).
                const bool holds = i + 1 == pivotCols.size() || pivotCols[i + 1] > c;
                std::int64_t v = random.between(-lo, lo);
                while (holds && v == 0 && lo > 0 && c + 1 < p.cols)
                    v = random.between(-lo, lo);
                u[i][c] = p.fractionAnswers ? v : v * size;
            }
    }
    std::size_t echelonRows = pivotCols.size();
    // rank (A|b) = r + 1: row r, zero in A, gets b = +-1, the pivot of column b.
    if (p.kind == VariantKind::inconsistent)
        u[echelonRows++].back() = random.chance(1, 2) ? 1 : -1;
    for (std::size_t i = echelonRows; i-- > 0;)
        for (std::size_t k : shuffled(random, echelonRows - i - 1))
            if (!random.chance(1, 4))
                addRowIfWithin(u, nullptr, i, i + 1 + k, factor(random, 2), p.maxEntry, 0);
    // A large matrix's first passes leave it sparse; more passes of the same kind fill it
    // in while the bound lets them.
    for (int pass = 0; pass < 6 && 5 * zeros(u, width) > std::int64_t(u.size()) * width; ++pass)
        mixDown(random, p, u, nullptr);
    return u;
}

GridTexts candidate(SeededRandom& random, const VariantParams& p) {
    Rows inverse;
    const Rows a = p.kind == VariantKind::inverse ? inverseCandidate(random, p, inverse)
                                                  : echelonCandidate(random, p);
    GridTexts grid(rasm{p.rows, p.cols});
    for (std::int32_t i = 0; i < p.rows; ++i)
        for (std::int32_t c = 0; c < p.cols; ++c)
            grid.text(i, c) = std::to_string(a[i][c]);
    return grid;
}

// The pivots' values as the method met them: each pivot's entry in the block before the
// step, after the step's exchanges and up to the first operation that scales its row or
// adds its row to another (the fraction-free rule scales the other rows first).
std::vector<mpq_class> pivotValues(const ExactBlock& start, const Step& step) {
    std::vector<std::vector<mpq_class>> m(static_cast<std::size_t>(start.rows()));
    for (std::int32_t r = 0; r < start.rows(); ++r)
        for (std::int32_t c = 0; c < start.cols(); ++c)
            m[static_cast<std::size_t>(r)].push_back(start.at(r, c));
    std::vector<std::optional<mpq_class>> met(step.pivots.size());
    auto meet = [&](std::int32_t row) {
        for (std::size_t k = 0; k < step.pivots.size(); ++k)
            if (step.pivots[k].row == row && !met[k])
                met[k] =
                    m[static_cast<std::size_t>(row)][static_cast<std::size_t>(step.pivots[k].col)];
    };
    for (const RowOp& op : step.ops) {
        auto& row = m[static_cast<std::size_t>(op.row)];
        switch (op.kind) {
        case RowOp::Kind::exchange:
            std::swap(row, m[static_cast<std::size_t>(op.other)]);
            break;
        case RowOp::Kind::scale:
            meet(op.row);
            for (mpq_class& v : row)
                v *= op.factor;
            break;
        case RowOp::Kind::addMultiple: {
            meet(op.other);
            const auto& other = m[static_cast<std::size_t>(op.other)];
            for (std::size_t c = 0; c < row.size(); ++c)
                row[c] += op.factor * other[c];
            break;
        }
        }
    }
    std::vector<mpq_class> values;
    for (std::size_t k = 0; k < step.pivots.size(); ++k) {
        const Pivot& pivot = step.pivots[k];
        values.push_back(
            met[k] ? *met[k]
                   : m[static_cast<std::size_t>(pivot.row)][static_cast<std::size_t>(pivot.col)]);
    }
    return values;
}

bool isRowEchelon(const std::vector<mpq_class>& m, std::int32_t rows, std::int32_t cols) {
    std::int32_t lastLead = -1;
    for (std::int32_t r = 0; r < rows; ++r) {
        std::int32_t lead = cols;
        for (std::int32_t c = 0; c < cols && lead == cols; ++c)
            if (m[static_cast<std::size_t>(r) * cols + c] != 0)
                lead = c;
        if (lead == cols) {
            lastLead = cols; // every row below must be zero too
            continue;
        }
        if (lead <= lastLead)
            return false;
        lastLead = lead;
    }
    return true;
}

} // namespace

MethodChoice variantMethod(const VariantParams& params) {
    return params.kind == VariantKind::determinant ? determinantMethod(params.method)
                                                   : params.method;
}

std::optional<VariantKind> variantKindNamed(std::string_view name) {
    for (const auto& [n, kind] : kindNames)
        if (n == name)
            return kind;
    return std::nullopt;
}

std::string_view variantKindName(VariantKind kind) {
    for (const auto& [n, k] : kindNames)
        if (k == kind)
            return n;
    throw std::logic_error("unknown kind of variant");
}

bool isSystem(VariantKind kind) {
    return kind == VariantKind::unique || kind == VariantKind::freeUnknowns ||
           kind == VariantKind::inconsistent;
}

VariantParams withDefaults(VariantParams p) {
    const bool square = p.kind == VariantKind::inverse || p.kind == VariantKind::determinant;
    if (p.rows == 0 && p.cols == 0) {
        p.rows = 3;
        p.cols = square ? 3 : 4;
    }
    const std::int32_t n = isSystem(p.kind) ? p.cols - 1 : p.cols; // unknowns, or columns
    switch (p.kind) {
    case VariantKind::unique:
    case VariantKind::inverse:
    case VariantKind::determinant:
        if (!p.rank)
            p.rank = n;
        break;
    case VariantKind::freeUnknowns:
        if (!p.freeCount)
            p.freeCount = p.rank ? n - *p.rank : 1;
        if (!p.rank)
            p.rank = n - *p.freeCount;
        break;
    case VariantKind::inconsistent:
        if (!p.rank)
            p.rank = std::min(p.rows - 1, n);
        break;
    case VariantKind::rank:
        if (!p.rank)
            p.rank = std::max(1, std::min(p.rows, p.cols) - 1);
        break;
    }
    return p;
}

std::optional<std::string> parameterProblem(const VariantParams& params) {
    const VariantParams p = withDefaults(params);
    if (p.rows < 1 || p.cols < 1)
        return "размер матрицы должен быть не меньше 1x1";
    if (p.maxEntry > maxVariantEntry)
        return "наибольшая величина элемента должна быть не больше " +
               std::to_string(maxVariantEntry);
    if (p.maxEntry < 1)
        return "наибольшая величина элемента должна быть не меньше 1";
    if (p.maxDenominator < 1)
        return "наибольший знаменатель должен быть не меньше 1";
    if (p.count < 1)
        return "нужен хотя бы один вариант";
    if (p.freeCount && p.kind != VariantKind::freeUnknowns)
        return "число свободных неизвестных задаётся только для free";
    const std::int32_t r = *p.rank;
    const std::string rankText = "ранг " + std::to_string(r);
    if (p.kind == VariantKind::inverse || p.kind == VariantKind::determinant) {
        if (p.rows != p.cols)
            return std::string(explain::notSquare) + ": " + sizeText(p.rows, p.cols);
        if (p.kind == VariantKind::inverse && p.method.method == Method::gauss)
            return "обратная матрица требует главного ступенчатого вида, а метод Гаусса "
                   "останавливается на ступенчатом";
        if (r != p.rows)
            return rankText + ": у " +
                   (p.kind == VariantKind::inverse ? "обратимой" : "невырожденной") + " матрицы " +
                   sizeText(p.rows, p.cols) + " ранг " + std::to_string(p.rows);
        return std::nullopt;
    }
    if (p.kind == VariantKind::rank) {
        if (r < 1)
            return "ранг должен быть не меньше 1";
        if (r > std::min(p.rows, p.cols))
            return rankText + " больше, чем позволяет размер " + sizeText(p.rows, p.cols);
        return std::nullopt;
    }
    const std::int32_t n = p.cols - 1;
    if (n < 1)
        return "у системы нужны столбцы неизвестных и последний столбец b: размер " +
               sizeText(p.rows, p.cols) + " слишком мал";
    if (p.kind == VariantKind::unique && n > p.rows)
        return "единственного решения нет: неизвестных (" + std::to_string(n) +
               ") больше, чем уравнений (" + std::to_string(p.rows) + ")";
    if (p.kind == VariantKind::freeUnknowns && (*p.freeCount < 1 || *p.freeCount >= n))
        return "свободных неизвестных должно быть от 1 до " + std::to_string(n - 1) + " при " +
               std::to_string(n) + " неизвестных";
    if (p.kind == VariantKind::inconsistent && p.rows < 2)
        return "несовместной системе нужны хотя бы два уравнения";
    if (r < 1)
        return "ранг должен быть не меньше 1";
    if (r > std::min(p.rows, n))
        return rankText + " больше, чем позволяет система " + std::to_string(p.rows) +
               " уравнений с " + std::to_string(n) + " неизвестными";
    if (p.kind == VariantKind::unique && r != n)
        return rankText + ": у системы с единственным решением ранг равен числу неизвестных " +
               std::to_string(n);
    if (p.kind == VariantKind::freeUnknowns && r + *p.freeCount != n)
        return rankText + " и свободных неизвестных " + std::to_string(*p.freeCount) + " не дают " +
               std::to_string(n) + " неизвестных";
    if (p.kind == VariantKind::inconsistent && r + 1 > p.rows)
        return rankText + ": у несовместной системы ранг (A|B) = " + std::to_string(r + 1) +
               " больше числа уравнений " + std::to_string(p.rows);
    return std::nullopt;
}

std::optional<std::string> variantDefect(const VariantParams& p, Variant& variant,
                                         const MemoryBudget* budget) {
    const GridTexts& grid = variant.grid;
    std::vector<Step>& steps = variant.steps;
    steps.clear();
    if (grid.size.row != p.rows || grid.size.col != p.cols)
        return "размер " + sizeText(grid.size.row, grid.size.col);
    // The matrix written is read as the grid is: a text that is no entry is refused.
    auto read = readGridValues(grid, ReduceOptions{});
    if (const auto* refusal = std::get_if<Refusal>(&read))
        return "элемент " + refusal->text;
    std::vector<mpq_class> entries;
    const auto& entered = std::get<std::vector<compl >>(read);
    for (std::size_t i = 0; i < entered.size(); ++i) {
        const mpq_class& v = entered[i].value();
        if (v.get_den() != 1 || abs(v) > p.maxEntry)
            return "элемент " + grid.texts[i];
        entries.push_back(v);
    }
    // What a student sees first must not already be the answer's shape: a zero row (a
    // zero equation) or a matrix in row echelon form.
    const std::int32_t aCols = isSystem(p.kind) ? p.cols - 1 : p.cols;
    std::vector<mpq_class> a;
    for (std::int32_t r = 0; r < p.rows; ++r) {
        bool zero = true;
        for (std::int32_t c = 0; c < aCols; ++c) {
            a.push_back(entries[static_cast<std::size_t>(r) * p.cols + c]);
            zero = zero && a.back() == 0;
        }
        if (zero)
            return "нулевая строка " + std::to_string(r + 1);
    }
    if (p.rows > 1 && isRowEchelon(a, p.rows, aCols))
        return "уже ступенчатый вид";
    // Nor a first column that the first step would find cleared already.
    std::int32_t firstColumn = 0;
    for (std::int32_t r = 0; r < p.rows; ++r)
        firstColumn += a[static_cast<std::size_t>(r) * aCols] != 0;
    if (p.rows > 1 && firstColumn < 2)
        return "первый столбец уже исключён";
    // Nor the same equation twice, or once negated: rows of the whole matrix written.
    for (std::int32_t i = 0; i < p.rows; ++i)
        for (std::int32_t j = i + 1; j < p.rows; ++j) {
            bool same = true, opposite = true;
            for (std::int32_t c = 0; c < p.cols; ++c) {
                const mpq_class& x = entries[static_cast<std::size_t>(i) * p.cols + c];
                const mpq_class& y = entries[static_cast<std::size_t>(j) * p.cols + c];
                same = same && x == y;
                opposite = opposite && x == -y;
            }
            if (same || opposite)
                return "строки " + std::to_string(i + 1) + " и " + std::to_string(j + 1);
        }
    // Nor an unknown that no equation holds, a column of zeros.
    for (std::int32_t c = 0; c < aCols; ++c) {
        bool zero = true;
        for (std::int32_t r = 0; r < p.rows && zero; ++r)
            zero = a[static_cast<std::size_t>(r) * aCols + c] == 0;
        if (zero)
            return "нулевой столбец " + std::to_string(c + 1);
    }
    // Nor should it be mostly zeros: a quarter of A at most on a handout's page. A large
    // matrix whose entries stay small cannot be that full and still reduce without
    // fractions (its factors must stay sparse), so beyond a handout's size half of it
    // may be zeros.
    const bool handout = p.rows <= 10 && aCols <= 10;
    if ((handout ? 4 : 2) * std::count(a.begin(), a.end(), 0) > std::int64_t(a.size()))
        return "слишком много нулей";

    const std::int32_t n = p.rows;
    const GridTexts reduced = p.kind == VariantKind::inverse ? withIdentity(grid) : grid;
    Collector collector(steps);
    ReduceOptions options;
    options.memoryLimit = p.memoryLimit;
    options.budget = budget;
    options.enteredValues = &variant.entered;
    options.lastValues = &variant.last;
    const auto outcome = reduceBy(reduced, options, variantMethod(p), collector);
    if (!std::holds_alternative<RunEnd>(outcome) || std::get<RunEnd>(outcome) != RunEnd::finished ||
        steps.empty())
        return "приведение не закончилось";
    // Block by block, each one's values in its turn; a step's pivots are read from the
    // values of the block before it.
    const std::int64_t pivotBound = smallPivots(p) ? pivotLimit(p) : 1;
    std::optional<std::string> defect;
    ExactBlock before;
    forEachBlockValues(steps, variant.entered, variant.last,
                       [&](std::size_t i, const ExactBlock& values) {
                           const Step& step = steps[i];
                           for (std::int32_t r = 0; r < values.rows(); ++r)
                               for (std::int32_t c = 0; c < values.cols(); ++c)
                                   if (values.at(r, c).get_den() > p.maxDenominator) {
                                       defect = "знаменатель " + step.cell(r, c);
                                       return false;
                                   }
                           if (i > 0)
                               for (const mpq_class& pivot : pivotValues(before, step))
                                   if (pivot.get_den() != 1 || abs(pivot) > pivotBound) {
                                       defect = "ведущий элемент " + pivot.get_str();
                                       return false;
                                   }
                           before = values;
                           return true;
                       });
    if (defect)
        return defect;

    // The Gauss method stops at an echelon form: the answers are read from its reduced
    // form.
    const ExactBlock lastValues = reducedRowEchelon(variant.last);
    // The answer in a key should be as small as the problem: no value of the reduced
    // form (a solution, an inverse) beyond twice the entries' bound.
    for (std::int32_t row = 0; row < lastValues.rows(); ++row)
        for (std::int32_t c = 0; c < lastValues.cols(); ++c)
            if (abs(lastValues.at(row, c)) > answerBound(p))
                return "ответ " + lastValues.at(row, c).get_str();
    const std::int32_t r = *p.rank;
    auto integral = [&](const SystemSolution& s) {
        for (const auto& u : s.unknowns) {
            if (u.constant.get_den() != 1)
                return false;
            for (const auto& term : u.terms)
                if (term.second.get_den() != 1)
                    return false;
        }
        return true;
    };
    switch (p.kind) {
    case VariantKind::unique:
    case VariantKind::freeUnknowns: {
        const SystemSolution s = solveSystem(lastValues, grid.size);
        const auto want = p.kind == VariantKind::unique ? SystemSolution::Kind::unique
                                                        : SystemSolution::Kind::infinite;
        if (s.kind != want || s.profile.rank != r)
            return "не тот вид решения";
        if (!p.fractionAnswers && !integral(s))
            return "дробное решение";
        break;
    }
    case VariantKind::inconsistent: {
        const RankProfile profile = rankProfile(lastValues);
        if (solveSystem(lastValues, grid.size).kind != SystemSolution::Kind::inconsistent ||
            profile.rank != r + 1)
            return "не несовместная система ранга " + std::to_string(r);
        break;
    }
    case VariantKind::rank:
        if (rankProfile(lastValues).rank != r)
            return "ранг " + std::to_string(rankProfile(lastValues).rank);
        break;
    case VariantKind::inverse: {
        const auto inverse = inverseValues(lastValues, n);
        if (!inverse)
            return "вырождена";
        for (std::int32_t i = 0; i < n; ++i)
            for (std::int32_t j = 0; j < n; ++j)
                if (inverse->at(i, j).get_den() != 1)
                    return "обратная не целая";
        break;
    }
    case VariantKind::determinant:
        if (streamDeterminant(steps, variant.last, n) == 0)
            return "вырождена";
        break;
    }
    return std::nullopt;
}

std::variant<GenerationFailure, GeneratedVariants> generateVariants(const VariantParams& params) {
    if (auto problem = parameterProblem(params))
        return GenerationFailure{*problem};
    if (!constantsReady())
        initConstants();
    GeneratedVariants out;
    out.params = withDefaults(params);
    const VariantParams& p = out.params;
    // The variants kept, with every block of their reductions, and each checking
    // reduction: one budget over them all.
    const MemoryBudget budget(p.memoryLimit);
    for (std::int32_t i = 0; i < p.count; ++i) {
        SeededRandom random(p.seed, static_cast<std::uint64_t>(i));
        bool made = false;
        for (std::int32_t attempt = 0; attempt < maxTriesPerVariant && !made; ++attempt) {
            ++out.candidates;
            Variant v;
            v.grid = candidate(random, p);
            // Two students side by side should not get the same matrix.
            const bool repeated =
                std::any_of(out.variants.begin(), out.variants.end(), [&](const Variant& earlier) {
                    return earlier.grid.texts == v.grid.texts;
                });
            if (!repeated && !variantDefect(p, v, &budget)) {
                // The key reads the first and the last block's values and every block's
                // operations: a large matrix's blocks between them need not keep cells.
                for (std::size_t k = 1; k + 1 < v.steps.size(); ++k)
                    std::vector<std::string>().swap(v.steps[k].cells);
                out.variants.push_back(std::move(v));
                made = true;
            }
            if (budget.spent())
                return GenerationFailure{{}, true};
        }
        if (!made)
            return GenerationFailure{"за " + std::to_string(maxTriesPerVariant) +
                                     " попыток не вышло варианта " + std::to_string(i + 1) +
                                     " с такими параметрами: увеличьте наибольший элемент " +
                                     "или знаменатель, или уменьшите размер"};
    }
    return out;
}

} // namespace korvalen
