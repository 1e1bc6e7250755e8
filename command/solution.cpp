#include "command/solution.h"

#include "command/explain_texts.h"
#include "command/op_typography.h"

#include <stdexcept>

namespace korvalen {

SystemSolution solveSystem(const ExactBlock& last, rasm size) {
    if (size.col < 1 || size.row < 1 || last.rows() > size.row || last.cols() > size.col)
        throw std::invalid_argument("the block does not fit the system");
    // The whole matrix A|b: what the block does not print is zero.
    std::vector<std::vector<mpq_class>> m(static_cast<std::size_t>(size.row),
                                          std::vector<mpq_class>(size.col));
    for (std::int32_t r = 0; r < last.rows(); ++r)
        for (std::int32_t c = 0; c < last.cols(); ++c)
            m[r][c] = last.at(r, c);

    SystemSolution solution;
    solution.profile = rankProfile(last);
    const std::int32_t n = size.col - 1; // the unknowns; column n is b
    for (std::int32_t c : solution.profile.pivotCols)
        if (c == n) {
            solution.kind = SystemSolution::Kind::inconsistent;
            return solution;
        }
    if (n == 0)
        return solution; // noUnknowns: b is all zero

    // In reduced row echelon form pivot row i reads
    //   x_p + sum over free j of a_ij x_j = b_i,  so  x_p = b_i - sum a_ij x_j.
    std::vector<std::int32_t> pivotRowOf(static_cast<std::size_t>(n), -1);
    for (std::size_t i = 0; i < solution.profile.pivotCols.size(); ++i)
        pivotRowOf[solution.profile.pivotCols[i]] = static_cast<std::int32_t>(i);
    solution.unknowns.resize(static_cast<std::size_t>(n));
    bool anyFree = false;
    for (std::int32_t x = 0; x < n; ++x) {
        SystemSolution::Unknown& u = solution.unknowns[x];
        const std::int32_t r = pivotRowOf[x];
        if (r < 0) {
            u.isFree = anyFree = true;
            continue;
        }
        // The leading entry is 1 after the normalisation; divide anyway, so that the
        // answer does not rest on it.
        const mpq_class lead = m[r][x];
        u.constant = m[r][n] / lead;
        for (std::int32_t j = x + 1; j < n; ++j)
            if (pivotRowOf[j] < 0 && m[r][j] != 0)
                u.terms.emplace_back(j, -m[r][j] / lead);
    }
    solution.kind = anyFree ? SystemSolution::Kind::infinite : SystemSolution::Kind::unique;
    return solution;
}

namespace {

std::string unknownName(std::int32_t x, Notation notation) {
    // Appended, not "x" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal plus
    // a temporary string.
    std::string name = "x";
    name += notation == Notation::plain ? std::to_string(x + 1) : subscriptDigits(x + 1);
    return name;
}

std::string expression(const SystemSolution::Unknown& u, Notation notation) {
    const bool plain = notation == Notation::plain;
    const char* spacedMinus = plain ? " - " : " \u2212 ";
    const char* minus = plain ? "-" : "\u2212";
    const std::string times = plain ? "*" : "·";
    std::string text;
    if (u.constant != 0 || u.terms.empty())
        text = plain ? plainValue(u.constant) : textbookValue(u.constant);
    for (const auto& [x, k] : u.terms) {
        const mpq_class size = abs(k);
        if (text.empty())
            text = k < 0 ? minus : "";
        else
            text += k < 0 ? spacedMinus : " + ";
        if (size != 1)
            text += size.get_str(10) + times;
        text += unknownName(x, notation);
    }
    return text;
}

} // namespace

std::vector<std::string> solutionLines(const SystemSolution& solution, Notation notation) {
    std::vector<std::string> lines{rankLine(solution.profile)};
    switch (solution.kind) {
    case SystemSolution::Kind::inconsistent:
        lines.emplace_back(explain::inconsistent);
        break;
    case SystemSolution::Kind::noUnknowns:
        lines.emplace_back(explain::noUnknowns);
        break;
    case SystemSolution::Kind::unique:
    case SystemSolution::Kind::infinite:
        for (std::size_t x = 0; x < solution.unknowns.size(); ++x) {
            const auto& u = solution.unknowns[x];
            const std::string name = unknownName(static_cast<std::int32_t>(x), notation);
            lines.push_back(u.isFree ? name + explain::freeVariable
                                     : name + " = " + expression(u, notation));
        }
        break;
    }
    return lines;
}

} // namespace korvalen
