// A pair of integers: a size (rows, columns) or a position (row, column) from 0.
#pragma once

#include <cstdint>

namespace korvalen {

struct rasm {
    std::int32_t row = 0;
    std::int32_t col = 0;

    friend bool operator==(const rasm&, const rasm&) = default;
};

} // namespace korvalen
