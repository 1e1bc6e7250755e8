// Why a matrix file gives no grid: one value for every reader of a file (text, the
// archive of a workbook, its XML), so that each can say what went wrong in its own terms.
#pragma once

#include "command/text_decoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvalen {

// Why a file gives no grid.
struct MatrixFileFailure {
    enum class Kind {
        notText,        // neither a workbook nor text: `notText` says why
        unclosedQuote,  // `line`
        textAfterQuote, // `line`
        tooLarge,       // more rows, columns or cells than allowed: `rows` x `cols`
        beyondCap,      // more than `cap` bytes of cells
        corrupt,        // a damaged archive or XML: `detail` says what, in English
        encrypted,      // protected by a password
        notWorkbook,    // an archive, but no .xlsx or .ods (or an old binary .xls)
        noSuchSheet,    // `sheet` is not one of the workbook's sheets
        cellNotNumber,  // `cell` ("B3") holds `what` ("дата")
    };
    Kind kind = Kind::corrupt;
    NotText notText = NotText::nulByte;
    std::int32_t line = 0;
    std::size_t rows = 0, cols = 0;
    std::size_t cap = 0;
    std::string detail;
    std::string cell;
    std::string what;
    friend bool operator==(const MatrixFileFailure&, const MatrixFileFailure&) = default;
};

} // namespace korvalen
