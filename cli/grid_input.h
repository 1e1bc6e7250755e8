// Reading a grid from text: one matrix row per line, cells separated by tabs (what a
// spreadsheet copies) or by ";" (its CSV where the decimal mark is a comma).
#pragma once

#include "command/reduction.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

// Why the bytes are no text file at all (NUL bytes, a UTF-16 byte-order mark), so that
// a binary or UTF-16 file gets that message rather than "Неверный ввод" for its first
// cell; nothing when they are text.
std::optional<std::string> notTextReason(std::string_view bytes);

// A UTF-8 byte-order mark at the start (Windows editors write one) is skipped. An empty
// field is an empty cell, a line end may be CR LF, blank lines at the end are ignored,
// and rows shorter than the longest are padded with empty cells. Nothing when the input
// holds no row.
std::optional<GridTexts> readGridText(std::string_view text);

} // namespace korvalen
