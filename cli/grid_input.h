// Reading a grid from the bytes of a file or of standard input: one matrix row per
// line, cells separated by tabs (what a spreadsheet copies) or by ";" (its CSV where the
// decimal mark is a comma), quoted cells as a spreadsheet writes them; UTF-8 with or
// without a byte-order mark, else CP1251. A file may also be comma-separated, or an
// .xlsx or .ods workbook. The window reads its matrix files the same way.
#pragma once

#include "command/reduction.h"
#include "command/text_decoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace korvalen {

// Why the bytes are no text file at all (NUL bytes, a UTF-16 byte-order mark), so that
// a binary or UTF-16 file gets that message rather than "Неверный ввод" for its first
// cell; nothing when they are text.
std::optional<std::string> notTextReason(std::string_view bytes);
// The same for a reason found by reading the bytes a part at a time.
std::string notTextReason(NotText why);

// Why the input gives no grid, as korvalen-cli says it.
struct GridInputFailure {
    std::string message;
};

// The grid the bytes spell (see command/matrix_text.h), or why there is none: not a text
// file, a quote that is never closed or is followed by more text, or no row at all.
// inputName names the input in the messages ("standard input", "'m.txt'").
std::variant<GridTexts, GridInputFailure> readGridText(std::string_view bytes,
                                                       std::string_view inputName);

// The grid of a FILE (command/matrix_file.h): CSV with the file's own separators and
// decimal mark, or the first sheet of a workbook; numbers in the user's separator.
std::variant<GridTexts, GridInputFailure>
readGridFile(std::string_view bytes, std::string_view inputName, const std::string& separator);

} // namespace korvalen
