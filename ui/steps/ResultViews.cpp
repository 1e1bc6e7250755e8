#include "ui/steps/ResultViews.h"

#include "command/back_substitution.h"
#include "command/determinant_steps.h"
#include "command/exact_block.h"
#include "command/exact_value.h"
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

bool ResultViews::homogeneous() const {
    return actions_.action("homogeneous")->isChecked();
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

void ResultViews::reduced(const StepRecord& steps, const ExactBlock& entered,
                          const ExactBlock& last, const GridTexts& grid, const MethodChoice& choice,
                          const std::string* summary) {
    stepView->setSteps(&steps);
    inverseSteps_.clear();
    methodSteps_.clear();
    stepView->setSolution({});
    stepView->setSolutionVectors({}, {});
    analysis_.reset();
    lastValues_ = last;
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
        resultField->setText(QString::fromStdString(
            summary ? *summary : resultSummary(steps.skeleton(), last, size)));
    else if (size.row != size.col)
        resultField->setText(QString::fromStdString(rankLine(profile)));
    else
        // Read off the blocks' operations: the last block need not be the identity.
        resultField->setText(QString::fromStdString(
            explain::rank + std::to_string(profile.rank) + explain::determinant +
            plainValue(streamDeterminant(steps.skeleton(), size.row))));
    // A square matrix shows its determinant; its pivot columns are a hover away.
    resultField->setToolTip(QString::fromStdString(rankLine(profile)));
    const bool zeroRightSide = homogeneous();
    if (!rightSide() && !zeroRightSide)
        return;
    // Checked before anything is shown; the solution reads the reduced form of the last
    // block, whichever method made it.
    const SystemAnalysis analysis = SystemAnalysis::of(entered, last, size, zeroRightSide);
    QStringList block;
    if (choice.method == Method::gauss)
        // A homogeneous system's B is a zero column beyond the grid.
        block << qLines(backSubstitutionLines(steps.back(),
                                              zeroRightSide ? rasm{size.row, size.col + 1} : size));
    block << qLines(systemLines(analysis, last, size, Notation::plain));
    // The step view names X0 and the ФСР in its lines and draws them as columns.
    QStringList textbook =
        qLines(systemLines(analysis, last, size, Notation::textbook, VectorLayout::named));
    textbook.removeFirst(); // the empty line that parts it from the report
    showVectors(analysis);
    analysis_ = analysis;
    systemSize_ = size;
    // The pane keeps showing the new report from its header, as without the block.
    QScrollBar* bar = window_.pane().verticalScrollBar();
    const int shown = bar->value();
    window_.appendResultLines(block);
    bar->setValue(shown);
    stepView->setSolution(textbook);
}

void ResultViews::showVectors(const SystemAnalysis& analysis) {
    if (analysis.verdict() == SystemAnalysis::Verdict::inconsistent)
        return;
    QStringList names;
    std::vector<QStringList> columns;
    auto add = [&](std::string name, const std::vector<mpq_class>& values) {
        names << QString::fromStdString(name);
        QStringList column;
        for (const mpq_class& v : values)
            column << QString::fromStdString(textbookValue(v));
        columns.push_back(column);
    };
    if (!analysis.homogeneous() && !analysis.particular().empty())
        add(particularVectorName(Notation::textbook), analysis.particular());
    for (std::size_t i = 0; i < analysis.fundamental().size(); ++i)
        add(fundamentalVectorName(i, Notation::textbook), analysis.fundamental()[i]);
    stepView->setSolutionVectors(names, columns);
}

void ResultViews::inverted(QStringList report, StepRecord steps, ExactBlock last, std::int32_t n) {
    stepView->setSteps(nullptr); // before the blocks it may show are replaced
    methodSteps_.clear();
    inverseSteps_ = std::move(steps);
    inverseOrder_ = n;
    const bool whole = !inverseSteps_.empty() && !last.empty() && isReducedEchelon(last);
    if (whole)
        for (const std::string& line : inverseLines(inverseSteps_.back(), last, n))
            report << QString::fromStdString(line);
    window_.appendResultLines(report);
    stepView->setSteps(&inverseSteps_);
    stepView->setSolution({});
    stepView->setSolutionVectors({}, {});
    resultField->setToolTip(QString());
    if (!whole) {
        resultField->clear();
        return;
    }
    resultField->setText(QString::fromStdString(inverseSummary(inverseSteps_.skeleton(), last, n)));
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

void ResultViews::determined(QStringList report, StepRecord steps, std::int32_t n) {
    stepView->setSteps(nullptr);
    inverseSteps_.clear();
    methodSteps_ = std::move(steps);
    window_.appendResultLines(report);
    stepView->setSteps(&methodSteps_);
    stepView->setSolutionVectors({}, {});
    // The derivation's own last line, "det A = VALUE", under the step view's table.
    stepView->setSolution(report.isEmpty() ? QStringList{} : QStringList{report.back()});
    resultField->setToolTip(QString());
    if (methodSteps_.empty()) {
        resultField->clear();
        return;
    }
    const RankProfile profile = rankProfile(reducedRowEchelon(exactBlock(methodSteps_.back())));
    resultField->setText(
        QString::fromStdString(explain::rank + std::to_string(profile.rank) + explain::determinant +
                               plainValue(streamDeterminant(methodSteps_.skeleton(), n))));
}

void ResultViews::cramerSolved(QStringList lines) {
    window_.appendResultLines(lines);
    // No blocks of its own: the step view shows the derivation's values alone.
    stepView->setSteps(nullptr);
    inverseSteps_.clear();
    methodSteps_.clear();
    stepView->setSolution(lines);
    stepView->setSolutionVectors({}, {});
    resultField->clear();
    resultField->setToolTip(QString());
}

} // namespace korvalen::ui
