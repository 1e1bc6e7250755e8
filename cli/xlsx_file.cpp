#include "cli/xlsx_file.h"

#include "cli/report_file.h"

namespace korvalen::cli {

std::optional<std::string> writeXlsxFile(const std::string& path, const XlsxResult& result) {
    auto workbook = xlsxWorkbook(xlsxSheets(result));
    if (const auto* failure = std::get_if<XlsxFailure>(&workbook))
        return failure->reason;
    return writeFileBytes(path, std::get<std::string>(workbook));
}

} // namespace korvalen::cli
