// The result of a reduction written back to a spreadsheet (.xlsx, with libxlsxwriter):
// numbers a spreadsheet holds exactly as numbers, every other fraction as the formula
// =p/q with the fraction's text in the cell's comment, so nothing exact is lost.
#pragma once

#include "command/exact_block.h"
#include "command/solution.h"
#include "command/steps.h"

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvalen {

// One cell of a sheet: empty, an exact value, or a text (a heading: "x1", "X0", "Ф1").
using XlsxEntry = std::variant<std::monostate, mpq_class, std::string>;

// A rectangle of cells under an optional title row.
struct XlsxBlock {
    std::string title;
    std::int32_t rows = 0, cols = 0;
    std::vector<XlsxEntry> cells; // row by row
};

struct XlsxSheet {
    std::string name;
    std::vector<XlsxBlock> blocks; // one under another, an empty row between
};

// What a run leaves for the spreadsheet: values only, never the texts of the report.
struct XlsxResult {
    ExactBlock entered; // the first block's values
    ExactBlock last;    // the last block's values: the first sheet, alone
    // Every block with its operations, when the report is wanted: each block's values
    // follow from `entered` by the operations (command/block_values.h).
    std::vector<Step> report;
    std::optional<SystemSolution> solution; // with --solve
    // With --inverse: the inverse, or nothing for a singular matrix.
    std::optional<std::optional<ExactBlock>> inverse;
};

// The sheets: "результат" (the last matrix alone, so that it opens as a matrix again),
// then "отчёт" (every block under its operations) when asked for, then "решение"
// (X0 and the fundamental system, or that there is none) or "обратная матрица".
std::vector<XlsxSheet> xlsxSheets(const XlsxResult& result);

struct XlsxFailure {
    std::string reason;
};

// The workbook's bytes, or why none could be made.
std::variant<std::string, XlsxFailure> xlsxWorkbook(const std::vector<XlsxSheet>& sheets);

// How one entry goes into a cell.
struct XlsxCell {
    enum class Kind { empty, number, fraction, text };
    Kind kind = Kind::empty;
    double number = 0;   // number: exact; fraction: the formula's cached value
    std::string formula; // fraction: "=p/q"
    std::string text;    // text; fraction: "p/q"
};
XlsxCell xlsxCell(const XlsxEntry& entry);

} // namespace korvalen
