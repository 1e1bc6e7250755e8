#include "command/back_substitution.h"

#include "command/method_texts.h"
#include "command/result_summary.h"
#include "command/solution.h"

#include <gmpxx.h>

#include <utility>

namespace korvalen {

namespace {

using Values = std::vector<std::vector<mpq_class>>;

// The whole matrix of `size`: what the block does not print is zero.
Values valuesOf(const ExactBlock& block, rasm size) {
    Values m(static_cast<std::size_t>(size.row), std::vector<mpq_class>(size.col));
    for (std::int32_t r = 0; r < size.row; ++r)
        for (std::int32_t c = 0; c < size.col; ++c)
            m[r][c] = block.valueOr0(r, c);
    return m;
}

std::int32_t leadOf(const std::vector<mpq_class>& row) {
    for (std::size_t c = 0; c < row.size(); ++c)
        if (row[c] != 0)
            return static_cast<std::int32_t>(c);
    return -1;
}

// "2 - 3/2*x3 + x4", as the solution's lines write an unknown.
std::string expression(const mpq_class& constant,
                       const std::vector<std::pair<std::int32_t, mpq_class>>& terms) {
    std::string text;
    if (constant != 0 || terms.empty())
        text = plainValue(constant);
    for (const auto& [x, k] : terms) {
        const mpq_class size = abs(k);
        if (text.empty())
            text = k < 0 ? "-" : "";
        else
            text += k < 0 ? " - " : " + ";
        if (size != 1)
            text += size.get_str(10) + "*";
        text += "x" + std::to_string(x + 1);
    }
    return text;
}

} // namespace

std::vector<std::string> backSubstitutionLines(const ExactBlock& echelon, rasm size) {
    const Values m = valuesOf(echelon, size);
    const std::int32_t n = size.col - 1; // the unknowns; column n is b
    std::vector<std::int32_t> pivotRow(static_cast<std::size_t>(n), -1);
    std::vector<std::int32_t> pivotCols;
    for (std::size_t r = 0; r < m.size(); ++r) {
        const std::int32_t lead = leadOf(m[r]);
        if (lead < 0)
            continue;
        if (lead == n)
            return {}; // 0 = b with b != 0
        pivotRow[lead] = static_cast<std::int32_t>(r);
        pivotCols.push_back(lead);
    }
    if (n == 0 || pivotCols.empty())
        return {};
    // Each unknown as the reduced form gives it: a constant and the free unknowns.
    const SystemSolution solution = solveSystem(reducedRowEchelon(echelon), size);

    std::vector<std::string> lines{"", methodText::backSubstitution};
    for (auto it = pivotCols.rbegin(); it != pivotCols.rend(); ++it) {
        const std::int32_t x = *it;
        const auto& row = m[static_cast<std::size_t>(pivotRow[x])];
        // a*x + sum of c_j*x_j = b, so x = b/a - sum of c_j/a*x_j.
        std::vector<std::pair<std::int32_t, mpq_class>> terms;
        bool substituted = false;
        for (std::int32_t j = x + 1; j < n; ++j)
            if (row[j] != 0) {
                terms.emplace_back(j, -row[j] / row[x]);
                substituted = substituted || pivotRow[j] >= 0;
            }
        std::string line = "x" + std::to_string(x + 1) + " = " + expression(row[n] / row[x], terms);
        if (substituted) {
            const SystemSolution::Unknown& u = solution.unknowns.at(static_cast<std::size_t>(x));
            line += " = " + expression(u.constant, u.terms);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace korvalen
