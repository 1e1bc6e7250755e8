// --xlsx FILE: the run's result written as a spreadsheet (command/xlsx_export.h), to
// FILE as every file korvalen-cli writes: all or nothing.
#pragma once

#include "command/xlsx_export.h"

#include <optional>
#include <string>

namespace korvalen::cli {

// The reason on failure, nothing on success.
std::optional<std::string> writeXlsxFile(const std::string& path, const XlsxResult& result);

} // namespace korvalen::cli
