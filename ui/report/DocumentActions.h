// The report as a document, as the window offers it: print preview, export to PDF and
// LaTeX (of the last run, whatever its kind), and copying the last report (its text,
// LaTeX, its last block as a table) from the pane's context menu.
#pragma once

#include "command/cramer.h"
#include "command/exact_block.h"
#include "command/latex.h"
#include "ui/MainWindow.h"
#include "ui/program/Prompts.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QFileDialog;
class QPrinter;
class QWidget;

namespace korvalen::ui {

class ResultViews;
struct ReductionOutcome;

class DocumentActions final : public QObject {
    Q_OBJECT

public:
    // The printer is the window's own, so that the preview shows the job exactly as
    // "Печать" prints it.
    // Connects its items of "Файл" and of the pane's menu; the copy items are off
    // while there is no reduction to copy.
    DocumentActions(MainWindow& window, Prompts& prompts, std::function<QPrinter&()> printer);

    // The last reduction's report, each line ended by LF; empty before the first
    // reduction.
    QString lastReport() const;
    // The LaTeX of the last run that finished (the appended report's, if any), each
    // line ended by LF, as korvalen-cli --latex writes it with that run's option: the
    // reduction's chain (and a system's answers, as with --solve), or that of --inverse,
    // --det or --cramer. Empty before the first run.
    QString lastLatex(LatexBrackets brackets) const;

    // A run has ended with its whole report in the pane; `order` is the n of the
    // inverse's or the determinant's n x n matrix. From now on the LaTeX is that run's.
    // Call it before the views take the outcome's blocks; the inverse's and the
    // determinant's are read where the views keep them. A refused, cancelled or failed
    // run calls nothing: the LaTeX stays that of the last run that finished.
    void runFinished(RunKind kind, const ReductionOutcome& outcome, std::int32_t order);

    // A report another feature has appended to the pane (the practice panel's chain),
    // as LaTeX in either brackets: until the next run ends, the LaTeX export and copy
    // take it in place of the last run's. Empty: the last run's again.
    void setAppendedLatex(std::function<QString(LatexBrackets)> latex);

    // Where the last reduction's exact values and its system's analysis are kept, and
    // the user's decimal separator: the LaTeX then writes the system's answers after
    // the chain, and "Копировать результат как числа" works.
    void attachResults(const ResultViews& results, QString decimalSeparator);

    // Prints the pane on the printer as a job titled "Korvalen"; throws when the
    // printer fails.
    void printTo(QPrinter& printer) const;

public slots:
    void previewExecute();
    void exportPdfExecute();
    void exportLatexExecute();
    void copyReportExecute();
    void copyLatexExecute();
    // The last block of the last reduction, as a spreadsheet takes a range.
    void copyResultTableExecute();
    // The same block's values as decimal numbers, a spreadsheet's cells of numbers.
    void copyResultNumbersExecute();

private:
    // Whether the operations are shown ("Вид"): then the LaTeX labels its arrows with
    // them and the copied report carries their lines.
    bool showOperations() const;
    // Whether there is a report to write as LaTeX.
    bool hasLatex() const;

    MainWindow& window_;
    Prompts& prompts_;
    const ResultViews* results_ = nullptr;
    QString decimalSeparator_;
    std::function<QPrinter&()> printer_;
    QFileDialog* pdfDialog_ = nullptr; // kept: they offer the name chosen last time
    QFileDialog* latexDialog_ = nullptr;
    std::function<QString(LatexBrackets)> appendedLatex_;
    // The last run that finished, and what its LaTeX reads besides its blocks: the
    // inverse's A|E as entered and reduced, the determinant's last block, the order,
    // Cramer's determinants.
    RunKind lastRun_ = RunKind::reduction;
    ExactBlock inverseEntered_, inverseLast_, determinantLast_;
    std::int32_t order_ = 0;
    std::optional<CramerAnswer> cramer_;
    // The brackets chosen in the last LaTeX export; the copy uses them too.
    LatexBrackets brackets_ = LatexBrackets::bmatrix;
};

} // namespace korvalen::ui
