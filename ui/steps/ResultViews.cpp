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
#include "ui/grid/GridHistory.h"
#include "ui/program/FittedLabel.h"
#include "ui/program/Greyed.h"
#include "ui/steps/StepView.h"

#include <QAction>
#include <QEvent>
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

// The result field's widest, in digits.
constexpr int resultFieldChars = 36;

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
    // Checked while the step view shows: the item opens and closes it.
    QAction* stepwise = actions_.action("stepwise");
    stepwise->setCheckable(true);
    actions_.on("stepwise", [this] { toggleStepView(); });
    connect(actions_.action("monospace"), &QAction::toggled, this, &ResultViews::applyMonospace);

    stepView = new StepView(&window.widget());
    window.widget().addDockWidget(Qt::RightDockWidgetArea, stepView);
    stepView->hide();
    stepView->installEventFilter(this);

    // Elided in the middle, and never wider than a few dozen digits: the status bar's
    // messages on its left stay visible whatever the determinant.
    resultField = new FittedLabel(FittedLabel::Fit::elide, &window.widget());
    resultField->setObjectName("resultField");
    resultField->setMaximumWidth(resultField->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                 resultFieldChars);
    window.addStatusField(resultField);

    // Any change of the grid after a run: an edit, a paste, an opened file, a new size,
    // an undo, a clear.
    connect(&window.gridHistory(), &GridHistory::changed, this, [this] {
        if (shown_)
            setStale(true);
    });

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
    actions_.action("stepwise")->setChecked(true);
}

void ResultViews::toggleStepView() {
    QAction* stepwise = actions_.action("stepwise");
    // Tabbed behind another dock it is open but not seen: it comes to the front.
    const bool behindAnother = !stepView->isHidden() && !stepView->isVisible() &&
                               window_.widget().isVisible() && !stepView->isFloating();
    if (stepwise->isChecked() || behindAnother)
        openStepView();
    else
        stepView->hide();
}

bool ResultViews::eventFilter(QObject* watched, QEvent* event) {
    // However it was opened or closed (its close box, a tab's menu): the item follows.
    if (watched == stepView && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        actions_.action("stepwise")->setChecked(!stepView->isHidden());
    return QObject::eventFilter(watched, event);
}

void ResultViews::showResult(const QString& text, const QString& tip) {
    resultText_ = text;
    resultTip_ = tip;
    shown_ = true;
    setStale(false);
}

void ResultViews::setStale(bool stale) {
    stale_ = stale;
    stepView->setStale(stale);
    const bool greyed = stale && !resultText_.isEmpty();
    resultField->setText(greyed ? QString::fromUtf8(texts::resultFieldStale).arg(resultText_)
                                : resultText_);
    resultField->setToolTip(greyed ? resultTip_ + (resultTip_.isEmpty() ? "" : "\n") +
                                         QString::fromUtf8(texts::resultsStale)
                                   : resultTip_);
    // Greyed, not turned off: its tooltip and its copy still work.
    showGreyed(*resultField, greyed);
}

void ResultViews::refused() {
    stepView->setSteps(nullptr);
    stepView->setSolution({});
    stepView->setSolutionVectors({}, {});
    // The blocks stay: the LaTeX export, like the pane, is of the last run that finished.
    showResult({});
    shown_ = false;
}

void ResultViews::reduced(const StepRecord& steps, const ExactBlock& entered,
                          const ExactBlock& last, const GridTexts& grid, const MethodChoice& choice,
                          const std::string* summary) {
    stepView->setSteps(&steps);
    inverseSteps_.clear();
    inverseRunValues_ = {};
    methodSteps_.clear();
    reductionValues_ = {entered, last};
    stepView->setSolution({});
    stepView->setSolutionVectors({}, {});
    analysis_.reset();
    // A run stopped before its end says nothing about the matrix. The methods' own
    // eliminations end in their form whenever they finish (only the Gauss method's is
    // not the reduced one), and an unfinished run brings no blocks.
    if (steps.empty() || last.empty() || (choice.isClassic() && !isReducedEchelon(last))) {
        showResult({});
        return;
    }
    const rasm size = typedPart(grid).size;
    const RankProfile profile = rankProfile(reducedRowEchelon(last));
    std::string result;
    if (choice.isClassic())
        result = summary ? *summary : resultSummary(steps.skeleton(), last, size);
    else if (size.row != size.col)
        result = rankLine(profile);
    else
        // Read off the blocks' operations: the last block need not be the identity.
        result = explain::rank + std::to_string(profile.rank) + explain::determinant +
                 plainValue(streamDeterminant(steps.skeleton(), last, size.row));
    // A square matrix shows its determinant; its pivot columns are a hover away.
    showResult(QString::fromStdString(result), QString::fromStdString(rankLine(profile)));
    const bool zeroRightSide = homogeneous();
    if (!rightSide() && !zeroRightSide)
        return;
    // Checked before anything is shown; the solution reads the reduced form of the last
    // block, whichever method made it.
    const SystemAnalysis analysis = SystemAnalysis::of(entered, last, size, zeroRightSide);
    QStringList block;
    if (choice.method == Method::gauss)
        // A homogeneous system's B is a zero column beyond the grid.
        block << qLines(
            backSubstitutionLines(last, zeroRightSide ? rasm{size.row, size.col + 1} : size));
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

void ResultViews::inverted(QStringList report, StepRecord steps, ExactBlock entered,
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
    stepView->setSolutionVectors({}, {});
    if (!whole) {
        showResult({});
        return;
    }
    showResult(QString::fromStdString(inverseSummary(inverseSteps_.skeleton(), last, n)));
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

void ResultViews::determined(QStringList report, StepRecord steps, const ExactBlock& last,
                             std::int32_t n) {
    stepView->setSteps(nullptr);
    inverseSteps_.clear();
    inverseRunValues_ = {};
    methodSteps_ = std::move(steps);
    window_.appendResultLines(report);
    stepView->setSteps(&methodSteps_);
    stepView->setSolutionVectors({}, {});
    // The derivation's own last line, "det A = VALUE", under the step view's table.
    stepView->setSolution(report.isEmpty() ? QStringList{} : QStringList{report.back()});
    if (methodSteps_.empty() || last.empty()) {
        showResult({});
        return;
    }
    const RankProfile profile = rankProfile(reducedRowEchelon(last));
    showResult(
        QString::fromStdString(explain::rank + std::to_string(profile.rank) + explain::determinant +
                               plainValue(streamDeterminant(methodSteps_.skeleton(), last, n))));
}

void ResultViews::cramerSolved(QStringList lines) {
    window_.appendResultLines(lines);
    // No blocks of its own: the step view shows the derivation's values alone.
    stepView->setSteps(nullptr);
    inverseSteps_.clear();
    inverseRunValues_ = {};
    methodSteps_.clear();
    stepView->setSolution(lines);
    stepView->setSolutionVectors({}, {});
    showResult({});
}

} // namespace korvalen::ui
