#include "command/inverse.h"

#include "command/explain_texts.h"
#include "command/report.h"
#include "command/result_summary.h"

#include <gmpxx.h>

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace korvalen {

GridTexts withIdentity(const GridTexts& square) {
    const std::int32_t n = square.size.row;
    if (n != square.size.col)
        throw std::invalid_argument(explain::notSquare);
    GridTexts augmented(rasm{n, 2 * n});
    for (std::int32_t r = 0; r < n; ++r) {
        for (std::int32_t c = 0; c < n; ++c) {
            augmented.text(r, c) = square.text(r, c);
            // Column n + c is column c of the identity: for n = 2, row 1 gets "0" in column 2 and
            // "1" in column 3.
            augmented.text(r, n + c).assign(1, r == c ? '1' : '0');
        }
    }
    return augmented;
}

namespace {

// Whether the left half of the last block of A|I is I: the inverse stands on its right.
bool leftHalfIsIdentity(const ExactBlock& last, std::int32_t n) {
    // A block of the wrong shape throws instead of giving false, which callers would report as a
    // singular matrix.
    if (last.rows() != n || last.cols() != 2 * n)
        throw std::invalid_argument("not the last block of A|I");
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            if (last.at(r, c) != (r == c ? 1 : 0))
                return false;
    return true;
}

} // namespace

std::optional<ExactBlock> inverseValues(const ExactBlock& last, std::int32_t n) {
    if (!leftHalfIsIdentity(last, n))
        return std::nullopt;
    ExactBlock inverse(rasm{n, n});
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            inverse.set(r, c, last.at(r, n + c));
    return inverse;
}

// The values decide whether there is an inverse; the texts are then copied as they stand, so
// nothing is formatted again.
std::optional<std::vector<std::string>> inverseTexts(const Step& last, const ExactBlock& values,
                                                     std::int32_t n) {
    if (last.rows != n || last.cols != 2 * n)
        throw std::invalid_argument("not the last block of A|I");
    if (!leftHalfIsIdentity(values, n))
        return std::nullopt;
    std::vector<std::string> texts;
    // Widened before multiplying: n * n in 32 bits would overflow from n = 46341 on.
    texts.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            texts.push_back(last.cell(r, n + c));
    return texts;
}

void inverseLines(const Step& last, const ExactBlock& values, std::int32_t n,
                  const std::function<void(const std::string&)>& line) {
    // The whole block of A|I, or its right half alone.
    if (last.rows != n || (last.cols != 2 * n && last.cols != n))
        throw std::invalid_argument("not the last block of A|I");
    // Where the inverse starts in the texts: with n = 3, column 3 of a six-column block, or column
    // 0 when only the right half was kept. The values must still be the full block in both cases.
    const std::int32_t first = last.cols - n;
    if (!leftHalfIsIdentity(values, n)) {
        line("");
        line(std::string(explain::singular));
        return;
    }
    // Dimensions can be right while the texts are absent. This is tested before the first line
    // goes out, so a failure leaves no half-written inverse, and after the singular case, which
    // needs no texts.
    if (last.cells.size() !=
        static_cast<std::size_t>(last.rows) * static_cast<std::size_t>(last.cols))
        throw std::logic_error("internal error: the texts of the inverse were not kept");
    line("");
    line(std::string(explain::inverseHeading));
    // The rows are laid out from the block's own texts: no copy of them is made.
    std::vector<std::string_view> row(static_cast<std::size_t>(n));
    for (std::int32_t r = 0; r < n; ++r) {
        for (std::int32_t c = 0; c < n; ++c)
            row[static_cast<std::size_t>(c)] = last.cell(r, first + c);
        line(rowLine(row));
    }
}

std::vector<std::string> inverseLines(const Step& last, const ExactBlock& values, std::int32_t n) {
    std::vector<std::string> lines;
    inverseLines(last, values, n, [&lines](const std::string& l) { lines.push_back(l); });
    return lines;
}

std::vector<std::string> inverseCheckLines(const ExactBlock& entered, const ExactBlock& last,
                                           std::int32_t n) {
    // A singular matrix returns here, before the shape of the entered block is looked at.
    if (!leftHalfIsIdentity(last, n))
        return {};
    if (entered.rows() != n || (entered.cols() != 2 * n && entered.cols() != n))
        throw std::invalid_argument("not the first block of A|I, nor A");
    // A*X = E in integers: row r of A times its denominators' lcm L_r is a row of
    // integers a, column c of X times its lcm D_c a column of integers x, and
    // sum_k A_rk X_kc = (sum_k a_k x_k) / (L_r D_c) is 1 or 0 exactly when that sum of
    // integer products is L_r D_c or 0. No gcd is taken, and no copy of X is made.
    const auto size = static_cast<std::size_t>(n);
    // A's scaled rows are kept for the whole check because every column of X meets them; X is
    // scaled one column at a time into a reused buffer.
    std::vector<mpz_class> rowsOfA(size * size), rowLcm(size);
    for (std::size_t r = 0; r < size; ++r) {
        mpz_class& lcm = rowLcm[r];
        lcm = 1;
        for (std::int32_t k = 0; k < n; ++k)
            mpz_lcm(lcm.get_mpz_t(), lcm.get_mpz_t(),
                    entered.at(static_cast<std::int32_t>(r), k).get_den_mpz_t());
        for (std::int32_t k = 0; k < n; ++k) {
            const mpq_class& a = entered.at(static_cast<std::int32_t>(r), k);
            mpz_class& scaled = rowsOfA[r * size + static_cast<std::size_t>(k)];
            // Exact division is valid because the lcm is a multiple of each denominator. A row
            // 1/2, 1/3 has lcm 6 and becomes 3, 2.
            mpz_divexact(scaled.get_mpz_t(), lcm.get_mpz_t(), a.get_den_mpz_t());
            scaled *= a.get_num();
        }
    }
    std::vector<mpz_class> column(size);
    mpz_class lcm, sum, expected;
    for (std::int32_t c = 0; c < n; ++c) {
        lcm = 1;
        for (std::int32_t k = 0; k < n; ++k)
            mpz_lcm(lcm.get_mpz_t(), lcm.get_mpz_t(), last.at(k, n + c).get_den_mpz_t());
        for (std::int32_t k = 0; k < n; ++k) {
            const mpq_class& x = last.at(k, n + c);
            mpz_class& scaled = column[static_cast<std::size_t>(k)];
            mpz_divexact(scaled.get_mpz_t(), lcm.get_mpz_t(), x.get_den_mpz_t());
            scaled *= x.get_num();
        }
        for (std::size_t r = 0; r < size; ++r) {
            sum = 0;
            for (std::size_t k = 0; k < size; ++k)
                mpz_addmul(sum.get_mpz_t(), rowsOfA[r * size + k].get_mpz_t(),
                           column[k].get_mpz_t());
            // For A = 2/3 and X = 3/2 the scaled entries are 2 and 3 and the lcms 3 and 2, so the
            // sum 6 must equal 3 * 2. Off the diagonal the scale does not matter, as zero stays
            // zero.
            if (r == static_cast<std::size_t>(c))
                expected = rowLcm[r] * lcm;
            else
                expected = 0;
            if (sum != expected)
                throw std::logic_error("internal error: A*A^-1 is not E; the inverse is not shown");
        }
    }
    return {"", explain::inverseCheck};
}

std::string inverseSummary(const std::vector<Step>& steps, const ExactBlock& last, std::int32_t n) {
    if (steps.empty())
        return {};
    std::int32_t rank = 0;
    for (std::int32_t c : rankProfile(last).pivotCols)
        rank += c < n;
    // Without an identity on the left A is singular, so the determinant is 0 and the steps are not
    // consulted.
    const mpq_class det = leftHalfIsIdentity(last, n) ? determinant(steps, last, n) : mpq_class(0);
    return explain::rank + std::to_string(rank) + explain::determinant + plainValue(det);
}

} // namespace korvalen
