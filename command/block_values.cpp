/*
 * Replays a kept stream's row operations over exact rationals and hands the reader each block's
 * values in turn. One working copy of the rows starts from the first block's values and is changed
 * in place by each later step, so a block's values depend on all the steps before it and none can
 * be skipped. A run that is not stopped early ends with a comparison against the known last block,
 * which catches a list of operations that leads elsewhere.
 */
#include "command/block_values.h"

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace korvalen {

namespace {

using Rows = std::vector<std::vector<mpq_class>>;

Rows rowsOf(const ExactBlock& block) {
    Rows rows(static_cast<std::size_t>(block.rows()),
              std::vector<mpq_class>(static_cast<std::size_t>(block.cols())));
    for (std::int32_t r = 0; r < block.rows(); ++r)
        for (std::int32_t c = 0; c < block.cols(); ++c)
            rows[r][c] = block.at(r, c);
    return rows;
}

ExactBlock blockOf(const Rows& rows, rasm size) {
    std::vector<mpq_class> values;
    values.reserve(static_cast<std::size_t>(size.row) * static_cast<std::size_t>(size.col));
    for (const auto& row : rows)
        for (const mpq_class& v : row)
            values.push_back(v);
    return ExactBlock(size, std::move(values));
}

void apply(Rows& rows, const RowOp& op) {
    const auto row = static_cast<std::size_t>(op.row), other = static_cast<std::size_t>(op.other);
    // The signs are tested on the original numbers, as a negative index becomes a huge unsigned
    // one in the cast. A scale must carry a valid other row too, though its case never reads it.
    if (op.row < 0 || op.other < 0 || row >= rows.size() || other >= rows.size())
        throw std::logic_error("internal error: a row operation names a row beyond its block");
    switch (op.kind) {
    case RowOp::Kind::exchange:
        std::swap(rows[row], rows[other]);
        return;
    case RowOp::Kind::addMultiple:
        // Each column is read before it is written, so a row added to itself doubles.
        for (std::size_t c = 0; c < rows[row].size(); ++c)
            rows[row][c] += op.factor * rows[other][c];
        return;
    case RowOp::Kind::scale:
        for (mpq_class& v : rows[row])
            v *= op.factor;
        return;
    }
}

} // namespace

void forEachBlockValues(const std::vector<Step>& steps, const ExactBlock& first,
                        const ExactBlock& last,
                        const std::function<bool(std::size_t, const ExactBlock&)>& each) {
    if (steps.empty())
        return;
    const rasm size{steps.front().rows, steps.front().cols};
    for (const ExactBlock* block : {&first, &last})
        if (block->rows() != size.row || block->cols() != size.col)
            throw std::invalid_argument("the values are not of the blocks' size");
    Rows rows = rowsOf(first);
    ExactBlock values;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.rows != size.row || step.cols != size.col)
            throw std::invalid_argument("the blocks of a stream differ in size");
        // The first block's values are given, so operations listed in step 0 are not applied.
        if (i > 0)
            for (const RowOp& op : step.ops)
                apply(rows, op);
        values = blockOf(rows, size);
        // Stopping early also skips the comparison below, which means something only once all the
        // operations have run.
        if (!each(i, values))
            return;
    }
    if (!(values == last))
        throw std::logic_error("internal error: the row operations do not lead to the last block");
}

} // namespace korvalen
