// A matrix as text: one row a line, cells separated by tabs or by ";", the way a
// spreadsheet copies a range or writes CSV where the decimal mark is a comma, or, in a
// file, by "," as CSV is written where the decimal mark is a point. The window's paste,
// its matrix files and the terminal front end all read it here.
#pragma once

#include "command/reduction.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace korvalen {

// Why a text is not a matrix; line counts from 1.
struct MatrixTextError {
    enum class Kind {
        unclosedQuote,  // a quoted cell that never ends
        textAfterQuote, // something other than a separator or a line end after the quote
        tooLarge,       // more rows, columns or cells than the reader was allowed
    };
    Kind kind = Kind::unclosedQuote;
    std::int32_t line = 1;
    // tooLarge: the rows and the widest row the whole text spells (counted to its end,
    // though no cell past the limit is kept).
    std::size_t rows = 0;
    std::size_t cols = 0;
    friend bool operator==(const MatrixTextError&, const MatrixTextError&) = default;
};

// Reads UTF-8 text. A line ends with LF or CR LF (a lone CR is a character of its cell);
// the last line end may be missing;
// blank lines at the end are dropped. Cells are split at every tab and ";", never at
// blanks ("1 / 2" is one cell). A cell that starts with a double quote is quoted as a
// spreadsheet writes it: it ends at the next lone quote, "" inside stands for one quote,
// and separators and line ends inside belong to the cell. An empty field is an empty
// cell, and rows shorter than the longest are padded with empty cells. A text with no
// row gives a grid of size 0 x 0.
//
// The padding makes a small text a large grid (one long line of separators over many
// short lines), so the limits are checked before the grid is made: a text beyond them
// is tooLarge.
// The largest matrix file either program reads: a 60 x 60 grid is a few kilobytes, and a
// file far beyond this is no matrix the grid can take, so it is not read into memory
// whole. korvalen-cli's input has the same cap (--max-input raises it).
inline constexpr std::size_t maxMatrixFileBytes = std::size_t(16) << 20;

// Where cells end. A paste and standard input split at tabs and ";" only, so that "2,5"
// stays one cell; a file is comma-separated when neither appears outside quotes.
enum class CellSeparators {
    tabAndSemicolon,
    comma, // RFC 4180
};
struct MatrixTextLimits {
    std::size_t maxRows = 0x7fffffff;
    std::size_t maxCols = 0x7fffffff;
    std::size_t maxCells = std::size_t(1) << 22;
};
std::variant<GridTexts, MatrixTextError>
parseMatrixText(std::string_view text, const MatrixTextLimits& limits = {},
                CellSeparators separators = CellSeparators::tabAndSemicolon);

// The separators of a file's text: tabs and ";" when either appears outside a quoted
// cell, else ",".
CellSeparators fileCellSeparators(std::string_view text);

// Writes the grid, every row (empty cells included) followed by lineEnd, cells joined
// by separator. A cell holding a tab, ";", a double quote or a line end is quoted, so
// parseMatrixText gives back the same grid.
std::string formatMatrixText(const GridTexts& grid, char separator, std::string_view lineEnd);

} // namespace korvalen
