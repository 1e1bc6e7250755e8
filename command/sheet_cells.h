// The cells of one sheet of a workbook as they are read, sparse, made a grid at the end:
// the used range from A1 to the last row and column that hold a text.
#pragma once

#include "command/matrix_file_failure.h"
#include "command/matrix_file_options.h"
#include "command/reduction.h"
#include "command/zip_archive.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// "B3" for row 2, column 1 (both from 0).
std::string cellName(std::uint64_t row, std::uint64_t col);
// The row and column of a name like "B3" (a "$" before the letters or the digits is allowed), or
// nothing.
std::optional<std::pair<std::uint64_t, std::uint64_t>> parseCellName(std::string_view name);

// A number as a workbook stores it ("-0.5", "1E-3"), in the user's decimal separator.
std::string storedNumberText(std::string_view stored, std::string_view separator);

// The fraction text "p/q" when a formula is nothing but an integer over an integer
// ("1/3", "of:=-7/2", "=1/3"): its value is that fraction exactly, where the value the
// file keeps for it is a rounded binary one. Nothing otherwise.
std::optional<std::string> exactFractionFormula(std::string_view formula);

class SheetCells {
public:
    SheetCells(const MatrixTextLimits& limits, ByteBudget& budget)
        : limits_(limits), budget_(budget) {}
    // Keeps a non-empty text; fails beyond the limits or the budget.
    std::optional<MatrixFileFailure> put(std::uint64_t row, std::uint64_t col, std::string text);
    // Empties every cell of the range but its first (a merged range shows only that).
    void merge(std::uint64_t top, std::uint64_t left, std::uint64_t bottom, std::uint64_t right);
    std::variant<GridTexts, MatrixFileFailure> grid();

private:
    struct Cell {
        std::uint64_t row, col;
        std::string text;
    };
    struct Range {
        std::uint64_t top, left, bottom, right;
    };
    MatrixTextLimits limits_;
    ByteBudget& budget_;
    std::vector<Cell> cells_;
    std::vector<Range> merges_;
};

// The failure for a cell that holds what is no number.
MatrixFileFailure cellNotNumber(std::uint64_t row, std::uint64_t col, std::string what);

} // namespace korvalen
