/*
 * Turns input bytes into a grid of cell texts, or into a finished message saying why there is
 * none. readGridText decodes the bytes and then parses them as matrix text, while readGridFile
 * hands them to readMatrixFile, which deals with CSV and workbooks, and translates its failure
 * kinds. Both refuse a result without rows, so a caller that gets a grid has at least one row.
 */
#include "cli/grid_input.h"

#include "command/matrix_file.h"
#include "command/matrix_text.h"
#include "command/text_decoding.h"

namespace korvalen {

// Decodes the bytes only to learn whether that fails; the decoded text is dropped. The inner call
// picks the NotText overload, which holds the wording.
std::optional<std::string> notTextReason(std::string_view bytes) {
    auto decoded = decodeText(bytes);
    if (const NotText* why = std::get_if<NotText>(&decoded))
        return notTextReason(*why);
    return std::nullopt;
}

std::string notTextReason(NotText why) {
    return why == NotText::utf16 ? "it starts with a UTF-16 byte-order mark (save it as UTF-8)"
                                 : "it holds NUL bytes";
}

std::variant<GridTexts, GridInputFailure> readGridText(std::string_view bytes,
                                                       std::string_view inputName) {
    const std::string name(inputName);
    auto decoded = decodeText(bytes);
    // The bytes are decoded a second time to get the reason. The dereference relies on decodeText
    // refusing the same bytes again.
    if (std::holds_alternative<NotText>(decoded))
        return GridInputFailure{name + " is not a text file: " + *notTextReason(bytes)};
    auto parsed = parseMatrixText(std::get<DecodedText>(decoded).utf8);
    // Size comes first because its message needs rows and columns; the branch after it reports a
    // line number and takes whatever is not an unclosed quote as text after one.
    if (const auto* error = std::get_if<MatrixTextError>(&parsed);
        error && error->kind == MatrixTextError::Kind::tooLarge)
        return GridInputFailure{name + " is too large: " + std::to_string(error->rows) +
                                " rows by " + std::to_string(error->cols) + " columns, over " +
                                std::to_string(MatrixTextLimits{}.maxCells) + " cells"};
    if (const auto* error = std::get_if<MatrixTextError>(&parsed)) {
        const std::string line = std::to_string(error->line);
        return GridInputFailure{
            name + (error->kind == MatrixTextError::Kind::unclosedQuote
                        ? ": the quoted cell opened on line " + line + " is never closed"
                        : ": text after a closing quote on line " + line)};
    }
    GridTexts& grid = std::get<GridTexts>(parsed);
    if (grid.size.row == 0)
        return GridInputFailure{"the input holds no matrix"};
    // grid is a reference into parsed, so without the move the return would copy every cell text.
    return std::move(grid);
}

std::variant<GridTexts, GridInputFailure>
readGridFile(std::string_view bytes, std::string_view inputName, const std::string& separator) {
    using Kind = MatrixFileFailure::Kind;
    const std::string name(inputName);
    MatrixFileOptions options;
    // Applies to the numbers handed back, which are written with the user's mark and not with the
    // one found in the file.
    options.decimalSeparator = separator;
    auto read = readMatrixFile(bytes, options);
    if (auto* grid = std::get_if<GridTexts>(&read)) {
        if (grid->size.row == 0)
            return GridInputFailure{"the input holds no matrix"};
        return std::move(*grid);
    }
    const MatrixFileFailure& f = std::get<MatrixFileFailure>(read);
    // There is no default label, so a compiler can point out a kind added later without a message;
    // the return after the switch covers a value outside the enumeration.
    switch (f.kind) {
    case Kind::notText:
        return GridInputFailure{name + " is not a text file: " + *notTextReason(bytes)};
    case Kind::unclosedQuote:
        return GridInputFailure{name + ": the quoted cell opened on line " +
                                std::to_string(f.line) + " is never closed"};
    case Kind::textAfterQuote:
        return GridInputFailure{name + ": text after a closing quote on line " +
                                std::to_string(f.line)};
    case Kind::tooLarge:
        // "At least", unlike in readGridText: the counts are given as a lower bound, not as the
        // full size of the file.
        return GridInputFailure{name + " is too large: at least " + std::to_string(f.rows) +
                                " rows by " + std::to_string(f.cols) + " columns, over " +
                                std::to_string(MatrixTextLimits{}.maxCells) + " cells"};
    case Kind::beyondCap:
        return GridInputFailure{name + " is too large: more than " + std::to_string(f.cap) +
                                " bytes of cells"};
    case Kind::corrupt:
        return GridInputFailure{name + " is damaged: " + f.detail};
    case Kind::encrypted:
        return GridInputFailure{name + " is protected by a password: save it without one"};
    case Kind::notWorkbook:
        return GridInputFailure{name + " is not a spreadsheet: " + f.detail};
    case Kind::noSuchSheet:
        return GridInputFailure{name + " has no such sheet"};
    case Kind::cellNotNumber:
        return GridInputFailure{name + ": " + cellNotNumberText(f)};
    }
    return GridInputFailure{name + " cannot be read"};
}

} // namespace korvalen
