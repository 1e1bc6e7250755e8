// A block of cell texts as an HTML table for the clipboard, every cell marked as text
// for a spreadsheet (mso-number-format:"\@"), so that "20/3" stays a fraction and is
// not read as a date.
#pragma once

#include "command/reduction.h"

#include <string>

namespace korvalen {

// A whole HTML document holding one table, UTF-8; the texts escaped.
std::string htmlTextTable(const GridTexts& block);

} // namespace korvalen
