/*
 * Solves a square linear system by Cramer's rule in exact rational arithmetic and writes the
 * result as plain or LaTeX lines. The grid is read into coefficients and a right-hand column, then
 * the determinant of the coefficients is found, and if it is not zero, one more for each column
 * replaced by the right-hand side. The unknowns are not stored but divided out when asked for. A
 * run stopped by memory or by the user keeps the determinants already found, so the end state must
 * be looked at before the answer is formatted as complete.
 */
#include "command/cramer.h"

#include "command/latex.h"
#include "command/memory_budget.h"
#include "command/method_reduction.h"
#include "command/method_texts.h"
#include "command/result_summary.h"

#include <atomic>
#include <optional>
#include <stdexcept>
#include <utility>

namespace korvalen {

bool isCramerShape(rasm size) {
    return size.row >= 1 && size.col == size.row + 1;
}

// Empty when d is 0, which also avoids dividing by it. With d = -2 and minors 8 and -9 the
// unknowns are -4 and 9/2. After a stopped run there are only as many unknowns as minors found.
std::vector<mpq_class> CramerAnswer::unknowns() const {
    std::vector<mpq_class> x;
    if (d == 0)
        return x;
    for (const mpq_class& di : minors)
        x.push_back(di / d);
    return x;
}

// Takes the matrix by value because elimination overwrites it. The determinant is the product of
// the pivots, negated at each row swap: rows (0, 2) and (3, 4) swap, giving -1 · 3 · 2 = -6. An
// empty matrix gives 1. look, if given, runs before each row update and may end the work by
// throwing.
mpq_class eliminationDeterminant(std::vector<std::vector<mpq_class>> a,
                                 const std::function<void()>& look) {
    const std::size_t n = a.size();
    mpq_class det = 1;
    for (std::size_t c = 0; c < n; ++c) {
        // The values are exact, so the first nonzero entry serves as pivot and no search for the
        // largest is needed. A column with none makes the determinant 0.
        std::size_t p = c;
        while (p < n && a[p][c] == 0)
            ++p;
        if (p == n)
            return 0;
        if (p != c) {
            std::swap(a[p], a[c]);
            det = -det;
        }
        det *= a[c][c];
        for (std::size_t r = c + 1; r < n; ++r) {
            if (a[r][c] == 0)
                continue;
            if (look)
                look();
            // Taken before the loop, whose first step j = c turns a[r][c] into 0.
            const mpq_class f = a[r][c] / a[c][c];
            for (std::size_t j = c; j < n; ++j)
                a[r][j] -= f * a[c][j];
        }
    }
    return det;
}

std::variant<Refusal, CramerAnswer> cramer(const GridTexts& grid, const ReduceOptions& options) {
    if (!isCramerShape(grid.size))
        throw std::invalid_argument("Cramer's rule needs an n x (n+1) matrix");
    auto read = readGridValues(grid, options);
    if (auto* refusal = std::get_if<Refusal>(&read))
        return std::move(*refusal);
    const auto& values = std::get<std::vector<compl >>(read);
    const std::size_t n = static_cast<std::size_t>(grid.size.row);
    std::vector<std::vector<mpq_class>> a(n, std::vector<mpq_class>(n));
    std::vector<mpq_class> b(n);
    // Each row of values holds n coefficients and then the right-hand side: for n = 2 row 1 is
    // values[3], values[4] and b[1] = values[5].
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t c = 0; c < n; ++c)
            a[r][c] = values[r * (n + 1) + c].value();
        b[r] = values[r * (n + 1) + n].value();
    }
    // Declared outside the try, so that what was found before an exception is still returned.
    CramerAnswer answer;
    // The n + 1 eliminations hold no blocks, only their numbers, which the budget counts
    // as GMP allocates them; the resident memory is looked at as the passes look at it.
    struct Stopped {};
    std::optional<MemoryBudget> ownBudget;
    if (!options.budget)
        ownBudget.emplace(options.memoryLimit);
    const auto look = [&] {
        MemoryBudget::throwIfSpent();
        if (options.control && options.control->stop.load(std::memory_order_relaxed))
            throw Stopped{};
    };
    try {
        answer.d = eliminationDeterminant(a, look);
        // Without a unique solution the other determinants are not computed and minors stays
        // empty.
        if (answer.d == 0)
            return answer;
        for (std::size_t i = 0; i < n; ++i) {
            // A fresh copy for each unknown, or the column replaced for the previous one would
            // remain. For rows (1, 2 | 5) and (3, 4 | 6) the first determinant is 5 · 4 - 2 · 6 =
            // 8.
            auto ai = a;
            for (std::size_t r = 0; r < n; ++r)
                ai[r][i] = b[r];
            answer.minors.push_back(eliminationDeterminant(std::move(ai), look));
        }
    } catch (const MemoryBudget::Spent&) {
        answer.end = RunEnd::outOfMemory;
    } catch (const Stopped&) {
        answer.end = RunEnd::cancelled;
    }
    return answer;
}

// For finished runs only: a d still 0 because the run stopped early would be reported here as the
// rule not being applicable.
std::vector<std::string> cramerLines(const CramerAnswer& answer) {
    if (answer.d == 0)
        return {methodText::cramerNotApplicable};
    std::vector<std::string> lines{"D = " + plainValue(answer.d)};
    for (std::size_t i = 0; i < answer.minors.size(); ++i)
        lines.push_back("D" + std::to_string(i + 1) + " = " + plainValue(answer.minors[i]));
    const auto x = answer.unknowns();
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::string k = std::to_string(i + 1);
        lines.push_back("x" + k + " = D" + k + "/D = " + plainValue(x[i]));
    }
    return lines;
}

std::vector<std::string> cramerLatex(const CramerAnswer& answer) {
    auto tex = [](const mpq_class& v) { return latexValue(plainValue(v)); };
    std::vector<std::string> lines{latexHeader()};
    if (answer.d == 0) {
        lines.push_back("\\[\\Delta = 0\\]");
        return lines;
    }
    std::string deltas = "\\[\\Delta = " + tex(answer.d);
    for (std::size_t i = 0; i < answer.minors.size(); ++i)
        deltas += ",\\quad \\Delta_{" + std::to_string(i + 1) + "} = " + tex(answer.minors[i]);
    lines.push_back(deltas + "\\]");
    const auto x = answer.unknowns();
    std::string xs = "\\[";
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::string k = std::to_string(i + 1);
        // The parentheses make the right operand a std::string; without them two character
        // pointers would be added, which does not compile.
        xs += (i ? ",\\quad " : "") + ("x_{" + k + "} = \\frac{\\Delta_{" + k + "}}{\\Delta} = ") +
              tex(x[i]);
    }
    lines.push_back(xs + "\\]");
    return lines;
}

std::variant<Refusal, RunEnd> writeCramer(const GridTexts& grid, const ReduceOptions& options,
                                          const std::function<void(const std::string&)>& lines,
                                          bool latex) {
    auto outcome = cramer(grid, options);
    if (auto* refusal = std::get_if<Refusal>(&outcome))
        return std::move(*refusal);
    const CramerAnswer& answer = std::get<CramerAnswer>(outcome);
    if (answer.end != RunEnd::finished) {
        // The determinants found before the run ended, as the lines would begin; D is
        // found first and is not 0 once any other is.
        if (!latex && answer.d != 0) {
            lines("D = " + plainValue(answer.d));
            for (std::size_t i = 0; i < answer.minors.size(); ++i)
                lines("D" + std::to_string(i + 1) + " = " + plainValue(answer.minors[i]));
        }
        // The caller learns from this value that the lines above are partial; in LaTeX nothing has
        // been written.
        return answer.end;
    }
    for (const std::string& line : latex ? cramerLatex(answer) : cramerLines(answer))
        lines(line);
    return RunEnd::finished;
}

} // namespace korvalen
