#include "cli/xlsx_file.h"

#include "command/file_writer.h"

#include <cstring>

namespace korvalen::cli {

std::optional<std::string> writeXlsxFile(const std::string& path, const XlsxResult& result) {
    auto workbook = xlsxWorkbook(xlsxSheets(result));
    if (const auto* failure = std::get_if<XlsxFailure>(&workbook))
        return failure->reason;
    // Through the one writer of every file: a regular file replaced whole, a FIFO or a
    // device written into.
    if (const int error = FileWriter::writeWhole(path, std::get<std::string>(workbook)))
        return std::string(std::strerror(error));
    return std::nullopt;
}

} // namespace korvalen::cli
