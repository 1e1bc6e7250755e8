#include "command/result_summary.h"

#include "command/explain_texts.h"

#include <stdexcept>

namespace korvalen {

GridTexts typedPart(const GridTexts& grid) {
    std::int32_t rows = 1, cols = 1;
    for (std::int32_t r = 0; r < grid.size.row; ++r)
        for (std::int32_t c = 0; c < grid.size.col; ++c)
            if (!grid.text(r, c).empty()) {
                rows = std::max(rows, r + 1);
                cols = std::max(cols, c + 1);
            }
    GridTexts cut(rasm{rows, cols});
    for (std::int32_t r = 0; r < rows && r < grid.size.row; ++r)
        for (std::int32_t c = 0; c < cols && c < grid.size.col; ++c)
            cut.text(r, c) = grid.text(r, c);
    return cut;
}

bool isReducedEchelon(const ExactBlock& block) {
    std::int32_t lastLead = -1;
    bool zeroRowSeen = false;
    for (std::int32_t r = 0; r < block.rows(); ++r) {
        std::int32_t lead = -1;
        for (std::int32_t c = 0; c < block.cols() && lead < 0; ++c)
            if (block.at(r, c) != 0)
                lead = c;
        if (lead < 0) {
            zeroRowSeen = true;
            continue;
        }
        // Below a zero row, right of the lead above, a leading 1 alone in its column.
        if (zeroRowSeen || lead <= lastLead || block.at(r, lead) != 1)
            return false;
        for (std::int32_t i = 0; i < block.rows(); ++i)
            if (i != r && block.at(i, lead) != 0)
                return false;
        lastLead = lead;
    }
    return true;
}

RankProfile rankProfile(const ExactBlock& last) {
    RankProfile profile;
    for (std::int32_t r = 0; r < last.rows(); ++r)
        for (std::int32_t c = 0; c < last.cols(); ++c)
            if (last.at(r, c) != 0) {
                profile.pivotCols.push_back(c);
                break;
            }
    profile.rank = static_cast<std::int32_t>(profile.pivotCols.size());
    return profile;
}

mpq_class determinant(const std::vector<Step>& steps, const ExactBlock& last, std::int32_t n) {
    if (steps.empty())
        throw std::invalid_argument("determinant of an empty stream");
    // Rows or columns beyond the printed extent are zero, and then so is the rank.
    if (rankProfile(last).rank < n)
        return 0;
    // Full rank: the last block is the identity, and undoing the operations from it
    // gives the determinant: an exchange flips the sign, adding a multiple of another
    // row keeps it, scaling a row by k multiplies it by k.
    mpq_class product = 1;
    for (const Step& step : steps)
        for (const RowOp& op : step.ops)
            switch (op.kind) {
            case RowOp::Kind::exchange:
                if (op.row != op.other)
                    product = -product;
                break;
            case RowOp::Kind::scale:
                if (op.factor == 0)
                    throw std::invalid_argument("a row scaled by 0");
                product *= op.factor;
                break;
            case RowOp::Kind::addMultiple:
                break;
            }
    return 1 / product;
}

std::string plainValue(const mpq_class& value) {
    return value.get_str(10);
}

std::string rankLine(const RankProfile& profile) {
    std::string line = explain::rank + std::to_string(profile.rank);
    if (profile.pivotCols.empty())
        return line + explain::noPivotColumns;
    line += explain::pivotColumns;
    for (std::size_t i = 0; i < profile.pivotCols.size(); ++i)
        line += (i ? ", " : "") + std::to_string(profile.pivotCols[i] + 1);
    return line;
}

std::string resultSummary(const std::vector<Step>& steps, const ExactBlock& last, rasm size) {
    if (steps.empty())
        return {};
    const RankProfile profile = rankProfile(last);
    if (size.row != size.col)
        return rankLine(profile);
    return explain::rank + std::to_string(profile.rank) + explain::determinant +
           plainValue(determinant(steps, last, size.row));
}

} // namespace korvalen
