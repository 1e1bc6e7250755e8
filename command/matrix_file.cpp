/*
 * Turns a file's bytes into a grid of cell texts, or into the list of a workbook's sheet names.
 * The leading bytes alone choose the path: a zip or compound file goes through withWorkbook, which
 * opens the archive, settles the format and calls the matching reader, while anything else is
 * decoded and parsed as text. Failures from every stage come back as one MatrixFileFailure value.
 */
#include "command/matrix_file.h"

#include "command/decimal_marks.h"
#include "command/workbook_reader.h"
#include "command/zip_archive.h"

#include <algorithm>

namespace korvalen {

namespace {

bool startsWith(std::string_view bytes, std::string_view magic) {
    // substr clamps to the end, so input shorter than the magic compares unequal instead of
    // reading past it.
    return bytes.substr(0, magic.size()) == magic;
}

bool isZip(std::string_view bytes) {
    // An archive with no entries begins directly with its end record, PK 05 06.
    return startsWith(bytes, std::string_view("PK\x03\x04", 4)) ||
           startsWith(bytes, std::string_view("PK\x05\x06", 4));
}

// An OLE compound file: an .xlsx protected by a password is one (its entries encrypted
// inside it), and so is an old binary .xls.
bool isCompoundFile(std::string_view bytes) {
    return startsWith(bytes, std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

MatrixFileFailure compoundFileFailure(std::string_view bytes) {
    // The stream of an encrypted package is named in UTF-16 in the file's directory.
    const std::string_view name("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    // A fresh failure has kind corrupt, so both branches must set their own.
    MatrixFileFailure failure;
    // The name holds NUL bytes, hence the explicit length: 16 letters of two bytes make 32.
    if (bytes.find(name) != std::string_view::npos) {
        failure.kind = MatrixFileFailure::Kind::encrypted;
    } else {
        failure.kind = MatrixFileFailure::Kind::notWorkbook;
        failure.detail = "an old binary spreadsheet (.xls): save it as .xlsx or .ods";
    }
    return failure;
}

enum class Format { xlsx, ods };

std::variant<Format, MatrixFileFailure> workbookFormat(ZipArchive& archive, ByteBudget& budget) {
    if (archive.has("xl/workbook.xml"))
        return Format::xlsx;
    if (archive.has("mimetype")) {
        std::string mimetype;
        // The callback returns false once 200 bytes are gathered; the type compared below needs
        // only the first 46.
        if (auto f = archive.read("mimetype", budget, [&](std::string_view chunk) {
                mimetype += chunk;
                return mimetype.size() < 200;
            }))
            return *f;
        // A prefix match, so a longer type such as the spreadsheet template's also counts as .ods.
        if (mimetype.starts_with("application/vnd.oasis.opendocument.spreadsheet"))
            return Format::ods;
    }
    MatrixFileFailure failure;
    failure.kind = MatrixFileFailure::Kind::notWorkbook;
    failure.detail = "a zip archive, but no .xlsx or .ods workbook";
    return failure;
}

// Both callables must return something convertible to the result variant; only the one for the
// detected format runs. They share the budget that workbookFormat was given.
template <class Result, class Xlsx, class Ods>
std::variant<Result, MatrixFileFailure> withWorkbook(std::string_view bytes, std::size_t cap,
                                                     Xlsx xlsx, Ods ods) {
    if (isCompoundFile(bytes))
        return compoundFileFailure(bytes);
    auto opened = ZipArchive::open(bytes);
    if (auto* f = std::get_if<MatrixFileFailure>(&opened))
        return *f;
    // A reference into `opened`, which therefore has to outlive the reader's call.
    ZipArchive& archive = std::get<ZipArchive>(opened);
    ByteBudget budget{cap, 0};
    auto format = workbookFormat(archive, budget);
    if (auto* f = std::get_if<MatrixFileFailure>(&format))
        return *f;
    if (std::get<Format>(format) == Format::xlsx)
        return xlsx(archive, budget);
    return ods(archive, budget);
}

} // namespace

// Any zip passes here; one without a workbook inside is refused later by workbookFormat as
// notWorkbook.
bool isWorkbookFile(std::string_view bytes) {
    return isZip(bytes) || isCompoundFile(bytes);
}

std::variant<GridTexts, MatrixFileFailure> readMatrixFile(std::string_view bytes,
                                                          const MatrixFileOptions& options) {
    if (isWorkbookFile(bytes))
        return withWorkbook<GridTexts>(
            bytes, options.inputCap,
            [&](ZipArchive& a, ByteBudget& b) { return readXlsxSheet(a, options, b); },
            [&](ZipArchive& a, ByteBudget& b) { return readOdsSheet(a, options, b); });

    using Kind = MatrixFileFailure::Kind;
    MatrixFileFailure failure;
    // For text the cap applies to the raw bytes, before decoding; a file of exactly inputCap bytes
    // is accepted.
    if (bytes.size() > options.inputCap) {
        failure.kind = Kind::beyondCap;
        failure.cap = options.inputCap;
        return failure;
    }
    auto decoded = decodeText(bytes);
    if (const NotText* why = std::get_if<NotText>(&decoded)) {
        failure.kind = Kind::notText;
        failure.notText = *why;
        return failure;
    }
    const std::string& text = std::get<DecodedText>(decoded).utf8;
    // "1,5;2" gives the cells "1,5" and "2", because a ";" is present; "1,5" alone gives "1" and
    // "5".
    auto parsed = parseMatrixText(text, options.limits, fileCellSeparators(text));
    if (const auto* error = std::get_if<MatrixTextError>(&parsed)) {
        // The last branch takes every remaining kind, so a kind added to MatrixTextError would be
        // reported as tooLarge until it is mapped here.
        failure.kind = error->kind == MatrixTextError::Kind::unclosedQuote    ? Kind::unclosedQuote
                       : error->kind == MatrixTextError::Kind::textAfterQuote ? Kind::textAfterQuote
                                                                              : Kind::tooLarge;
        failure.line = error->line;
        failure.rows = error->rows;
        failure.cols = error->cols;
        return failure;
    }
    GridTexts& grid = std::get<GridTexts>(parsed);
    adoptDecimalMark(grid, options.decimalSeparator);
    // `grid` is a reference into `parsed`, so without the move the whole grid would be copied.
    return std::move(grid);
}

std::variant<std::vector<std::string>, MatrixFileFailure> matrixFileSheets(std::string_view bytes,
                                                                           std::size_t inputCap) {
    // Text returns before inputCap is looked at, so its size never causes a failure here.
    if (!isWorkbookFile(bytes))
        return std::vector<std::string>{};
    return withWorkbook<std::vector<std::string>>(
        bytes, inputCap, [](ZipArchive& a, ByteBudget& b) { return xlsxSheetNames(a, b); },
        [](ZipArchive& a, ByteBudget& b) { return odsSheetNames(a, b); });
}

// Reads only `cell` and `what`, which are empty by default, so it suits failures of kind
// cellNotNumber.
std::string cellNotNumberText(const MatrixFileFailure& failure) {
    return "ячейка " + failure.cell + ": " + failure.what + ", а не число";
}

} // namespace korvalen
