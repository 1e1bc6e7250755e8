// The nonzero extent of a matrix. Each scan stops right after the first nonzero
// cell of its order and contributes one field, taken from the last cell it visited,
// so for an all-zero matrix firstNonzero is lastIndex() and lastNonzero is (0, 0).
// Nothing is cached: the passes rely on every call seeing the current values.

#include "engine/instantiate.h"
#include "engine/matrix.h"

namespace korvalen {

template <class Int> rasm basic_matrix<Int>::firstNonzero() const {
    rasm result;
    // Rows of the leftmost nonzero column, top down: its topmost nonzero row.
    result.row = rows - 1;
    [&] {
        for (std::int32_t c = 0; c < cols; ++c)
            for (std::int32_t r = 0; r < rows; ++r)
                if (isNonzero(r, c)) {
                    result.row = r;
                    return;
                }
    }();
    // Columns of the topmost nonzero row, left to right: its leftmost nonzero column.
    result.col = cols - 1;
    [&] {
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 0; c < cols; ++c)
                if (isNonzero(r, c)) {
                    result.col = c;
                    return;
                }
    }();
    return result;
}

template <class Int> rasm basic_matrix<Int>::lastNonzero() const {
    rasm result;
    // The bottom-most row that holds a nonzero value.
    [&] {
        for (std::int32_t r = rows - 1; r >= 0; --r)
            for (std::int32_t c = 0; c < cols; ++c)
                if (isNonzero(r, c)) {
                    result.row = r;
                    return;
                }
    }();
    // The right-most column that holds a nonzero value.
    [&] {
        for (std::int32_t c = cols - 1; c >= 0; --c)
            for (std::int32_t r = 0; r < rows; ++r)
                if (isNonzero(r, c)) {
                    result.col = c;
                    return;
                }
    }();
    return result;
}

#define KORVALEN_EXTENT(Int)                                                                       \
    template rasm basic_matrix<Int>::firstNonzero() const;                                         \
    template rasm basic_matrix<Int>::lastNonzero() const;
KORVALEN_FOR_EACH_INT(KORVALEN_EXTENT)

} // namespace korvalen
