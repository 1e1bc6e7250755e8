// "Файл → Экспорт в Excel (.xlsx)…": the last result as a workbook. The last matrix is
// the first sheet; the dialog's second filter adds the whole report as a sheet; the
// solution comes along when the last column is the right side, the inverse when the
// inverse was the last run shown.
#pragma once

#include <QObject>

class QFileDialog;

namespace korvalen::ui {

class MainWindow;
class ResultViews;

class SpreadsheetExport final : public QObject {
    Q_OBJECT

public:
    // Connects "exportXlsx"; the item stays off until there is a reduction to export.
    SpreadsheetExport(MainWindow& window, const ResultViews& results);

    void exportExecute();

private:
    MainWindow& window_;
    const ResultViews& results_;
    QFileDialog* dialog_ = nullptr; // kept: it offers the name chosen last time
};

} // namespace korvalen::ui
