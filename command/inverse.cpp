#include "command/inverse.h"

#include "command/explain_texts.h"
#include "command/report.h"
#include "command/result_summary.h"

#include <stdexcept>
#include <string_view>

namespace korvalen {

GridTexts withIdentity(const GridTexts& square) {
    const std::int32_t n = square.size.row;
    if (n != square.size.col)
        throw std::invalid_argument(explain::notSquare);
    GridTexts augmented(rasm{n, 2 * n});
    for (std::int32_t r = 0; r < n; ++r) {
        for (std::int32_t c = 0; c < n; ++c) {
            augmented.text(r, c) = square.text(r, c);
            augmented.text(r, n + c).assign(1, r == c ? '1' : '0');
        }
    }
    return augmented;
}

std::optional<ExactBlock> inverseValues(const ExactBlock& last, std::int32_t n) {
    if (last.rows() != n || last.cols() != 2 * n)
        throw std::invalid_argument("not the last block of A|I");
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            if (last.at(r, c) != (r == c ? 1 : 0))
                return std::nullopt;
    ExactBlock inverse(rasm{n, n});
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            inverse.set(r, c, last.at(r, n + c));
    return inverse;
}

std::optional<std::vector<std::string>> inverseTexts(const Step& last, const ExactBlock& values,
                                                     std::int32_t n) {
    if (last.rows != n || last.cols != 2 * n)
        throw std::invalid_argument("not the last block of A|I");
    if (!inverseValues(values, n))
        return std::nullopt;
    std::vector<std::string> texts;
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            texts.push_back(last.cell(r, n + c));
    return texts;
}

std::vector<std::string> inverseLines(const Step& last, const ExactBlock& values, std::int32_t n) {
    const auto inverse = inverseTexts(last, values, n);
    if (!inverse)
        return {"", explain::singular};
    std::vector<std::string> lines{"", explain::inverseHeading};
    for (std::int32_t r = 0; r < n; ++r) {
        std::vector<std::string_view> row;
        for (std::int32_t c = 0; c < n; ++c)
            row.emplace_back((*inverse)[static_cast<std::size_t>(r * n + c)]);
        lines.push_back(rowLine(row));
    }
    return lines;
}

std::vector<std::string> inverseCheckLines(const ExactBlock& entered, const ExactBlock& last,
                                           std::int32_t n) {
    const auto inverse = inverseValues(last, n);
    if (!inverse)
        return {};
    if (entered.rows() != n || entered.cols() != 2 * n)
        throw std::invalid_argument("not the first block of A|I");
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c) {
            mpq_class sum = 0;
            for (std::int32_t k = 0; k < n; ++k)
                sum += entered.at(r, k) * inverse->at(k, c);
            if (sum != (r == c ? 1 : 0))
                throw std::logic_error("internal error: A*A^-1 is not E; the inverse is not shown");
        }
    return {"", explain::inverseCheck};
}

std::string inverseSummary(const std::vector<Step>& steps, const ExactBlock& last, std::int32_t n) {
    if (steps.empty())
        return {};
    std::int32_t rank = 0;
    for (std::int32_t c : rankProfile(last).pivotCols)
        rank += c < n;
    const mpq_class det = inverseValues(last, n) ? determinant(steps, last, n) : mpq_class(0);
    return explain::rank + std::to_string(rank) + explain::determinant + plainValue(det);
}

} // namespace korvalen
