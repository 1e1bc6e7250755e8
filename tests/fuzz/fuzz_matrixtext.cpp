// Any bytes as a matrix file or a paste: decoding and reading never fail but by their
// refusals, and a grid written back as text reads as the same grid, with tabs and
// with ";" alike.
#include "command/matrix_text.h"
#include "command/text_decoding.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto decoded = korvalen::decodeText(bytes);
    if (!std::holds_alternative<korvalen::DecodedText>(decoded))
        return 0;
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
