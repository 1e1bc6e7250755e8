// A worked solution as text: a chain of matrices in the order they were written, each
// optionally preceded by the row operations that were meant to lead to it. The chain
// checker reads it one matrix at a time, and the reader takes its text a line at a time,
// keeping only the matrix being read, so a long chain never has to be held whole.
//
// Plain text (a notebook copy, a spreadsheet paste, a saved report):
//   - a matrix is consecutive row lines; cells are separated by tabs or ";" when the
//     line holds one of them, else by blanks (so a cell holds no blank then); a bar
//     "|" (A|b) and the report's " , " also separate cells;
//   - matrices are separated by an empty line, a line of "~", "→", "->", "=>", "⇒", or
//     a line of hyphens (the report's nine);
//   - a line starting with ">" holds the operations of the next matrix; so does any
//     line the row-operation reader accepts when it is not a row of numbers;
//   - a line of asterisks (the report's run header) starts a chain of its own;
//   - a line holding a Cyrillic letter, a matrix's name alone ("A =", "A1:"), or a
//     line starting "x1 =" is a comment (a report's solution, a title): it separates
//     matrices, and after a report's blocks it ends that report's chain (an inverse
//     written after it is no step of the run).
// LaTeX (the text holds "\begin{"): every pmatrix, bmatrix, Bmatrix, vmatrix, matrix,
// smallmatrix or array environment is a matrix (rows split at "\\", cells at "&",
// "\hline" ignored), "\frac{a}{b}", "\dfrac", "\tfrac" read as a/b; the label of an
// "\xrightarrow{...}" (or "\overset{...}{\sim}") between two matrices names the
// operations of the next one ("R_2 + \frac{3}{2}R_1;\ R_3 + R_1"); a "% Korvalen"
// comment line starts a chain of its own; everything else between matrices ("\sim",
// "\to", "\[", "=") is a relation or layout and is skipped.
//
// In both, the typographic minus "−" and the en dash "–" in a cell read as "-".
#pragma once

#include "arith/celltext.h"
#include "command/steps.h"

#include <gmpxx.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvalen {

// One matrix of a chain, with the operations written before it.
struct ChainMatrix {
    std::int32_t chain = 1; // which chain of the text, from 1
    std::int32_t index = 1; // its place in its chain, from 1
    std::int32_t line = 1;  // the text line its first row (or its environment) starts on
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    // Row by row: value(r, c) is values[r * cols + c]; texts as read (LaTeX made plain).
    std::vector<mpq_class> values;
    std::vector<std::string> texts;
    // The operations written before it, meant to turn the matrix before into this one,
    // in the order they apply; and the texts they were read from, one per line or label.
    std::vector<RowOp> ops;
    std::vector<std::string> opTexts;

    const mpq_class& value(std::int32_t r, std::int32_t c) const {
        return values[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                      static_cast<std::size_t>(c)];
    }
    const std::string& text(std::int32_t r, std::int32_t c) const {
        return texts[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                     static_cast<std::size_t>(c)];
    }
};

// Why a chain cannot be read, and where: the matrix counts from 1 within its chain,
// line from 1 within the text; row and column (from 1) only for a refused cell.
struct ChainError {
    enum class Kind {
        refusedCell,     // a cell the grammar refuses: `message` is the system's message
        ragged,          // a row with another number of cells than the rows above it
        operation,       // an operation the row-operation reader refuses: `detail` says why
        operationsFirst, // operations before the first matrix of a chain
        operationsLast,  // operations with no matrix after them
        latex,           // a LaTeX environment that is not closed, or holds no row
        tooLarge,        // a matrix beyond the reader's limits
        textTooLong,     // a matrix's text beyond ChainOptions::maxMatrixBytes
    };
    Kind kind = Kind::refusedCell;
    std::int32_t chain = 1;
    std::int32_t matrix = 1;
    std::int32_t line = 1;
    std::int32_t row = 0;
    std::int32_t col = 0;
    std::string message; // refusedCell: "Неверный ввод" or the out-of-range message
    std::string text;    // refusedCell: the cell's text; operation: the operation's text
    std::string detail;  // ragged: the counts; operation: the reader's reason

    friend bool operator==(const ChainError&, const ChainError&) = default;
};

// One English line for korvalen-cli's standard error, without the program's name:
// "matrix 2, line 7: row 3 has 3 cells, the rows above 4". A refused cell gives two
// lines: the system's message, then `matrix 2, cell 3,4: "1/0" (line 7)`.
std::string describeChainError(const ChainError& error);

struct ChainOptions {
    std::string decimalSeparator = ",";
    NumberBound numberBound = NumberBound::unbounded;
    // Cells of one matrix at most; a matrix beyond is tooLarge.
    std::size_t maxCells = std::size_t(1) << 22;
    // Bytes of one matrix's text at most (0: no bound), a matrix beyond is textTooLong:
    // in plain text its row lines with the operation lines before it, line ends
    // included; in LaTeX the text from where a matrix or a label begins to the end of the
    // line it ends on. What lies between matrices is read and let go, so it counts
    // for none.
    std::size_t maxMatrixBytes = 0;
};

// Where the text comes from, a line at a time.
class ChainLines {
public:
    virtual ~ChainLines() = default;
    // Replaces `line` with the next line of the text, UTF-8, its "\n" kept (the last line
    // may have none); false at the end.
    virtual bool next(std::string& line) = 0;
};

// What only the whole text tells, found by a quick first pass over its lines: whether it
// is LaTeX (it holds "\begin{" somewhere) and how many chains it starts (asterisk lines or
// LaTeX fragments' "% Korvalen" comments); the reader needs both before its first matrix.
struct ChainLayout {
    bool latex = false;
    std::int32_t chains = 1; // at least 1
};

class ChainLayoutScan {
public:
    // Each line of the text in order, as ChainLines gives it.
    void add(std::string_view line);
    ChainLayout layout() const;

private:
    bool latex_ = false;
    std::int32_t asteriskLines_ = 0;
    std::int32_t latexHeaders_ = 0;
    bool rowsBeforeFirst_ = false; // a line that can be a row before the first asterisk line
};

// The end of the text.
struct ChainEnd {};

using ChainItem = std::variant<ChainMatrix, ChainError, ChainEnd>;

class ChainReader {
public:
    // The text must outlive the reader (UTF-8).
    ChainReader(std::string_view text, ChainOptions options = {});
    // The text from `lines`, which must outlive the reader, with the layout a first pass
    // over the same lines found.
    ChainReader(ChainLines& lines, ChainLayout layout, ChainOptions options = {});
    ~ChainReader();
    ChainReader(const ChainReader&) = delete;
    ChainReader& operator=(const ChainReader&) = delete;

    // The next matrix in order, an error (after which the reader gives only ChainEnd),
    // or the end.
    ChainItem next();

    // How far into the text reading has come, in bytes (for a progress bar).
    std::size_t consumed() const;

    // How many chains the text starts (asterisk lines or LaTeX fragments), counted ahead
    // by a quick scan; at least 1.
    std::int32_t chainCount() const { return chainCount_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::int32_t chainCount_ = 1;
};

// The whole chain at once (for tests and small texts): the matrices, or the first error.
std::variant<std::vector<ChainMatrix>, ChainError> readChain(std::string_view text,
                                                             const ChainOptions& options = {});

} // namespace korvalen
