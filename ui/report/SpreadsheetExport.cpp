/*
 * Gathers the values of the last run into an XlsxResult and hands it to exportXlsx under a name
 * picked in a save dialog. An inverse run, when one is recorded, supplies both steps and values;
 * otherwise the reduction does. Having nothing to export and failing to write both end in an
 * exception with a text for the user, while a cancelled dialog just returns.
 */
#include "ui/report/SpreadsheetExport.h"

#include "arith/exceptions.h"
#include "command/inverse.h"
#include "command/result_summary.h"
#include "command/solution.h"
#include "command/xlsx_export.h"
#include "ui/Actions.h"
#include "ui/MainWindow.h"
#include "ui/Texts.h"
#include "ui/report/XlsxExport.h"
#include "ui/steps/ResultViews.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// The window's widget is the QObject parent here and of the dialog, so it deletes both.
SpreadsheetExport::SpreadsheetExport(MainWindow& window, const ResultViews& results)
    : QObject(&window.widget()), window_(window), results_(results) {
    setObjectName("spreadsheetExport");
    window.windowActions().on("exportXlsx", [this] { exportExecute(); });
    window.windowActions().action("exportXlsx")->setEnabled(false);
}

void SpreadsheetExport::exportExecute() {
    const StepRecord& inverse = results_.inverseSteps();
    // Steps and values are chosen by the same test, so the report sheet and the matrices come from
    // the same kind of run.
    const StepRecord& steps = inverse.empty() ? window_.lastSteps() : inverse;
    const ResultViews::RunValues& values =
        inverse.empty() ? results_.reductionValues() : results_.inverseRunValues();
    if (steps.empty())
        throw Exception(tr8(texts::noReduction).toStdString());
    if (!dialog_) {
        dialog_ = new QFileDialog(&window_.widget());
        dialog_->setObjectName("xlsxDialog");
        dialog_->setAcceptMode(QFileDialog::AcceptSave);
        dialog_->setFileMode(QFileDialog::AnyFile);
        dialog_->setDefaultSuffix(tr8(texts::xlsxSuffix));
        dialog_->setNameFilters({tr8(texts::filterXlsx), tr8(texts::filterXlsxReport)});
        // A workbook is often kept beside others: replacing one is asked about.
    }
    if (!window_.prompts().runDialog(*dialog_))
        return;
    // value(0) yields an empty name when the list is empty, which the next test catches.
    const QString fileName = dialog_->selectedFiles().value(0);
    if (fileName.isEmpty())
        return;

    XlsxResult result;
    result.entered = values.entered;
    result.last = values.last;
    if (dialog_->selectedNameFilter() == tr8(texts::filterXlsxReport))
        result.report = steps.skeleton();
    // The inverse is tested first, so the right side is considered only for a reduction and at
    // most one of the two is filled in.
    if (!inverse.empty()) {
        result.inverse = inverseValues(result.last, results_.inverseOrder());
    } else if (results_.rightSide()) {
        // What the pane shows under the report: the system's solution, read off the
        // reduced form (the Gauss method's last block is an echelon form).
        result.solution =
            solveSystem(reducedRowEchelon(result.last), typedPart(window_.lastGrid()).size);
    }
    if (const std::optional<QString> reason = exportXlsx(fileName, result))
        throw Exception(tr8(texts::exportXlsxFailed)
                            .arg(QDir::toNativeSeparators(fileName), *reason)
                            .toStdString());
}

} // namespace korvalen::ui
