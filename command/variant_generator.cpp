#include "command/variant_generator.h"

#include "command/block_values.h"
#include "command/explain_texts.h"
#include "command/inverse.h"
#include "command/method_reduction.h"
#include "command/result_summary.h"
#include "command/seeded_random.h"
#include "command/solution.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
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

using Rows = std::vector<std::vector<mpz_class>>;

// The row echelon form the variant is built from: `pivotCols[i]` holds row i's pivot,
// rows past the pivots are zero, and entries right of a pivot are small integers.
Rows echelonForm(SeededRandom& random, const VariantParams& p,
                 const std::vector<std::int32_t>& pivotCols, std::int32_t width) {
    // An inverse grows with every entry of both triangular factors: its entries stay
    // smaller than its matrix's only when the factors hold little more than +-1.
    const std::int64_t spread =
        std::min<std::int64_t>(p.maxEntry, p.kind == VariantKind::inverse ? 1 : 3);
    const bool small = smallPivots(p) && pivotLimit(p) > 1;
    Rows u(static_cast<std::size_t>(p.rows), std::vector<mpz_class>(width));
    for (std::size_t i = 0; i < pivotCols.size(); ++i) {
        const std::int32_t q = pivotCols[i];
        std::int64_t pivot = 1;
        if (small && random.chance(1, 3))
            pivot = random.between(2, pivotLimit(p));
        u[i][q] = random.chance(1, 2) ? pivot : -pivot;
        for (std::int32_t c = q + 1; c < width; ++c)
            u[i][c] = random.between(-spread, spread);
    }
    return u;
}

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

// Right-hand side b = U x for a system's echelon form U: the system is consistent, and
// with every pivot +-1 the solution keeps integer values. A few draws of x look for a
// b within the bound, since the mixing that follows keeps the bound but cannot restore it.
void appendRightSide(SeededRandom& random, const VariantParams& p, Rows& u, std::int32_t n) {
    const std::int64_t spread = std::min<std::int64_t>(p.maxEntry, 4);
    std::vector<mpz_class> b(u.size());
    for (int draw = 0; draw < 16; ++draw) {
        std::vector<mpz_class> x(static_cast<std::size_t>(n));
        for (auto& v : x)
            v = random.between(-spread, spread);
        bool within = true;
        for (std::size_t i = 0; i < u.size(); ++i) {
            b[i] = 0;
            for (std::int32_t c = 0; c < n; ++c)
                b[i] += u[i][c] * x[c];
            within = within && abs(b[i]) <= p.maxEntry;
        }
        if (within)
            break;
    }
    for (std::size_t i = 0; i < u.size(); ++i)
        u[i].push_back(b[i]);
}

// Hides the echelon form: row i becomes u_i plus small multiples of the rows above it
// as already made, A = L U with L unit lower triangular. The first-nonzero pivot rule
// then finds U's pivots again, and every block of the forward pass is an integer
// matrix (its rows below the pivots are rows of L' U' for trailing parts of L and U).
// A multiple that would take an entry past the bound is not chosen.
Rows mixDown(SeededRandom& random, const VariantParams& p, Rows u) {
    for (std::size_t i = 1; i < u.size(); ++i) {
        std::vector<std::size_t> order(i);
        for (std::size_t j = 0; j < i; ++j)
            order[j] = j;
        for (std::size_t j = i; j > 1; --j)
            std::swap(order[j - 1],
                      order[static_cast<std::size_t>(random.between(0, std::int64_t(j) - 1))]);
        for (std::size_t j : order) {
            std::vector<std::int64_t> fits;
            const std::int64_t reach = p.kind == VariantKind::inverse ? 1 : 2;
            for (std::int64_t k = -reach; k <= reach; ++k) {
                if (k == 0)
                    continue;
                bool ok = true;
                for (std::size_t c = 0; c < u[i].size() && ok; ++c)
                    ok = abs(u[i][c] + k * u[j][c]) <= p.maxEntry;
                if (ok)
                    fits.push_back(k);
            }
            if (fits.empty() || random.chance(1, 4))
                continue;
            const std::int64_t k =
                fits[static_cast<std::size_t>(random.between(0, std::int64_t(fits.size()) - 1))];
            for (std::size_t c = 0; c < u[i].size(); ++c)
                u[i][c] += k * u[j][c];
        }
    }
    return u;
}

GridTexts candidate(SeededRandom& random, const VariantParams& p) {
    const std::int32_t width = isSystem(p.kind) ? p.cols - 1 : p.cols;
    const std::int32_t r = *p.rank;
    Rows u = echelonForm(random, p, choosePivotCols(random, r, width), width);
    if (isSystem(p.kind)) {
        appendRightSide(random, p, u, width);
        // rank (A|b) = r + 1: row r, zero in A, gets b = +-1, the pivot of column b.
        if (p.kind == VariantKind::inconsistent)
            u[static_cast<std::size_t>(r)].back() = random.chance(1, 2) ? 1 : -1;
    }
    const Rows a = mixDown(random, p, std::move(u));
    GridTexts grid(rasm{p.rows, p.cols});
    for (std::int32_t i = 0; i < p.rows; ++i)
        for (std::int32_t c = 0; c < p.cols; ++c)
            grid.text(i, c) = a[i][c].get_str();
    return grid;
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
    if (p.rows > maxVariantSide || p.cols > maxVariantSide + 1)
        return "размер " + sizeText(p.rows, p.cols) + " больше наибольшего " +
               sizeText(maxVariantSide, maxVariantSide + 1);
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

std::optional<std::string> variantDefect(const VariantParams& p, Variant& variant) {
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
    const auto& values = std::get<std::vector<compl >>(read);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const mpq_class& v = values[i].value();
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
    // Nor should it be mostly zeros: a quarter of A at most.
    if (4 * std::count(a.begin(), a.end(), 0) > std::int64_t(a.size()))
        return "слишком много нулей";

    const std::int32_t n = p.rows;
    const GridTexts reduced = p.kind == VariantKind::inverse ? withIdentity(grid) : grid;
    Collector collector(steps);
    ReduceOptions options;
    options.memoryLimit = p.memoryLimit;
    options.enteredValues = &variant.entered;
    options.lastValues = &variant.last;
    const auto outcome = reduce(reduced, options, collector);
    if (!std::holds_alternative<RunEnd>(outcome) || std::get<RunEnd>(outcome) != RunEnd::finished ||
        steps.empty())
        return "приведение не закончилось";
    const ExactBlock& lastValues = variant.last;

    // Block by block, each one's values in its turn.
    std::optional<std::string> defect;
    forEachBlockValues(
        steps, variant.entered, lastValues, [&](std::size_t i, const ExactBlock& values) {
            const Step& step = steps[i];
            for (std::int32_t r = 0; r < values.rows(); ++r)
                for (std::int32_t c = 0; c < values.cols(); ++c)
                    if (values.at(r, c).get_den() > p.maxDenominator) {
                        defect = "знаменатель " + step.cell(r, c);
                        return false;
                    }
            // The normalisation divides each pivot row by its leading entry, the pivot the
            // forward pass left there: its factor is 1 / pivot (a pivot 1 needs none).
            for (const RowOp& op : step.ops)
                if (op.kind == RowOp::Kind::scale) {
                    const mpq_class pivot = 1 / op.factor;
                    if (pivot.get_den() != 1 || abs(pivot) > (smallPivots(p) ? pivotLimit(p) : 1)) {
                        defect = "ведущий элемент " + pivot.get_str();
                        return false;
                    }
                }
            return true;
        });
    if (defect)
        return defect;

    const Step& last = steps.back();
    // The answer in a key should be as small as the problem: no value of the reduced
    // form (a solution, an inverse) beyond twice the entries' bound.
    for (std::int32_t r = 0; r < last.rows; ++r)
        for (std::int32_t c = 0; c < last.cols; ++c)
            if (abs(lastValues.at(r, c)) > answerBound(p))
                return "ответ " + last.cell(r, c);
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
        if (determinant(steps, lastValues, n) == 0)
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
            if (!repeated && !variantDefect(p, v)) {
                out.variants.push_back(std::move(v));
                made = true;
            }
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
