#include "ui/steps/ResultViews.h"

#include "command/back_substitution.h"
#include "command/determinant_steps.h"
#include "command/exact_block.h"
#include "command/explain_texts.h"
#include "command/inverse.h"
#include "command/op_typography.h"
#include "command/result_summary.h"
#include "command/solution.h"
#include "command/system_analysis.h"
#include "ui/Actions.h"
#include "ui/MainWindow.h"
#include "ui/Texts.h"
#include "ui/steps/StepView.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

QStringList qLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines)
        out << QString::fromStdString(line);
    return out;
}

} // namespace

ResultViews::ResultViews(MainWindow& window)
    : QObject(&window.widget()), window_(window), actions_(window.windowActions()),
      paneFont_(window.pane().font()) {
    setObjectName("resultViews");
    actions_.on("stepwise", [this] { openStepView(); });
    connect(actions_.action("monospace"), &QAction::toggled, this, &ResultViews::applyMonospace);

    stepView = new StepView(&window.widget());
    window.widget().addDockWidget(Qt::RightDockWidgetArea, stepView);
    stepView->hide();

    resultField = new QLabel(&window.widget());
    resultField->setObjectName("resultField");
    window.addStatusField(resultField);

    applyMonospace(actions_.action("monospace")->isChecked());
}

bool ResultViews::rightSide() const {
    return actions_.action("rightSide")->isChecked();
}

void ResultViews::applyMonospace(bool on) {
    // Only how the pane looks: its text, and so the saved file, stay as they are.
    window_.pane().setFont(on ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : paneFont_);
    stepView->setMonospace(on);
}

void ResultViews::openStepView() {
    stepView->show();
    stepView->raise();
    stepView->setFocus();
}

void ResultViews::reduced(const std::vector<Step>& steps, const ExactBlock& entered,
                          const ExactBlock& last, const GridTexts& grid,
                          const MethodChoice& choice) {
    stepView->setSteps(&steps);
    inverseSteps_.clear();
    inverseRunValues_ = {};
    methodSteps_.clear();
    reductionValues_ = {entered, last};
    stepView->setSolution({});
    // A run stopped before its end says nothing about the matrix. The methods' own
    // eliminations end in their form whenever they finish (only the Gauss method's is
    // not the reduced one), and an unfinished run brings no blocks.
    if (steps.empty() || last.empty() || (choice.isClassic() && !isReducedEchelon(last))) {
        resultField->clear();
        resultField->setToolTip(QString());
        return;
    }
    const rasm size = typedPart(grid).size;
    const RankProfile profile = rankProfile(reducedRowEchelon(last));
    if (choice.isClassic())
        resultField->setText(QString::fromStdString(resultSummary(steps, last, size)));
    else if (size.row != size.col)
        resultField->setText(QString::fromStdString(rankLine(profile)));
    else
        // Read off the blocks' operations: the last block need not be the identity.
        resultField->setText(QString::fromStdString(
            explain::rank + std::to_string(profile.rank) + explain::determinant +
            plainValue(streamDeterminant(steps, last, size.row))));
    // A square matrix shows its determinant; its pivot columns are a hover away.
    resultField->setToolTip(QString::fromStdString(rankLine(profile)));
    if (!rightSide())
        return;
    // Checked before anything is shown; the solution reads the reduced form of the last
    // block, whichever method made it.
    const SystemAnalysis analysis = SystemAnalysis::of(entered, last, size, false);
    QStringList block;
    if (choice.method == Method::gauss)
        block << qLines(backSubstitutionLines(last, size));
    block << qLines(systemLines(analysis, last, size, Notation::plain));
    QStringList textbook = qLines(systemLines(analysis, last, size, Notation::textbook));
    textbook.removeFirst(); // the empty line that parts it from the report
    // The pane keeps showing the new report from its header, as without the block.
    QScrollBar* bar = window_.pane().verticalScrollBar();
    const int shown = bar->value();
    window_.appendResultLines(block);
    bar->setValue(shown);
    stepView->setSolution(textbook);
}

void ResultViews::inverted(QStringList report, std::vector<Step> steps, ExactBlock entered,
                           ExactBlock last, std::int32_t n) {
    stepView->setSteps(nullptr); // before the blocks it may show are replaced
    methodSteps_.clear();
    inverseSteps_ = std::move(steps);
    inverseOrder_ = n;
    inverseRunValues_ = {std::move(entered), last};
    const bool whole = !inverseSteps_.empty() && !last.empty() && isReducedEchelon(last);
    if (whole)
        for (const std::string& line : inverseLines(inverseSteps_.back(), last, n))
            report << QString::fromStdString(line);
    window_.appendResultLines(report);
    stepView->setSteps(&inverseSteps_);
    stepView->setSolution({});
    resultField->setToolTip(QString());
    if (!whole) {
        resultField->clear();
        return;
    }
    resultField->setText(QString::fromStdString(inverseSummary(inverseSteps_, last, n)));
    const auto inverse = inverseValues(last, n);
    if (!inverse) {
        stepView->setSolution({tr8(explain::singular)});
        return;
    }
    QStringList lines{tr8(explain::inverseHeading)};
    for (std::int32_t r = 0; r < n; ++r) {
        QStringList row;
        for (std::int32_t c = 0; c < n; ++c)
            row << QString::fromStdString(textbookValue(inverse->at(r, c)));
        lines << row.join(QStringLiteral("   "));
    }
    stepView->setSolution(lines);
}

} // namespace korvalen::ui

namespace korvalen::ui {

void ResultViews::determined(QStringList report, std::vector<Step> steps, const ExactBlock& last,
                             std::int32_t n) {
    stepView->setSteps(nullptr);
    inverseSteps_.clear();
    inverseRunValues_ = {};
    methodSteps_ = std::move(steps);
    window_.appendResultLines(report);
    stepView->setSteps(&methodSteps_);
    // The derivation's own last line, "det A = VALUE", under the step view's table.
    stepView->setSolution(report.isEmpty() ? QStringList{} : QStringList{report.back()});
    resultField->setToolTip(QString());
    if (methodSteps_.empty() || last.empty()) {
        resultField->clear();
        return;
    }
    const RankProfile profile = rankProfile(reducedRowEchelon(last));
    resultField->setText(
        QString::fromStdString(explain::rank + std::to_string(profile.rank) + explain::determinant +
                               plainValue(streamDeterminant(methodSteps_, last, n))));
}

void ResultViews::cramerSolved(QStringList lines) {
    window_.appendResultLines(lines);
    // No blocks of its own: the step view shows the derivation's values alone.
    stepView->setSteps(nullptr);
    inverseSteps_.clear();
    inverseRunValues_ = {};
    methodSteps_.clear();
    stepView->setSolution(lines);
    resultField->clear();
    resultField->setToolTip(QString());
}

} // namespace korvalen::ui
