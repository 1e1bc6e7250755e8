#include "cli/grid_input.h"

#include "command/matrix_text.h"
#include "command/text_decoding.h"

namespace korvalen {

std::optional<std::string> notTextReason(std::string_view bytes) {
    auto decoded = decodeText(bytes);
    if (const NotText* why = std::get_if<NotText>(&decoded))
        return *why == NotText::utf16 ? "it starts with a UTF-16 byte-order mark (save it as UTF-8)"
                                      : "it holds NUL bytes";
    return std::nullopt;
}

std::variant<GridTexts, GridInputFailure> readGridText(std::string_view bytes,
                                                       std::string_view inputName) {
    const std::string name(inputName);
    auto decoded = decodeText(bytes);
    if (std::holds_alternative<NotText>(decoded))
        return GridInputFailure{name + " is not a text file: " + *notTextReason(bytes)};
    auto parsed = parseMatrixText(std::get<DecodedText>(decoded).utf8);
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
    return std::move(grid);
}

} // namespace korvalen
