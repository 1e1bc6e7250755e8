/*
 * Turns the last finished run and the result pane into documents: a print preview, a PDF or LaTeX
 * file, and clipboard text, tables or numbers. Runs report in through runFinished(); hasLatex()
 * then decides whether there is LaTeX to write, and lastLatex() picks its source by the same order
 * of cases. The report and table copies read the window's last steps instead, and the number copy
 * takes its values from the attached views. Preview and PDF both paint the pane with the window's
 * whole result lines.
 */
#include "ui/report/DocumentActions.h"

#include "arith/exceptions.h"
#include "command/decimal_approximation.h"
#include "command/determinant_steps.h"
#include "command/html_table.h"
#include "command/latex_answers.h"
#include "command/matrix_text.h"
#include "command/report_writer.h"
#include "command/result_summary.h"
#include "command/system_analysis.h"
#include "ui/Actions.h"
#include "ui/MainWindow.h"
#include "ui/Texts.h"
#include "ui/files/AtomicSave.h"
#include "ui/program/Guarded.h"
#include "ui/report/PageLimit.h"
#include "ui/report/PdfExport.h"
#include "ui/report/ReportDocument.h"
#include "ui/steps/ReductionWorker.h"
#include "ui/steps/ResultViews.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <string>
#include <utility>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

// A save dialog that remembers its folder and name between uses. An export is no Save:
// it asks before it replaces an existing file.
QFileDialog* saveDialog(QWidget* parent, const char* name, const char* suffix,
                        const QStringList& filters) {
    // The parent owns the dialog, so callers keep a plain pointer and do not delete it.
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(tr8(suffix));
    dialog->setNameFilters(filters);
    return dialog;
}

} // namespace

// As a child of the window's widget this object is deleted with it; the handlers below capture
// `this` and rely on that lifetime.
DocumentActions::DocumentActions(MainWindow& window, Prompts& prompts,
                                 std::function<QPrinter&()> printer)
    : QObject(&window.widget()), window_(window), prompts_(prompts), printer_(std::move(printer)) {
    WindowActions& actions = window.windowActions();
    actions.on("preview", [this] { previewExecute(); });
    actions.on("exportPdf", [this] { exportPdfExecute(); });
    actions.on("exportLatex", [this] { exportLatexExecute(); });
    actions.on("copyReport", [this] { copyReportExecute(); });
    actions.on("copyLatex", [this] { copyLatexExecute(); });
    actions.on("copyResultTable", [this] { copyResultTableExecute(); });
    actions.on("copyResultNumbers", [this] { copyResultNumbersExecute(); });
    for (const char* copy : {"copyReport", "copyResultTable", "copyResultNumbers"})
        actions.availableWhen(copy, [this] { return !window_.lastSteps().empty(); });
    actions.availableWhen("copyLatex", [this] { return hasLatex(); });
}

void DocumentActions::attachResults(const ResultViews& results, QString decimalSeparator) {
    // Only the address is kept, so the views must stay alive as long as the methods here may read
    // them. Until this call results_ is null, and an inverse or a determinant counts as having no
    // LaTeX.
    results_ = &results;
    decimalSeparator_ = std::move(decimalSeparator);
}

void DocumentActions::setAppendedLatex(std::function<QString(LatexBrackets)> latex) {
    appendedLatex_ = std::move(latex);
}

void DocumentActions::runFinished(RunKind kind, const ReductionOutcome& outcome,
                                  std::int32_t order) {
    // Each run overwrites every field below. Values of a kind that did not run become empty, so
    // after a determinant the blocks of an earlier inverse are released and cannot be mistaken for
    // current ones.
    lastRun_ = kind;
    order_ = order;
    // Only the inverse's and the determinant's values are kept here: a reduction's stay
    // with the views.
    inverseEntered_ = kind == RunKind::inverse ? outcome.enteredValues : ExactBlock();
    inverseLast_ = kind == RunKind::inverse ? outcome.lastValues : ExactBlock();
    determinantLast_ = kind == RunKind::determinant ? outcome.lastValues : ExactBlock();
    cramer_ = kind == RunKind::cramer ? outcome.cramer : std::nullopt;
}

bool DocumentActions::hasLatex() const {
    // An appended report wins over the last run of whatever kind, even when the window holds no
    // steps. lastLatex() tests it first too.
    if (appendedLatex_)
        return true;
    switch (lastRun_) {
    case RunKind::reduction:
        break;
    case RunKind::inverse:
        // Both halves are needed: the chain lives in the views, the reduced values here.
        // lastLatex() dereferences results_ and cramer_ without checks of its own because these
        // cases have already passed.
        return results_ && !results_->inverseSteps().empty() && !inverseLast_.empty();
    case RunKind::determinant:
        return results_ && !results_->determinantSteps().empty() && !determinantLast_.empty();
    case RunKind::cramer:
        return cramer_.has_value();
    }
    // Reached by a plain reduction, whose chain is the window's own step record.
    return !window_.lastSteps().empty();
}

bool DocumentActions::showOperations() const {
    return window_.windowActions().action("showOperations")->isChecked();
}

QString DocumentActions::lastReport() const {
    QString text;
    // The option is read at the time of the call, so switching the operations on or off changes
    // the next copy without a new run.
    ReportWriter writer(
        [&text](const std::string& line) {
            text += QString::fromStdString(line);
            text += QLatin1Char('\n');
        },
        showOperations());
    // Rebuilt block by block, each operation replayed once.
    const StepRecord& steps = window_.lastSteps();
    for (std::size_t i = 0; i < steps.size(); ++i)
        writer.step(steps[i]);
    return text;
}

QString DocumentActions::lastLatex(LatexBrackets brackets) const {
    if (appendedLatex_)
        return appendedLatex_(brackets);
    if (!hasLatex())
        return {};
    LatexOptions options;
    options.brackets = brackets;
    options.showOperations = showOperations();
    switch (lastRun_) {
    case RunKind::reduction:
        break;
    case RunKind::inverse:
        // The order is the n given to runFinished(), since the step record is passed on without
        // it.
        return QString::fromStdString(latexInverse(results_->inverseSteps().all(), inverseEntered_,
                                                   inverseLast_, order_, options));
    case RunKind::determinant:
        return QString::fromStdString(latexDeterminant(results_->determinantSteps().all(),
                                                       determinantLast_, order_, options));
    case RunKind::cramer: {
        std::string text;
        for (const std::string& line : cramerLatex(*cramer_))
            text += line + '\n';
        return QString::fromStdString(text);
    }
    }
    // The system the run analysed, as korvalen-cli --latex --solve writes it: A|B with
    // the bar (a homogeneous system's A has none), then the answers in Russian.
    const SystemAnalysis* system = results_ ? results_->systemAnalysis() : nullptr;
    if (system) {
        // The bar's position is a count of columns: a 3 x 4 system A|B gets it after column 3 (4 -
        // 1), a homogeneous one gets 0.
        options.barAfter = system->homogeneous() ? 0 : results_->systemSize().col - 1;
        options.russianText = true;
    } else if (window_.windowActions().action("rightSide")->isChecked() &&
               !window_.windowActions().action("homogeneous")->isChecked()) {
        // With the last column the right side, the blocks are A|B: a bar before B.
        options.barAfter = typedPart(window_.lastGrid()).size.col - 1;
    }
    // The chain comes first; the answers of an analysed system follow it, each line given its LF
    // here.
    std::string text = latexFragment(window_.lastSteps().all(), options);
    if (system)
        for (const std::string& line :
             latexSystemLines(*system, results_->lastValues(), results_->systemSize()))
            text += line + '\n';
    return QString::fromStdString(text);
}

void DocumentActions::printTo(QPrinter& printer) const {
    printer.setDocName(tr8(texts::printJobTitle));
    // A report beyond the pane's budget prints whole, from its spool.
    const bool painted = printPane(window_.pane(), window_.wholeResultLines(), printer);
    // The painted flag alone is not enough: for a pane that holds only the user's own text,
    // printPane() returns true whatever the printer did, so the printer's state is asked as well.
    if (!painted || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted)
        throw Exception(tr8(texts::printFailed).toStdString());
}

void DocumentActions::previewExecute() {
    // Asked before the printer is fetched, so a refusal leaves it untouched.
    if (!mayGoBeyondPages(&window_.widget(), prompts_, window_.wholeResultPages()))
        return;
    QPrinter& printer = printer_();
    printer.setDocName(tr8(texts::printJobTitle));
    QPrintPreviewDialog dialog(&printer, &window_.widget());
    dialog.setObjectName("previewDialog");
    // The preview asks for its pages and prints from it through the same job.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        // Painting runs inside a Qt signal, and an exception must not travel through Qt's emitting
        // code; guarded() stands between printTo() and the signal. The dialog may ask for its
        // pages more than once, so each request paints the whole job again.
        guarded(prompts_, &window_.widget(), [this, target] { printTo(*target); });
    });
    prompts_.runDialog(dialog);
}

void DocumentActions::exportPdfExecute() {
    if (!mayGoBeyondPages(&window_.widget(), prompts_, window_.wholeResultPages()))
        return;
    if (!pdfDialog_)
        pdfDialog_ =
            saveDialog(&window_.widget(), "pdfDialog", texts::pdfSuffix, {tr8(texts::filterPdf)});
    if (!prompts_.runDialog(*pdfDialog_))
        return;
    // value(0) yields an empty string for an empty list, where indexing would be out of range.
    const QString fileName = pdfDialog_->selectedFiles().value(0);
    if (fileName.isEmpty())
        return;
    // Only the page layout is taken from the printer, so the PDF has the paper and margins of the
    // print job.
    writePdf(window_.pane(), window_.wholeResultLines(), fileName, printer_().pageLayout());
}

void DocumentActions::exportLatexExecute() {
    // Tested before the dialog opens, so nobody picks a file name for an export that has nothing
    // to write.
    if (!hasLatex())
        throw Exception(tr8(texts::noReduction).toStdString());
    if (!latexDialog_)
        latexDialog_ =
            saveDialog(&window_.widget(), "latexDialog", texts::latexSuffix,
                       {tr8(texts::filterLatexBrackets), tr8(texts::filterLatexParentheses)});
    if (!prompts_.runDialog(*latexDialog_))
        return;
    const QString fileName = latexDialog_->selectedFiles().value(0);
    if (fileName.isEmpty())
        return;
    // The choice of filter is the choice of brackets.
    brackets_ = latexDialog_->selectedNameFilter() == tr8(texts::filterLatexParentheses)
                    ? LatexBrackets::pmatrix
                    : LatexBrackets::bmatrix;
    // The brackets are already stored by now, so a failed write still changes what
    // copyLatexExecute() uses. saveWhole() gives back a reason only when it fails.
    if (const std::optional<QString> reason = saveWhole(fileName, lastLatex(brackets_).toUtf8()))
        throw Exception(tr8(texts::exportLatexFailed)
                            .arg(QDir::toNativeSeparators(fileName), *reason)
                            .toStdString());
}

void DocumentActions::copyReportExecute() {
    if (window_.lastSteps().empty())
        throw Exception(tr8(texts::noReduction).toStdString());
    // A report beyond the pane's budget asks first, as printing it does.
    if (!mayGoBeyondPages(&window_.widget(), prompts_, window_.lastReportPagesBeyondBudget()))
        return;
    QGuiApplication::clipboard()->setText(lastReport());
}

void DocumentActions::copyResultTableExecute() {
    if (window_.lastSteps().empty())
        return;
    const Step& last = window_.lastSteps().back();
    // The block has the shape of the last step, with its cells as text: a 2 x 3 step gives two
    // rows of three cells, and fractions stay fractions.
    GridTexts block(rasm{last.rows, last.cols});
    block.texts = last.cells;
    // The plain text pastes back into the grid; the table of text cells keeps a
    // spreadsheet from reading "20/3" as a date.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(formatMatrixText(block, '\t', "\n")));
    data->setHtml(QString::fromStdString(htmlTextTable(block)));
    // The clipboard takes ownership of the data, so it must not be deleted or used after this.
    QGuiApplication::clipboard()->setMimeData(data);
}

void DocumentActions::copyResultNumbersExecute() {
    // Steps alone do not suffice: the exact values come from the views, which may be unattached or
    // hold none.
    if (window_.lastSteps().empty() || !results_ || results_->lastValues().empty())
        return;
    // Plain text alone: a spreadsheet reads each cell as a number in the user's notation.
    QGuiApplication::clipboard()->setText(QString::fromStdString(
        decimalApproximationTable(results_->lastValues(), decimalSeparator_.toStdString())));
}

void DocumentActions::copyLatexExecute() {
    if (!hasLatex())
        throw Exception(tr8(texts::noReduction).toStdString());
    // Before any LaTeX export the brackets are bmatrix; after one with the parentheses filter they
    // are pmatrix.
    QGuiApplication::clipboard()->setText(lastLatex(brackets_));
}

} // namespace korvalen::ui
