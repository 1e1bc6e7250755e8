// The exact values of one block of a reduction, row by row: what a finished run leaves
// its caller, so that the rank, the solution and the inverse are read from numbers and
// never from the texts the report prints.
#pragma once

#include "engine/rasm.h"

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvalen {

class ExactBlock {
public:
    // No rows and no columns.
    ExactBlock() = default;
    // Every value 0.
    explicit ExactBlock(rasm size);
    // The values row by row; throws std::invalid_argument unless there are
    // size.row * size.col of them.
    ExactBlock(rasm size, std::vector<mpq_class> values);
    // The same for values already in GMP's canonical form (a run's own): no gcd is taken.
    struct Canonical {};
    ExactBlock(rasm size, std::vector<mpq_class> values, Canonical);

    std::int32_t rows() const { return rows_; }
    std::int32_t cols() const { return cols_; }
    bool empty() const { return values_.empty(); }

    const mpq_class& at(std::int32_t r, std::int32_t c) const { return values_[index(r, c)]; }
    // A value, in GMP's canonical form.
    void set(std::int32_t r, std::int32_t c, const mpq_class& value);
    // Outside the block every value is 0, as outside the report's extent.
    mpq_class valueOr0(std::int32_t r, std::int32_t c) const;

    friend bool operator==(const ExactBlock&, const ExactBlock&) = default;

private:
    std::size_t index(std::int32_t r, std::int32_t c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(c);
    }

    std::int32_t rows_ = 0;
    std::int32_t cols_ = 0;
    std::vector<mpq_class> values_;
};

// The reduced row echelon form of a block's values. A run of the classic passes already
// ends in it; the Gauss method ends in an echelon form, which a solution reads through
// this. A block in the reduced form comes back unchanged.
ExactBlock reducedRowEchelon(const ExactBlock& block);

} // namespace korvalen
