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

    // Prints the pane on the printer as a job titled "Korvalen"; throws when the
    // printer fails.
    void printTo(QPrinter& printer) const;

public slots:
    void previewExecute();
    void exportPdfExecute();

private:
    QAction* makeAction(const char* name, const char* caption, const char* hint,
                        void (DocumentActions::*handler)());

    TForm2& window_;
    Prompts& prompts_;
    std::function<QPrinter&()> printer_;
    QFileDialog* pdfDialog_ = nullptr; // kept: it offers the name chosen last time
};

} // namespace korvalen::ui
