/*
 * Builds the whole workbook in memory before saveWhole is called, so a workbook that cannot be
 * built returns its reason without the path being touched.
 */
#include "ui/report/XlsxExport.h"

#include "ui/files/AtomicSave.h"

#include <QByteArray>

namespace korvalen::ui {

std::optional<QString> exportXlsx(const QString& path, const XlsxResult& result) {
    auto workbook = xlsxWorkbook(xlsxSheets(result));
    if (const auto* failure = std::get_if<XlsxFailure>(&workbook))
        return QString::fromStdString(failure->reason);
    const std::string& bytes = std::get<std::string>(workbook);
    return saveWhole(path, QByteArray(bytes.data(), qsizetype(bytes.size())));
}

} // namespace korvalen::ui
