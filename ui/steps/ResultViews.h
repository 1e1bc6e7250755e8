// What the window shows of a run besides the report: the step view, the solution when
// the grid is read as a system A|b, the inverse, the fixed-pitch font of "Вид"; the
// result field of the status bar. The main window makes one and tells it about every run.
#pragma once

#include "command/exact_block.h"
#include "command/method.h"
#include "command/reduction.h"
#include "command/step_record.h"
#include "command/steps.h"
#include "command/system_analysis.h"
#include "engine/rasm.h"

#include <QFont>
#include <QObject>
#include <QStringList>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QEvent;

namespace korvalen::ui {

class FittedLabel;
class MainWindow;
class StepView;
class WindowActions;

class ResultViews : public QObject {
    Q_OBJECT

public:
    // Hangs the step view (hidden) and the status bar's result field on the window, and
    // makes "Вид → Пошагово" and "Моноширинный шрифт" work.
    explicit ResultViews(MainWindow& window);

    bool rightSide() const;
    // "Вид → Однородная система": the whole grid is A and B = 0. It goes before
    // "Последний столбец — правая часть" when both are checked.
    bool homogeneous() const;

    // After a reduction of `grid` that was not refused: the result field, the step
    // view and, when the last column is the right side, the solution under the report.
    // `steps` is the window's lastSteps(): the step view reads it where it is.
    // Under the Gauss method the last block is an echelon form: the back substitution
    // comes before the solution, which reads that block's reduced form.
    // `summary`, when given, is resultSummary() of the run, made on the worker (its
    // determinant is a product of large numbers).
    void reduced(const StepRecord& steps, const ExactBlock& entered, const ExactBlock& last,
                 const GridTexts& grid, const MethodChoice& choice = {},
                 const std::string* summary = nullptr);
    // After the inverse's run of A|I, A being n x n: its report and the inverse (or
    // "матрица вырождена") into the pane, the result field, and the blocks into the
    // step view with the inverse under its table.
    void inverted(QStringList report, StepRecord steps, ExactBlock entered, ExactBlock last,
                  std::int32_t n);
    // After the determinant's run of an n x n matrix: its derivation into the pane, the
    // result field (from `last`, the last block's values), and the blocks into the step
    // view.
    void determined(QStringList report, StepRecord steps, const ExactBlock& last, std::int32_t n);
    // After Cramer's rule: its lines into the pane and under the step view's table.
    void cramerSolved(QStringList lines);
    // After a run that was refused: the step view, its solution and the result field
    // show nothing; they would describe another matrix.
    void refused();
    // Whether the step view and the result field describe a matrix the grid no longer
    // holds (it changed after the run): greyed, saying so, until the next run.
    bool stale() const { return stale_; }

    // The inverse's blocks while the step view shows them (the last run was the
    // inverse's), else empty; and the order of that inverse.
    const StepRecord& inverseSteps() const { return inverseSteps_; }
    std::int32_t inverseOrder() const { return inverseOrder_; }
    // The determinant's blocks while the step view shows them (the last run was the
    // determinant's), else empty.
    const StepRecord& determinantSteps() const { return methodSteps_; }

    // The last reduction's system, as analysed when it ended (nullptr when the grid was
    // not read as a system, or the run said nothing about it), the size of the typed
    // part it was read from, and the exact values of that run's last block (empty
    // before the first reduction). They stay while an inverse or a determinant runs.
    const SystemAnalysis* systemAnalysis() const { return analysis_ ? &*analysis_ : nullptr; }
    rasm systemSize() const { return systemSize_; }
    const ExactBlock& lastValues() const { return reductionValues_.last; }

    // The exact values of the first and the last block of a run: what the readers of
    // its numbers take (the workbook), never the blocks' texts.
    struct RunValues {
        ExactBlock entered, last;
    };
    // Of the last reduction of the grid (the window's lastSteps()), and of the inverse
    // while its blocks are shown (inverseSteps()).
    const RunValues& reductionValues() const { return reductionValues_; }
    const RunValues& inverseRunValues() const { return inverseRunValues_; }

    StepView* stepView;
    FittedLabel* resultField;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMonospace(bool on);
    void openStepView();
    // X0 and the ФСР of a consistent system as columns under the step view's lines.
    void showVectors(const SystemAnalysis& analysis);
    void toggleStepView();
    // The result field's text and its tooltip; a new result is not stale.
    void showResult(const QString& text, const QString& tip = {});
    void setStale(bool stale);

    MainWindow& window_;
    WindowActions& actions_;
    QFont paneFont_;
    StepRecord inverseSteps_; // of the last inverse, while the step view shows them
    std::int32_t inverseOrder_ = 0;
    StepRecord methodSteps_; // of the last determinant, while the step view shows them
    RunValues reductionValues_, inverseRunValues_;
    std::optional<SystemAnalysis> analysis_;
    rasm systemSize_{0, 0};
    QString resultText_, resultTip_;
    bool shown_ = false; // something of a run is shown
    bool stale_ = false;
};

} // namespace korvalen::ui
