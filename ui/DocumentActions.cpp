/*
 * Offers the report as a document through five window actions whose handlers signal failure by
 * throwing. There are two sources: preview, printing and PDF export render the window's pane,
 * while the LaTeX export and both copies are rebuilt on each request from the window's last steps.
 * Text typed into the pane therefore reaches the first group but not the second. The printer
 * callback supplies one shared printer, whose page layout also shapes the PDF.
 */
#include "ui/DocumentActions.h"

#include "arith/exceptions.h"
#include "command/report_writer.h"
#include "ui/Form.h"
#include "ui/PdfExport.h"
#include "ui/ReportDocument.h"
#include "ui/atomicSave.h"
#include "ui/guarded.h"
#include "ui/texts.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

// A save dialog that remembers its folder and name between uses. An export is no Save:
// it asks before it replaces an existing file.
QFileDialog* saveDialog(QWidget* parent, const char* name, const char* suffix,
                        const QStringList& filters) {
    // The parent owns the dialog; the caller's pointer only lets the next use find it again.
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(tr8(suffix));
    dialog->setNameFilters(filters);
    return dialog;
}

} // namespace

// The printer comes as a callback, so none is needed until a preview or a PDF export asks for it.
DocumentActions::DocumentActions(TForm2& window, Prompts& prompts,
                                 std::function<QPrinter&()> printer)
    : QObject(&window), window_(window), prompts_(prompts), printer_(std::move(printer)) {
    preview = makeAction("preview", texts::previewCaption, texts::previewHint,
                         &DocumentActions::previewExecute);
    exportPdf = makeAction("exportPdf", texts::exportPdfCaption, texts::exportPdfHint,
                           &DocumentActions::exportPdfExecute);
    exportLatex = makeAction("exportLatex", texts::exportLatexCaption, texts::exportLatexHint,
                             &DocumentActions::exportLatexExecute);
    copyReport = makeAction("copyReport", texts::copyReportCaption, texts::copyReportHint,
                            &DocumentActions::copyReportExecute);
    copyLatex = makeAction("copyLatex", texts::copyLatexCaption, texts::copyLatexHint,
                           &DocumentActions::copyLatexExecute);
}

QAction* DocumentActions::makeAction(const char* name, const char* caption, const char* hint,
                                     void (DocumentActions::*handler)()) {
    auto* action = new QAction(tr8(caption), &window_);
    action->setObjectName(name);
    action->setToolTip(tr8(hint));
    action->setStatusTip(tr8(hint));
    action->setIconVisibleInMenu(false);
    // Handlers throw, and an exception must not escape into Qt's event loop, so the call goes
    // through guarded. Calling an Execute slot directly bypasses this wrapper.
    connect(action, &QAction::triggered, this, [this, handler] {
        guarded(prompts_, &window_, [this, handler] { (this->*handler)(); });
    });
    return action;
}

void DocumentActions::addPaneItems(QMenu& menu) const {
    menu.addSeparator();
    // Decided afresh for each menu, as the steps may have changed since the last one. The menu
    // does not own the two actions, so they outlive it.
    const bool reduced = !window_.lastSteps().empty();
    copyReport->setEnabled(reduced);
    copyLatex->setEnabled(reduced);
    menu.addAction(copyReport);
    menu.addAction(copyLatex);
}

QString DocumentActions::lastReport() const {
    QString text;
    ReportWriter writer(
        [&text](const std::string& line) {
            // The writer hands over lines without their ends: "a" and "b" become "a\nb\n".
            text += QString::fromStdString(line);
            text += QLatin1Char('\n');
        },
        showOperations_());
    for (const Step& step : window_.lastSteps())
        writer.step(step);
    return text;
}

QString DocumentActions::lastLatex(LatexBrackets brackets) const {
    if (window_.lastSteps().empty())
        return {};
    LatexOptions options;
    options.brackets = brackets;
    options.showOperations = showOperations_();
    return QString::fromStdString(latexFragment(window_.lastSteps(), options));
}

void DocumentActions::printTo(QPrinter& printer) const {
    // The name must be set before painting starts the job.
    printer.setDocName(tr8(texts::printJobTitle));
    const bool painted = printPane(*window_.res, printer);
    // Painting can return normally although the job broke, so the printer's state is checked too;
    // an aborted job also counts as failed.
    if (!painted || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted)
        throw Exception(tr8(texts::printFailed).toStdString());
}

void DocumentActions::previewExecute() {
    QPrinter& printer = printer_();
    printer.setDocName(tr8(texts::printJobTitle));
    QPrintPreviewDialog dialog(&printer, &window_);
    dialog.setObjectName("previewDialog");
    // The preview asks for its pages and prints from it through the same job.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        // Runs while the dialog is still open, so a painting failure is dealt with here instead of
        // unwinding through the dialog.
        guarded(prompts_, &window_, [this, target] { printTo(*target); });
    });
    prompts_.runDialog(dialog);
}

void DocumentActions::exportPdfExecute() {
    if (!pdfDialog_)
        pdfDialog_ = saveDialog(&window_, "pdfDialog", texts::pdfSuffix, {tr8(texts::filterPdf)});
    if (!prompts_.runDialog(*pdfDialog_))
        return;
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    const QString fileName = pdfDialog_->selectedFiles().value(0);
    if (fileName.isEmpty())
        return;
    // Paper, orientation and margins set on the shared printer carry over into the PDF.
    writePdf(*window_.res, fileName, printer_().pageLayout());
}

void DocumentActions::exportLatexExecute() {
    // Checked before the dialog, so nobody picks a file name for nothing.
    if (window_.lastSteps().empty())
        throw Exception(tr8(texts::noReduction).toStdString());
    if (!latexDialog_)
        latexDialog_ =
            saveDialog(&window_, "latexDialog", texts::latexSuffix,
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
    // A returned reason means failure. By then brackets_ has changed, so after a failed export
    // with parentheses the LaTeX copy still uses pmatrix. Both arguments go into one arg call, so
    // a "%2" in the file name is not taken for a placeholder.
    if (const std::optional<QString> reason = saveWhole(fileName, lastLatex(brackets_).toUtf8()))
        throw Exception(tr8(texts::exportLatexFailed)
                            .arg(QDir::toNativeSeparators(fileName), *reason)
                            .toStdString());
}

void DocumentActions::copyReportExecute() {
    // Without this check an empty report would replace what the clipboard holds.
    if (window_.lastSteps().empty())
        throw Exception(tr8(texts::noReduction).toStdString());
    QGuiApplication::clipboard()->setText(lastReport());
}

void DocumentActions::copyLatexExecute() {
    if (window_.lastSteps().empty())
        throw Exception(tr8(texts::noReduction).toStdString());
    QGuiApplication::clipboard()->setText(lastLatex(brackets_));
}

} // namespace korvalen::ui
