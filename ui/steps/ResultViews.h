// What the window shows of a run besides the report: the step view, the solution when
// the grid is read as a system A|b, the inverse, the fixed-pitch font of "Вид"; the
// result field of the status bar. The main window makes one and tells it about every run.
#pragma once

#include "command/exact_block.h"
#include "command/method.h"
#include "command/reduction.h"
#include "command/steps.h"

#include <QFont>
#include <QObject>
#include <QStringList>
#include <vector>

class QLabel;
class QMenu;

namespace korvalen::ui {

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

    // After a reduction of `grid` that was not refused: the result field, the step
    // view and, when the last column is the right side, the solution under the report.
    // `steps` is the window's lastSteps(): the step view reads it where it is.
    // Under the Gauss method the last block is an echelon form: the back substitution
    // comes before the solution, which reads that block's reduced form.
    void reduced(const std::vector<Step>& steps, const ExactBlock& entered, const ExactBlock& last,
                 const GridTexts& grid, const MethodChoice& choice = {});
    // After the inverse's run of A|I, A being n x n: its report and the inverse (or
    // "матрица вырождена") into the pane, the result field, and the blocks into the
    // step view with the inverse under its table.
    void inverted(QStringList report, std::vector<Step> steps, ExactBlock entered, ExactBlock last,
                  std::int32_t n);
    // After the determinant's run of an n x n matrix: its derivation into the pane, the
    // result field (from `last`, the last block's values), and the blocks into the step
    // view.
    void determined(QStringList report, std::vector<Step> steps, const ExactBlock& last,
                    std::int32_t n);
    // After Cramer's rule: its lines into the pane and under the step view's table.
    void cramerSolved(QStringList lines);
    // The inverse's blocks while the step view shows them (the last run was the
    // inverse's), else empty; and the order of that inverse.
    const std::vector<Step>& inverseSteps() const { return inverseSteps_; }
    std::int32_t inverseOrder() const { return inverseOrder_; }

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
    QLabel* resultField;

private:
    void applyMonospace(bool on);
    void openStepView();

    MainWindow& window_;
    WindowActions& actions_;
    QFont paneFont_;
    std::vector<Step> inverseSteps_; // of the last inverse, while the step view shows them
    std::int32_t inverseOrder_ = 0;
    RunValues reductionValues_, inverseRunValues_;
    std::vector<Step> methodSteps_; // of the last determinant, while the step view shows them
};

} // namespace korvalen::ui
