#include "command/exact_block.h"

#include <stdexcept>
#include <utility>

namespace korvalen {

ExactBlock::ExactBlock(rasm size)
    : ExactBlock(size,
                 std::vector<mpq_class>(static_cast<std::size_t>(size.row < 0 ? 0 : size.row) *
                                        static_cast<std::size_t>(size.col < 0 ? 0 : size.col))) {}

ExactBlock::ExactBlock(rasm size, std::vector<mpq_class> values)
    : rows_(size.row), cols_(size.col), values_(std::move(values)) {
    if (size.row < 0 || size.col < 0 ||
        values_.size() != static_cast<std::size_t>(size.row) * static_cast<std::size_t>(size.col))
        throw std::invalid_argument("the values do not fill the block");
    for (mpq_class& v : values_)
        v.canonicalize();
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

} // namespace korvalen
