// The result of a reduction written back to a spreadsheet (.xlsx, with libxlsxwriter):
// numbers a spreadsheet holds exactly as numbers, every other fraction as the formula
// =p/q with the fraction's text in the cell's comment, so nothing exact is lost.
#pragma once

#include "command/solution.h"
#include "command/steps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvalen {

// A rectangle of display texts ("3", "-3/2", or any text) under an optional title row.
struct XlsxBlock {
    std::string title;
    std::int32_t rows = 0, cols = 0;
    std::vector<std::string> cells; // row by row
};

struct XlsxSheet {
    std::string name;
    std::vector<XlsxBlock> blocks; // one under another, an empty row between
};

// What a run leaves for the spreadsheet.
struct XlsxResult {
    Step last;                              // the last block: the first sheet, alone
    std::vector<Step> report;               // every block, when the report is wanted
    std::optional<SystemSolution> solution; // with --solve
    std::optional<std::optional<std::vector<std::string>>> inverse; // with --inverse
    std::int32_t order = 0;                                         // of the inverse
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

// How one display text goes into a cell.
struct XlsxCell {
    enum class Kind { empty, number, fraction, text };
    Kind kind = Kind::empty;
    double number = 0;   // number: exact; fraction: the formula's cached value
    std::string formula; // fraction: "=p/q"
    std::string text;    // text; fraction: "p/q"
};
XlsxCell xlsxCell(const std::string& displayText);

} // namespace korvalen
