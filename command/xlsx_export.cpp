/*
 * Turns the exact values of a reduction into the bytes of a spreadsheet. xlsxSheets lays the
 * results out as sheets of blocks, still as exact fractions, and xlsxWorkbook walks those blocks
 * and passes each entry to xlsxCell, which chooses between a number, a formula and a text.
 * Rounding to a double is therefore decided at the last moment, cell by cell. The workbook is
 * built in a temporary folder, read into memory and removed.
 */
#include "command/xlsx_export.h"

#include "command/block_values.h"
#include "command/operations.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <xlsxwriter.h>

namespace korvalen {

namespace {

// A spreadsheet number is a binary double written as decimal text with 16 significant
// digits (libxlsxwriter's "%.16G"); a value is written as a number only when that text
// reads back as exactly the value.
std::optional<double> exactDouble(const mpq_class& value) {
    // Two roundings can lose the value, the one to a double and the one to 16 digits, and the
    // comparison at the end catches both. 1/2 prints as 0.5 and returns; 1/3 prints as
    // 0.3333333333333333, which is not 1/3, and is refused.
    const double d = value.get_d();
    char text[64];
    std::snprintf(text, sizeof text, "%.16G", d);
    // The text as an exact fraction: mantissa digits over a power of ten.
    std::string digits;
    // Each digit after the point lowers the power of ten by one: 12.5 becomes digits 125 with
    // exponent -1, that is 125/10.
    long exponent = 0;
    bool negative = false, point = false;
    for (const char* p = text; *p; ++p) {
        if (*p == '-')
            negative = true;
        else if (*p == '.')
            point = true;
        else if (*p >= '0' && *p <= '9') {
            digits += *p;
            if (point)
                --exponent;
        } else if (*p == 'E') {
            // Added rather than assigned, because digits after the point have already lowered the
            // exponent. strtol accepts the sign in a text such as 1E+20.
            exponent += std::strtol(p + 1, nullptr, 10);
            break;
        } else {
            return std::nullopt; // INF, NAN
        }
    }
    mpz_class mantissa(digits.empty() ? "0" : digits, 10);
    if (negative)
        mantissa = -mantissa;
    mpz_class power;
    // GMP takes an unsigned exponent, so the power is built from the absolute value and then used
    // as a factor or as a denominator.
    mpz_ui_pow_ui(power.get_mpz_t(), 10, std::size_t(std::labs(exponent)));
    mpq_class back = exponent >= 0 ? mpq_class(mantissa * power) : mpq_class(mantissa, power);
    // GMP compares fractions correctly only in lowest terms: 125/10 has to become 25/2 first.
    back.canonicalize();
    if (back != value)
        return std::nullopt;
    return d;
}

std::string valueText(const mpq_class& value) {
    return value.get_str();
}

// Copies the values row by row, the order in which xlsxWorkbook indexes a block's cells. An empty
// title produces no title row.
XlsxBlock blockOf(const ExactBlock& values, std::string title = "") {
    XlsxBlock block;
    block.title = std::move(title);
    block.rows = values.rows();
    block.cols = values.cols();
    block.cells.reserve(static_cast<std::size_t>(block.rows) *
                        static_cast<std::size_t>(block.cols));
    for (std::int32_t r = 0; r < block.rows; ++r)
        for (std::int32_t c = 0; c < block.cols; ++c)
            block.cells.emplace_back(values.at(r, c));
    return block;
}

} // namespace

XlsxCell xlsxCell(const XlsxEntry& entry) {
    XlsxCell cell;
    if (std::holds_alternative<std::monostate>(entry))
        return cell;
    if (const auto* text = std::get_if<std::string>(&entry)) {
        cell.kind = XlsxCell::Kind::text;
        cell.text = *text;
        return cell;
    }
    // Works on a copy, since the entry is const. Lowest terms matter for the comparison in
    // exactDouble and for the p/q text.
    mpq_class value = std::get<mpq_class>(entry);
    value.canonicalize();
    if (auto d = exactDouble(value)) {
        cell.kind = XlsxCell::Kind::number;
        cell.number = *d;
        return cell;
    }
    cell.kind = XlsxCell::Kind::fraction;
    // Here the double is only an approximation, stored as the formula's cached result; the exact
    // value stays in the text and the formula.
    cell.number = value.get_d();
    cell.text = valueText(value);
    // A numerator or denominator beyond a double's 15 digits would be rounded by the
    // formula too: then the cell keeps the fraction as text, its value in the comment.
    if (value.get_num().get_str().size() > 15 || value.get_den().get_str().size() > 15) {
        cell.kind = XlsxCell::Kind::text;
        return cell;
    }
    // A whole number of at most 15 digits has already left as an exact number, so the text here
    // has a denominator: 1/3 gives =1/3.
    cell.formula = "=" + cell.text;
    return cell;
}

std::vector<XlsxSheet> xlsxSheets(const XlsxResult& result) {
    std::vector<XlsxSheet> sheets;
    sheets.push_back({"результат", {blockOf(result.last)}});
    if (!result.report.empty()) {
        XlsxSheet report{"отчёт", {}};
        // The values handed in belong to report[i], so the same index finds the operations that
        // are joined with "; " into the block's title.
        forEachBlockValues(result.report, result.entered, result.last,
                           [&](std::size_t i, const ExactBlock& values) {
                               std::string ops;
                               for (const RowOp& op : result.report[i].ops)
                                   ops += (ops.empty() ? "" : "; ") + explainLine(op);
                               report.blocks.push_back(blockOf(values, ops));
                               return true;
                           });
        sheets.push_back(std::move(report));
    }
    if (result.solution) {
        const SystemSolution& s = *result.solution;
        XlsxSheet sheet{"решение", {}};
        // Neither case has a table to show. The block has a title and no rows, so the sheet holds
        // one line of text.
        if (s.kind == SystemSolution::Kind::inconsistent || s.unknowns.empty()) {
            sheet.blocks.push_back({s.kind == SystemSolution::Kind::inconsistent
                                        ? "система несовместна"
                                        : "неизвестных нет",
                                    0,
                                    0,
                                    {}});
        } else {
            const std::int32_t n = std::int32_t(s.unknowns.size());
            // Column indices of the free unknowns, in ascending order; the k-th one owns row 2 + k
            // of the table.
            std::vector<std::int32_t> free;
            for (std::int32_t j = 0; j < n; ++j)
                if (s.unknowns[std::size_t(j)].isFree)
                    free.push_back(j);
            // A header row, X0, then one row per free unknown: the vector of the
            // fundamental system with 1 in that unknown's place.
            XlsxBlock block;
            // With three unknowns, one of them free, the table has 3 rows and 4 columns. The extra
            // column holds the row names, and the corner above them stays empty.
            block.rows = 2 + std::int32_t(free.size());
            block.cols = n + 1;
            block.cells.assign(std::size_t(block.rows * block.cols), XlsxEntry{});
            auto at = [&](std::int32_t r, std::int32_t c) -> XlsxEntry& {
                return block.cells[std::size_t(r * block.cols + c)];
            };
            for (std::int32_t j = 0; j < n; ++j) {
                at(0, j + 1) = "x" + std::to_string(j + 1);
                const auto& u = s.unknowns[std::size_t(j)];
                // X0 is the solution with all free unknowns set to zero, so a dependent unknown is
                // left with just its constant.
                at(1, j + 1) = u.isFree ? mpq_class(0) : u.constant;
            }
            at(1, 0) = std::string("X0");
            for (std::size_t k = 0; k < free.size(); ++k) {
                const std::int32_t r = 2 + std::int32_t(k);
                at(r, 0) = "Ф" + std::to_string(k + 1);
                for (std::int32_t j = 0; j < n; ++j) {
                    const auto& u = s.unknowns[std::size_t(j)];
                    // For x1 = 5 - 2*x3, x2 = 1 and x3 free, X0 is (5, 1, 0) and Ф1 is (-2, 0, 1).
                    // A dependent unknown without a term in this free unknown keeps the 0.
                    mpq_class c = j == free[k] ? 1 : 0;
                    if (!u.isFree)
                        for (const auto& [unknown, coefficient] : u.terms)
                            if (unknown == free[k])
                                c = coefficient;
                    at(r, j + 1) = c;
                }
            }
            sheet.blocks.push_back(std::move(block));
        }
        sheets.push_back(std::move(sheet));
    }
    // The outer optional says whether an inverse was asked for, the inner one whether it exists.
    // Testing only the outer one here lets a singular matrix get its own sheet.
    if (result.inverse) {
        XlsxSheet sheet{"обратная матрица", {}};
        if (*result.inverse)
            sheet.blocks.push_back(blockOf(**result.inverse));
        else
            sheet.blocks.push_back({"матрица вырождена", 0, 0, {}});
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

std::variant<std::string, XlsxFailure> xlsxWorkbook(const std::vector<XlsxSheet>& sheets) {
    // libxlsxwriter writes to a named file: a private folder holds it until it is read.
    const char* tmp = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp replaces the X's in this very
    // string, so `path` may be built only after that call.
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvalen-xlsx-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return XlsxFailure{std::string("cannot make a temporary folder: ") + std::strerror(errno)};
    const std::string path = folder + "/result.xlsx";
    // The file goes first, because rmdir removes only an empty folder.
    auto cleanUp = [&] {
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    };
    lxw_workbook_options options{};
    // The library keeps its own temporary files in the same folder. `folder` must stay alive and
    // unchanged while the workbook is open.
    options.tmpdir = folder.data();
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (!workbook) {
        cleanUp();
        return XlsxFailure{std::string("cannot start the workbook")};
    }
    lxw_error error = LXW_NO_ERROR;
    // Keeps the first error: later calls still run, but their results cannot replace the original
    // cause.
    auto check = [&](lxw_error e) {
        if (error == LXW_NO_ERROR)
            error = e;
    };
    for (const XlsxSheet& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(workbook, sheet.name.c_str());
        if (!ws) {
            // Leaves only the loop, so that workbook_close below still runs and releases the
            // workbook.
            error = LXW_ERROR_MEMORY_MALLOC_FAILED;
            break;
        }
        // Runs on through all blocks of the sheet. With a title in row 0 and two rows of values in
        // rows 1 and 2, the next block starts in row 4.
        lxw_row_t row = 0;
        for (const XlsxBlock& block : sheet.blocks) {
            if (!block.title.empty())
                check(worksheet_write_string(ws, row++, 0, block.title.c_str(), nullptr));
            for (std::int32_t r = 0; r < block.rows; ++r, ++row)
                for (std::int32_t c = 0; c < block.cols; ++c) {
                    const XlsxCell cell = xlsxCell(
                        block.cells[std::size_t(r) * std::size_t(block.cols) + std::size_t(c)]);
                    const auto col = lxw_col_t(c);
                    switch (cell.kind) {
                    case XlsxCell::Kind::empty:
                        break;
                    case XlsxCell::Kind::number:
                        check(worksheet_write_number(ws, row, col, cell.number, nullptr));
                        break;
                    case XlsxCell::Kind::fraction:
                        // The cached number lets a program that does not recalculate show a value
                        // at once, while the formula keeps the fraction.
                        check(worksheet_write_formula_num(ws, row, col, cell.formula.c_str(),
                                                          nullptr, cell.number));
                        check(worksheet_write_comment(ws, row, col, cell.text.c_str()));
                        break;
                    case XlsxCell::Kind::text:
                        check(worksheet_write_string(ws, row, col, cell.text.c_str(), nullptr));
                        break;
                    }
                }
            ++row; // an empty row between blocks
        }
    }
    // Closing writes the file and frees the workbook, so it is called after an earlier error too
    // and must precede reading the file.
    const lxw_error closed = workbook_close(workbook);
    check(closed);
    if (error != LXW_NO_ERROR) {
        cleanUp();
        return XlsxFailure{std::string(lxw_strerror(error))};
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const bool read = bool(file) || file.eof();
    // The bytes are already in memory, so the folder can go before the result of the read is
    // examined, on success and failure alike.
    cleanUp();
    if (!read)
        return XlsxFailure{std::string("cannot read the workbook back")};
    return bytes.str();
}

} // namespace korvalen
