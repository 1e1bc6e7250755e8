/*
 * Gathers the scattered cells of a sheet into a dense grid, and converts cell names, stored
 * numbers and fraction formulas into the forms the reader needs. Rows and columns count from 0
 * here and from 1 in names. Texts arrive through put and ranges through merge, in either order,
 * since merges take effect only in grid, which moves the texts out and so is called last and once.
 */
#include "command/sheet_cells.h"

#include <algorithm>

namespace korvalen {

std::string cellName(std::uint64_t row, std::uint64_t col) {
    std::string letters;
    // Letters form a base-26 number without a zero digit, hence the c - 1 in both places: column
    // 26 starts as c = 27 and gives A, then c = 1 gives A again, so AA follows Z.
    for (std::uint64_t c = col + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> parseCellName(std::string_view name) {
    std::size_t i = 0;
    if (i < name.size() && name[i] == '$')
        ++i;
    std::uint64_t col = 0;
    const std::size_t lettersFrom = i;
    for (; i < name.size() && name[i] >= 'A' && name[i] <= 'Z'; ++i) {
        // At most seven letters and, below, twelve digits stay far within 64 bits, so neither sum
        // can overflow.
        if (i - lettersFrom >= 7)
            return std::nullopt;
        col = col * 26 + std::uint64_t(name[i] - 'A' + 1);
    }
    if (i == lettersFrom)
        return std::nullopt;
    if (i < name.size() && name[i] == '$')
        ++i;
    std::uint64_t row = 0;
    const std::size_t digitsFrom = i;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        if (i - digitsFrom >= 12)
            return std::nullopt;
        row = row * 10 + std::uint64_t(name[i] - '0');
    }
    // Row 0 has to be refused here, since row - 1 would wrap to the largest value; text after the
    // digits is refused too.
    if (i == digitsFrom || i != name.size() || row == 0)
        return std::nullopt;
    return std::pair{row - 1, col - 1};
}

std::string storedNumberText(std::string_view stored, std::string_view separator) {
    std::string text;
    for (char c : stored) {
        if (c == '.')
            text += separator;
        else
            text += c;
    }
    return text;
}

std::optional<std::string> exactFractionFormula(std::string_view formula) {
    for (std::string_view prefix : {"of:", "="})
        if (formula.substr(0, prefix.size()) == prefix)
            formula.remove_prefix(prefix.size());
    if (!formula.empty() && formula[0] == '=')
        formula.remove_prefix(1);
    const std::size_t bar = formula.find('/');
    if (bar == std::string_view::npos)
        return std::nullopt;
    auto integer = [](std::string_view side, bool signAllowed) {
        if (signAllowed && !side.empty() && side[0] == '-')
            side.remove_prefix(1);
        return !side.empty() && side.size() <= 40 &&
               side.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::string_view numerator = formula.substr(0, bar),
                           denominator = formula.substr(bar + 1);
    // Only the numerator may carry a sign, and a denominator made of zeros alone is refused. A
    // second slash falls into the denominator and fails the digit test. The text is not reduced:
    // 2/4 comes back as 2/4.
    if (!integer(numerator, true) || !integer(denominator, false) ||
        denominator.find_first_not_of('0') == std::string_view::npos)
        return std::nullopt;
    return std::string(formula);
}

MatrixFileFailure cellNotNumber(std::uint64_t row, std::uint64_t col, std::string what) {
    MatrixFileFailure failure;
    failure.kind = MatrixFileFailure::Kind::cellNotNumber;
    failure.cell = cellName(row, col);
    failure.what = std::move(what);
    return failure;
}

std::optional<MatrixFileFailure> SheetCells::put(std::uint64_t row, std::uint64_t col,
                                                 std::string text) {
    // Returning first keeps an empty cell from costing budget or stretching the used range,
    // however far out it lies.
    if (text.empty())
        return std::nullopt;
    if (row >= limits_.maxRows || col >= limits_.maxCols) {
        MatrixFileFailure failure;
        failure.kind = MatrixFileFailure::Kind::tooLarge;
        failure.rows = std::size_t(std::min<std::uint64_t>(row + 1, SIZE_MAX));
        failure.cols = std::size_t(std::min<std::uint64_t>(col + 1, SIZE_MAX));
        return failure;
    }
    // Each cell kept costs its text and its place.
    budget_.used += text.size() + sizeof(Cell);
    if (budget_.used > budget_.cap) {
        MatrixFileFailure failure;
        failure.kind = MatrixFileFailure::Kind::beyondCap;
        failure.cap = budget_.cap;
        return failure;
    }
    cells_.push_back({row, col, std::move(text)});
    return std::nullopt;
}

void SheetCells::merge(std::uint64_t top, std::uint64_t left, std::uint64_t bottom,
                       std::uint64_t right) {
    // A single cell covers nothing, and a reversed range is ignored.
    if (top <= bottom && left <= right && (top < bottom || left < right))
        merges_.push_back({top, left, bottom, right});
}

std::variant<GridTexts, MatrixFileFailure> SheetCells::grid() {
    // Covered cells of a merged range are dropped; the first cell of each stays.
    if (!merges_.empty()) {
        // The order by top row lets the search below stop at the first range that starts under the
        // cell.
        std::sort(merges_.begin(), merges_.end(),
                  [](const Range& a, const Range& b) { return a.top < b.top; });
        std::erase_if(cells_, [&](const Cell& cell) {
            for (const Range& m : merges_) {
                if (m.top > cell.row)
                    break;
                if (cell.row <= m.bottom && cell.col >= m.left && cell.col <= m.right &&
                    (cell.row != m.top || cell.col != m.left))
                    return true;
            }
            return false;
        });
    }
    // Measured after the covered cells are gone, so a text hidden by a merge does not enlarge the
    // grid.
    std::uint64_t rows = 0, cols = 0;
    for (const Cell& cell : cells_) {
        rows = std::max(rows, cell.row + 1);
        cols = std::max(cols, cell.col + 1);
    }
    // Dividing avoids an overflow in rows * cols: with maxCells 100 and 3 rows the quotient is 33,
    // so 34 columns are refused. A sheet without texts skips the division and becomes a 0 by 0
    // grid.
    if (rows > 0 && cols > limits_.maxCells / rows) {
        MatrixFileFailure failure;
        failure.kind = MatrixFileFailure::Kind::tooLarge;
        failure.rows = std::size_t(rows);
        failure.cols = std::size_t(cols);
        return failure;
    }
    GridTexts grid(rasm{std::int32_t(rows), std::int32_t(cols)});
    // A cell written twice keeps its last text, as a spreadsheet would show it.
    for (Cell& cell : cells_)
        grid.text(std::int32_t(cell.row), std::int32_t(cell.col)) = std::move(cell.text);
    return grid;
}

} // namespace korvalen
