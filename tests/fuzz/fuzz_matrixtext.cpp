// Any bytes as a matrix file or a paste: decoding and reading never fail but by their
// refusals, and a grid written back as text reads as the same grid, with tabs and
// with ";" alike. Read as a file (CSV with the file's own separators and decimal mark),
// every number whose mark was changed to the user's keeps its exact value, and the grid
// written back as comma-separated CSV reads as the same grid.
#include "arith/celltext.h"
#include "arith/exceptions.h"
#include "command/decimal_marks.h"
#include "command/matrix_file.h"
#include "command/matrix_text.h"
#include "command/text_decoding.h"

#include <optional>
#include <string>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The exact value a cell text spells with the separator, or nothing when it spells none.
std::optional<korvalen::compl > valueOf(const std::string& text, std::string_view separator) {
    try {
        return korvalen::parseCellText(text, separator, korvalen::NumberBound::unbounded);
    } catch (const korvalen::Exception&) {
        return std::nullopt;
    }
}

// RFC 4180 with every cell quoted, as a spreadsheet may write it.
std::string asCsv(const korvalen::GridTexts& grid) {
    std::string out;
    for (std::int32_t r = 0; r < grid.size.row; ++r) {
        for (std::int32_t c = 0; c < grid.size.col; ++c) {
            out += c > 0 ? ",\"" : "\"";
            for (char ch : grid.text(r, c))
                out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

void checkFileMode(std::string_view bytes, const std::string& utf8) {
    // The user's separator is "," or "." by the input's length, so both are fuzzed.
    const std::string user = bytes.size() % 2 ? "," : ".";
    const std::string other = bytes.size() % 2 ? "." : ",";
    korvalen::MatrixFileOptions options;
    options.decimalSeparator = user;
    auto read = korvalen::readMatrixFile(bytes, options);
    const auto* grid = std::get_if<korvalen::GridTexts>(&read);
    if (!grid)
        return;
    auto asWritten =
        korvalen::parseMatrixText(utf8, options.limits, korvalen::fileCellSeparators(utf8));
    const auto* before = std::get_if<korvalen::GridTexts>(&asWritten);
    if (!before || before->size.row != grid->size.row || before->size.col != grid->size.col)
        std::abort();
    for (std::size_t i = 0; i < grid->texts.size(); ++i) {
        if (grid->texts[i] == before->texts[i])
            continue;
        // A changed cell held a number in the other mark: the same number, exactly (or
        // the same refusal, for one beyond what a cell may hold).
        if (!korvalen::isNumberWithMark(before->texts[i], other[0]))
            std::abort();
        const auto was = valueOf(before->texts[i], other);
        const auto is = valueOf(grid->texts[i], user);
        if (was.has_value() != is.has_value() || (was && !(*was == *is)))
            std::abort();
    }
    auto again = korvalen::readMatrixFile(asCsv(*grid), options);
    const auto* back = std::get_if<korvalen::GridTexts>(&again);
    if (grid->size.row == 0)
        return;
    if (!back || back->size.row != grid->size.row || back->size.col != grid->size.col ||
        back->texts != grid->texts)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto decoded = korvalen::decodeText(bytes);
    if (!std::holds_alternative<korvalen::DecodedText>(decoded)) {
        korvalen::MatrixFileOptions options;
        (void)korvalen::readMatrixFile(bytes, options); // a workbook, or no text: refused
        return 0;
    }
    checkFileMode(bytes, std::get<korvalen::DecodedText>(decoded).utf8);
    auto parsed = korvalen::parseMatrixText(std::get<korvalen::DecodedText>(decoded).utf8);
    const auto* grid = std::get_if<korvalen::GridTexts>(&parsed);
    if (!grid)
        return 0;
    if (grid->texts.size() !=
        static_cast<std::size_t>(grid->size.row) * static_cast<std::size_t>(grid->size.col))
        std::abort();
    for (char separator : {'\t', ';'})
        for (std::string_view lineEnd : {std::string_view("\n"), std::string_view("\r\n")}) {
            auto again =
                korvalen::parseMatrixText(korvalen::formatMatrixText(*grid, separator, lineEnd));
            const auto* back = std::get_if<korvalen::GridTexts>(&again);
            // Trailing rows of empty cells are dropped on reading, as blank lines.
            if (!back || back->size.col > grid->size.col || back->size.row > grid->size.row)
                std::abort();
            for (std::int32_t r = 0; r < grid->size.row; ++r)
                for (std::int32_t c = 0; c < grid->size.col; ++c) {
                    const bool inside = r < back->size.row && c < back->size.col;
                    const std::string& expected = grid->text(r, c);
                    if (inside ? back->text(r, c) != expected : !expected.empty())
                        std::abort();
                }
        }
    return 0;
}
