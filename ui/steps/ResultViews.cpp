#include "ui/steps/ResultViews.h"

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
                          const ExactBlock& last, const GridTexts& grid) {
    stepView->setSteps(&steps);
    inverseSteps_.clear();
    stepView->setSolution({});
    // A run stopped before its end says nothing about the matrix.
    if (steps.empty() || last.empty() || !isReducedEchelon(last)) {
        resultField->clear();
        resultField->setToolTip(QString());
        return;
    }
    const rasm size = typedPart(grid).size;
    resultField->setText(QString::fromStdString(resultSummary(steps, last, size)));
    // A square matrix shows its determinant; its pivot columns are a hover away.
    resultField->setToolTip(QString::fromStdString(rankLine(rankProfile(last))));
    if (!rightSide())
        return;
    // Checked before anything is shown.
    const SystemAnalysis analysis = SystemAnalysis::of(entered, last, size, false);
    const QStringList block = qLines(systemLines(analysis, last, size, Notation::plain));
    QStringList textbook = qLines(systemLines(analysis, last, size, Notation::textbook));
    textbook.removeFirst(); // the empty line that parts it from the report
    // The pane keeps showing the new report from its header, as without the block.
    QScrollBar* bar = window_.pane().verticalScrollBar();
    const int shown = bar->value();
    window_.appendResultLines(block);
    bar->setValue(shown);
    stepView->setSolution(textbook);
}

void ResultViews::inverted(QStringList report, std::vector<Step> steps, ExactBlock last,
                           std::int32_t n) {
    stepView->setSteps(nullptr); // before the blocks it may show are replaced
    inverseSteps_ = std::move(steps);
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
