// "Экспорт в Excel (.xlsx)…": the last run's result written as a workbook
// (command/xlsx_export.h), saved whole or not at all like every file the window writes.
#pragma once

#include "command/xlsx_export.h"

#include <QString>

#include <optional>

namespace korvalen::ui {

// The workbook of the result at path; the reason as the user reads it on failure.
std::optional<QString> exportXlsx(const QString& path, const XlsxResult& result);

} // namespace korvalen::ui
