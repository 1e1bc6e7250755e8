#include "engine/matrix.h"

#include "arith/celltext.h"

namespace korvalen {

template <class Int>
basic_matrix<Int>::basic_matrix(rasm size)
    : rows(size.row), cols(size.col), cells(static_cast<std::size_t>(size.col),
                                            std::vector<value>(static_cast<std::size_t>(size.row))),
      texts(static_cast<std::size_t>(size.col),
            std::vector<std::string>(static_cast<std::size_t>(size.row))) {}

template <class Int> void basic_matrix<Int>::setText(rasm pos, std::string_view text) {
    texts[pos.col][pos.row] = std::string(text);
}

template <class Int> void basic_matrix<Int>::parseAll(std::string_view decimalSeparator) {
    for (std::int32_t c = 0; c <= lastIndex().col; ++c)
        for (std::int32_t r = 0; r <= lastIndex().row; ++r)
            cells[c][r] = parseCellText<Int>(texts[c][r], decimalSeparator);
}

template <class Int> void basic_matrix<Int>::toTexts() {
    for (std::int32_t c = 0; c <= lastIndex().col; ++c)
        for (std::int32_t r = 0; r <= lastIndex().row; ++r)
            setText(rasm{r, c}, formatValue(cells[c][r]));
}

template <class Int> void basic_matrix<Int>::copyFrom(const basic_matrix& source) {
    for (std::int32_t c = 0; c < source.cols; ++c)
        for (std::int32_t r = 0; r < source.rows; ++r)
            cells[c][r].storeNormal(source.cells[c][r]);
    rows = source.rows;
    cols = source.cols;
}

template <class Int> bool basic_matrix<Int>::equals(const basic_matrix& other) const {
    for (std::int32_t c = 0; c < other.cols; ++c)
        for (std::int32_t r = 0; r < other.rows; ++r)
            if (!(cells[c][r] == other.cells[c][r]))
                return false;
    return true;
}

template <class Int> void basic_matrix<Int>::swapRows(std::int32_t a, std::int32_t b) {
    if (observer)
        observer->exchange(a, b);
    for (std::int32_t c = 0; c <= lastIndex().col; ++c) {
        value keep = cells[c][a];
        cells[c][a] = cells[c][b];
        cells[c][b] = keep;
    }
}

template <class Int>
void basic_matrix<Int>::addRowMultiple(std::int32_t src, std::int32_t dst, value k) {
    if (observer)
        observer->addMultiple(src, dst, k);
    // Each column is stored before the next is read, so src == dst scales by k + 1.
    for (std::int32_t c = 0; c <= lastIndex().col; ++c) {
        value p = cells[c][src] * k;
        value s = p + cells[c][dst];
        cells[c][dst] = s;
    }
}

template <class Int> void basic_matrix<Int>::scaleRow(std::int32_t row, value k) {
    if (observer)
        observer->scale(row, k);
    for (std::int32_t c = 0; c <= lastIndex().col; ++c)
        cells[c][row] = cells[c][row] * k;
}

template class basic_matrix<std::int32_t>;
template class basic_matrix<mpz_class>;

} // namespace korvalen
