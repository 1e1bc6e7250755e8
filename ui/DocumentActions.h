// The report as a document, as the window offers it: print preview, export to PDF and
// LaTeX, and copying the last report from the pane's context menu.
#pragma once

#include "command/latex.h"
#include "ui/prompts.h"

#include <QObject>
#include <functional>

class QAction;
class QFileDialog;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QWidget;

namespace korvalen::ui {

class TForm2;

class DocumentActions final : public QObject {
    Q_OBJECT

public:
    // The printer is the window's own, so that the preview shows the job exactly as
    // "Печать" prints it.
    DocumentActions(TForm2& window, Prompts& prompts, std::function<QPrinter&()> printer);

    QAction* preview;
    QAction* exportPdf;
    QAction* exportLatex;
    // Items of the pane's context menu.
    QAction* copyReport;
    QAction* copyLatex;

    // Whether the operations are shown (the view's choice): then the LaTeX labels its
    // arrows with them and the copied report carries their lines. Off until set.
    void setShowOperations(std::function<bool()> shown) { showOperations_ = std::move(shown); }

    // Adds the items to a context menu of the pane, after a separator; the copy items
    // are off while there is no reduction to copy.
    void addPaneItems(QMenu& menu) const;

    // The last reduction's report and LaTeX fragment, each line ended by LF; empty
    // before the first reduction.
    QString lastReport() const;
    QString lastLatex(LatexBrackets brackets) const;

    // Prints the pane on the printer as a job titled "Korvalen"; throws when the
    // printer fails.
    void printTo(QPrinter& printer) const;

public slots:
    void previewExecute();
    void exportPdfExecute();
    void exportLatexExecute();
    void copyReportExecute();
    void copyLatexExecute();

private:
    QAction* makeAction(const char* name, const char* caption, const char* hint,
                        void (DocumentActions::*handler)());

    TForm2& window_;
    Prompts& prompts_;
    std::function<QPrinter&()> printer_;
    std::function<bool()> showOperations_ = [] { return false; };
    QFileDialog* pdfDialog_ = nullptr; // kept: they offer the name chosen last time
    QFileDialog* latexDialog_ = nullptr;
    // The brackets chosen in the last LaTeX export; the copy uses them too.
    LatexBrackets brackets_ = LatexBrackets::bmatrix;
};

} // namespace korvalen::ui
