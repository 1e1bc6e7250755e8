// The two workbook formats a matrix is read from: Office Open XML (.xlsx) and
// OpenDocument (.ods). Both read one sheet's cells into a SheetCells; numbers keep the
// decimal text the file stores, so 0.1 stays 1/10.
#pragma once

#include "command/matrix_file_failure.h"
#include "command/matrix_file_options.h"
#include "command/reduction.h"
#include "command/zip_archive.h"

#include <string>
#include <variant>
#include <vector>

namespace korvalen {

std::variant<std::vector<std::string>, MatrixFileFailure> xlsxSheetNames(ZipArchive& archive,
                                                                         ByteBudget& budget);
std::variant<GridTexts, MatrixFileFailure>
readXlsxSheet(ZipArchive& archive, const MatrixFileOptions& options, ByteBudget& budget);

std::variant<std::vector<std::string>, MatrixFileFailure> odsSheetNames(ZipArchive& archive,
                                                                        ByteBudget& budget);
std::variant<GridTexts, MatrixFileFailure>
readOdsSheet(ZipArchive& archive, const MatrixFileOptions& options, ByteBudget& budget);

// The Russian words for what a cell holds instead of a number.
namespace cellKinds {
inline constexpr const char* date = "дата";
inline constexpr const char* time = "время";
inline constexpr const char* boolean = "логическое значение";
inline constexpr const char* error = "ошибка";
inline constexpr const char* noValue = "формула без вычисленного значения";
} // namespace cellKinds

} // namespace korvalen
