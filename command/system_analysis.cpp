#include "command/system_analysis.h"

#include "command/explain_texts.h"
#include "command/op_typography.h"
#include "command/solution.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace korvalen {

namespace {

using Rows = std::vector<std::vector<mpq_class>>;

// The values of a block as a whole rows x cols matrix, zero beyond the block.
Rows wholeMatrix(const ExactBlock& block, rasm size) {
    if (block.rows() > size.row || block.cols() > size.col)
        throw std::invalid_argument("the block does not fit the system");
    Rows m(static_cast<std::size_t>(size.row), std::vector<mpq_class>(size.col));
    for (std::int32_t r = 0; r < block.rows(); ++r)
        for (std::int32_t c = 0; c < block.cols(); ++c)
            m[r][c] = block.at(r, c);
    return m;
}

// Gauss-Jordan to the reduced row echelon form, in place; the pivot columns, left to
// right. Every method ends in a matrix row-equivalent to the entered one, and they
// all share this one reduced form: a block already in it costs one look per value.
std::vector<std::int32_t> reduceInPlace(Rows& m, std::int32_t cols) {
    std::vector<std::int32_t> pivots;
    std::size_t lead = 0;
    for (std::int32_t c = 0; c < cols && lead < m.size(); ++c) {
        std::size_t p = lead;
        while (p < m.size() && m[p][c] == 0)
            ++p;
        if (p == m.size())
            continue;
        std::swap(m[p], m[lead]);
        if (m[lead][c] != 1) {
            const mpq_class k = 1 / m[lead][c];
            for (mpq_class& v : m[lead])
                v *= k;
        }
        for (std::size_t r = 0; r < m.size(); ++r)
            if (r != lead && m[r][c] != 0) {
                const mpq_class k = m[r][c];
                for (std::size_t j = 0; j < m[r].size(); ++j)
                    m[r][j] -= k * m[lead][j];
            }
        pivots.push_back(c);
        ++lead;
    }
    return pivots;
}

// The system as entered with every row times the common denominator of its values:
// integers, so that the check multiplies integers and never cancels a fraction. Row i
// of A X = B holds exactly when row i of the scaled system does.
struct IntegerSystem {
    std::vector<std::vector<mpz_class>> a; // A, row by row
    std::vector<mpz_class> b;              // B, or 0
};

IntegerSystem integerSystem(const Rows& m, std::int32_t n, bool homogeneous) {
    IntegerSystem s;
    for (const auto& row : m) {
        mpz_class den = 1;
        for (const mpq_class& v : row)
            den = lcm(den, v.get_den());
        s.a.emplace_back();
        for (std::int32_t j = 0; j < n; ++j)
            s.a.back().push_back(row[j].get_num() * (den / row[j].get_den()));
        s.b.push_back(homogeneous ? mpz_class(0) : row[n].get_num() * (den / row[n].get_den()));
    }
    return s;
}

// Whether A x = B (or A x = 0): with x = X / D for integers X, whether A X = D B.
bool solves(const IntegerSystem& s, const std::vector<mpq_class>& x, bool zeroRight) {
    mpz_class d = 1;
    for (const mpq_class& v : x)
        d = lcm(d, v.get_den());
    std::vector<mpz_class> scaled;
    for (const mpq_class& v : x)
        scaled.push_back(v.get_num() * (d / v.get_den()));
    for (std::size_t i = 0; i < s.a.size(); ++i) {
        mpz_class sum = 0;
        // A fundamental vector is zero at every free unknown but its own.
        for (std::size_t j = 0; j < scaled.size(); ++j)
            if (scaled[j] != 0)
                sum += s.a[i][j] * scaled[j];
        if (sum != (zeroRight ? mpz_class(0) : mpz_class(s.b[i] * d)))
            return false;
    }
    return true;
}

[[noreturn]] void defect(const std::string& what) {
    throw std::logic_error("internal error: " + what +
                           " does not satisfy the system; the answer is not shown");
}

// "12", or "₁₂" in the textbook's notation.
std::string index(std::int64_t i, Notation notation) {
    return notation == Notation::plain ? std::to_string(i) : subscriptDigits(i);
}

std::string unknownList(const std::vector<std::int32_t>& unknowns, Notation notation) {
    if (unknowns.empty())
        return explain::none;
    std::string text;
    for (std::size_t i = 0; i < unknowns.size(); ++i) {
        text += i ? ", x" : "x";
        text += index(unknowns[i] + 1, notation);
    }
    return text;
}

std::string fundamentalName(std::size_t i, Notation notation = Notation::plain) {
    std::string name = "Ф";
    name += index(static_cast<std::int64_t>(i) + 1, notation);
    return name;
}

} // namespace

SystemAnalysis SystemAnalysis::of(const ExactBlock& entered, const ExactBlock& last, rasm size,
                                  bool homogeneous) {
    if (size.row < 1 || size.col < 1)
        throw std::invalid_argument("a system of no rows or no columns");
    SystemAnalysis a;
    a.homogeneous_ = homogeneous;
    const std::int32_t n = homogeneous ? size.col : size.col - 1;
    a.unknowns_ = n;
    const Rows original = wholeMatrix(entered, size);
    Rows m = wholeMatrix(last, size);
    const std::vector<std::int32_t> pivots = reduceInPlace(m, size.col);

    // The reduced form of A|B begins with that of A: rang A counts the pivots left of B.
    a.rankAB_.pivotCols = pivots;
    a.rankAB_.rank = static_cast<std::int32_t>(pivots.size());
    for (std::int32_t c : pivots)
        if (c < n)
            a.rankA_.pivotCols.push_back(c);
    a.rankA_.rank = static_cast<std::int32_t>(a.rankA_.pivotCols.size());
    if (a.rankA_.rank < a.rankAB_.rank) {
        a.verdict_ = Verdict::inconsistent;
        return a;
    }

    std::vector<std::int32_t> pivotRowOf(static_cast<std::size_t>(n), -1);
    for (std::size_t i = 0; i < pivots.size(); ++i)
        pivotRowOf[pivots[i]] = static_cast<std::int32_t>(i);
    for (std::int32_t x = 0; x < n; ++x)
        (pivotRowOf[x] < 0 ? a.free_ : a.basic_).push_back(x);
    a.verdict_ = a.free_.empty() ? Verdict::unique : Verdict::infinite;

    // Pivot row r reads x_p + sum over free j of m[r][j] x_j = b_r: with the free
    // unknowns 0, x_p = b_r; with free unknown j alone 1 (and B = 0), x_p = -m[r][j].
    a.particular_.assign(static_cast<std::size_t>(n), 0);
    if (!homogeneous)
        for (std::int32_t x : a.basic_)
            a.particular_[x] = m[pivotRowOf[x]][n];
    for (std::int32_t j : a.free_) {
        std::vector<mpq_class> phi(static_cast<std::size_t>(n));
        phi[j] = 1;
        for (std::int32_t x : a.basic_)
            phi[x] = -m[pivotRowOf[x]][j];
        a.fundamental_.push_back(std::move(phi));
    }

    // The check, on the system as entered: A X0 = B and A Фi = 0.
    const IntegerSystem system = integerSystem(original, n, homogeneous);
    if (!solves(system, a.particular_, homogeneous))
        defect("X0");
    for (std::size_t k = 0; k < a.fundamental_.size(); ++k)
        if (!solves(system, a.fundamental_[k], true))
            defect(fundamentalName(k));
    return a;
}

std::string vectorText(const std::vector<mpq_class>& values, Notation notation) {
    std::string text = "(";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += "; ";
        text += notation == Notation::plain ? plainValue(values[i]) : textbookValue(values[i]);
    }
    return text + ")";
}

std::string fundamentalVectorName(std::size_t i, Notation notation) {
    return fundamentalName(i, notation);
}

std::string particularVectorName(Notation notation) {
    return notation == Notation::plain ? "X0" : "X₀";
}

std::vector<std::string> analysisLines(const SystemAnalysis& a, Notation notation,
                                       VectorLayout layout) {
    const bool named = layout == VectorLayout::named;
    const bool plain = notation == Notation::plain;
    const std::string x0 = plain ? "X0" : "X₀";
    const std::string times = plain ? "*" : "·";
    std::vector<std::string> lines{""};
    lines.push_back(explain::rankOfA + std::to_string(a.rankA().rank) + explain::rankOfAB +
                    std::to_string(a.rankAB().rank));
    if (a.verdict() == SystemAnalysis::Verdict::inconsistent) {
        lines.emplace_back(explain::verdictInconsistent);
        return lines;
    }
    // A column B alone: nothing to find, and today's lines say so.
    if (a.unknowns() == 0)
        return lines;
    const std::size_t k = a.fundamental().size();
    lines.push_back(k == 0 ? std::string(explain::verdictUnique)
                           : explain::verdictInfinite + std::to_string(k));
    lines.push_back(explain::basicUnknowns + unknownList(a.basicUnknowns(), notation) +
                    explain::freeUnknowns + unknownList(a.freeUnknowns(), notation));
    if (a.homogeneous() && k == 0) {
        lines.emplace_back(explain::onlyZeroSolution);
        return lines;
    }
    if (!a.homogeneous()) {
        std::string line =
            std::string(explain::particularSolution)
                .replace(std::string_view(explain::particularSolution).find("X0"), 2, x0);
        // "частное решение: X₀ = " less its " = ": the vector stands in the table.
        lines.push_back(named ? line.substr(0, line.size() - 3)
                              : line + vectorText(a.particular(), notation));
    }
    if (k == 0) {
        lines.emplace_back(explain::noFundamentalSystem);
    } else if (named) {
        std::string line = explain::fundamentalSystem;
        for (std::size_t i = 0; i < k; ++i)
            line += (i ? ", " : " ") + fundamentalName(i, notation);
        lines.push_back(line);
    } else {
        lines.emplace_back(explain::fundamentalSystem);
        for (std::size_t i = 0; i < k; ++i)
            lines.push_back(fundamentalName(i, notation) + " = " +
                            vectorText(a.fundamental()[i], notation));
    }
    std::string general = explain::generalSolution;
    std::string check = explain::checkPrefix;
    if (!a.homogeneous()) {
        general += x0;
        check += "A" + times + x0 + " = B";
    }
    for (std::size_t i = 0; i < k; ++i) {
        const std::string name = fundamentalName(i, notation);
        general += (i == 0 && a.homogeneous() ? "c" : " + c") +
                   index(static_cast<std::int64_t>(i) + 1, notation) + times + name;
        check += (i == 0 && a.homogeneous() ? "A" : ", A") + times + name + " = 0";
    }
    lines.push_back(general);
    // Only an analysis that passed its check exists (SystemAnalysis::of throws otherwise).
    lines.push_back(check + explain::checkPassed);
    return lines;
}

std::vector<std::string> systemLines(const ExactBlock& entered, const ExactBlock& last, rasm size,
                                     bool homogeneous, Notation notation) {
    return systemLines(SystemAnalysis::of(entered, last, size, homogeneous), last, size, notation);
}

std::vector<std::string> systemLines(const SystemAnalysis& analysis, const ExactBlock& last,
                                     rasm size, Notation notation, VectorLayout layout) {
    // A homogeneous system is A|0: the zero column B is beyond every block.
    const rasm augmented = analysis.homogeneous() ? rasm{size.row, size.col + 1} : size;
    std::vector<std::string> lines{""};
    // Today's solution lines read the reduced form, whichever method made the chain.
    for (std::string& line :
         solutionLines(solveSystem(reducedRowEchelon(last), augmented), notation))
        lines.push_back(std::move(line));
    for (std::string& line : analysisLines(analysis, notation, layout))
        lines.push_back(std::move(line));
    return lines;
}

} // namespace korvalen
