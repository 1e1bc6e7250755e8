/*
 * Stores a block of exact rationals in one row-by-row vector and can reduce it to row echelon
 * form. Every constructor ends in the one that checks the size, and values are kept in GMP's
 * canonical form, which its comparisons and arithmetic rely on.
 */
#include "command/exact_block.h"

#include <stdexcept>
#include <utility>

namespace korvalen {

// A negative side counts as 0 here, so the vector is not asked for a huge length before the last
// constructor rejects the size.
ExactBlock::ExactBlock(rasm size)
    : ExactBlock(size,
                 std::vector<mpq_class>(static_cast<std::size_t>(size.row < 0 ? 0 : size.row) *
                                        static_cast<std::size_t>(size.col < 0 ? 0 : size.col)),
                 Canonical{}) {}

ExactBlock::ExactBlock(rasm size, std::vector<mpq_class> values)
    : ExactBlock(size, std::move(values), Canonical{}) {
    for (mpq_class& v : values_)
        v.canonicalize();
}

// The values are taken as they are: one left as 2/4 would not compare equal to 1/2.
ExactBlock::ExactBlock(rasm size, std::vector<mpq_class> values, Canonical)
    : rows_(size.row), cols_(size.col), values_(std::move(values)) {
    if (size.row < 0 || size.col < 0 ||
        values_.size() != static_cast<std::size_t>(size.row) * static_cast<std::size_t>(size.col))
        throw std::invalid_argument("the values do not fill the block");
}

void ExactBlock::set(std::int32_t r, std::int32_t c, const mpq_class& value) {
    mpq_class& v = values_.at(index(r, c));
    v = value;
    v.canonicalize();
}

mpq_class ExactBlock::valueOr0(std::int32_t r, std::int32_t c) const {
    if (r < 0 || c < 0 || r >= rows_ || c >= cols_)
        return 0;
    return at(r, c);
}

ExactBlock reducedRowEchelon(const ExactBlock& block) {
    ExactBlock m = block;
    // `lead` is the row the next pivot goes to, and also the number of pivots found; a column
    // without a pivot leaves it in place.
    std::int32_t lead = 0;
    for (std::int32_t c = 0; c < m.cols() && lead < m.rows(); ++c) {
        std::int32_t p = lead;
        while (p < m.rows() && m.at(p, c) == 0)
            ++p;
        if (p == m.rows())
            continue;
        if (p != lead)
            for (std::int32_t j = 0; j < m.cols(); ++j) {
                // A copy, since at() returns a reference into the block and the next line
                // overwrites that cell.
                const mpq_class t = m.at(p, j);
                m.set(p, j, m.at(lead, j));
                m.set(lead, j, t);
            }
        if (m.at(lead, c) != 1) {
            // k is a value of its own: the loop turns the pivot into 1 on the way, and later
            // columns still need the old inverse.
            const mpq_class k = 1 / m.at(lead, c);
            for (std::int32_t j = 0; j < m.cols(); ++j)
                m.set(lead, j, m.at(lead, j) * k);
        }
        // Rows above the pivot are cleared as well as those below, so no backward pass is needed.
        // From (2 4), (3 5) the first row becomes (1 2), and k = 3 turns the second into (0 -1).
        for (std::int32_t r = 0; r < m.rows(); ++r)
            if (r != lead && m.at(r, c) != 0) {
                const mpq_class k = m.at(r, c);
                for (std::int32_t j = 0; j < m.cols(); ++j)
                    m.set(r, j, m.at(r, j) - k * m.at(lead, j));
            }
        ++lead;
    }
    return m;
}

} // namespace korvalen
