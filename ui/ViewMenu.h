// The menu "Вид" and what hangs on it: the operations in the pane, the step view, the
// reading of the grid as a system A|b, the fixed-pitch font; the result field of the
// status bar. The main window makes one and tells it about every reduction.
#pragma once

#include "command/exact_block.h"
#include "command/reduction.h"
#include "command/steps.h"

#include <QFont>
#include <QObject>
#include <QStringList>
#include <vector>

class QAction;
class QLabel;
class QMenu;

namespace korvalen::ui {

class StepView;
class TForm2;

class ViewMenu : public QObject {
    Q_OBJECT

public:
    // Builds the menu after "Расчёты", its toolbar button, the step view (hidden) and
    // the status bar's result field, with the checkable items as last remembered.
    explicit ViewMenu(TForm2& form);

    bool showOperations() const;
    bool rightSide() const;

    // After a reduction of `grid` that was not refused: the result field, the step
    // view and, when the last column is the right side, the solution under the report.
    // `steps` is the window's lastSteps(): the step view reads it where it is.
    void reduced(const std::vector<Step>& steps, const ExactBlock& entered, const ExactBlock& last,
                 const GridTexts& grid);
    // After the inverse's run of A|I, A being n x n, on the window's worker: its report
    // and the inverse (or "матрица вырождена") into the pane, the result field, and the
    // blocks into the step view with the inverse under its table.
    void inverted(QStringList report, std::vector<Step> steps, ExactBlock last, std::int32_t n);

    QMenu* menu;
    QAction* showOperationsAction;
    QAction* stepwise;
    QAction* rightSideAction;
    QAction* monospaceAction;
    QAction* inverse; // "Расчёты → Обратная матрица"
    StepView* stepView;
    QLabel* resultField;

private:
    QAction* checkable(const char* name, const char* caption, const char* hint,
                       const char* settingsKey);
    void applyMonospace(bool on);
    void openStepView();
    // Starts the reduction of A|I on the window's worker, with the same passes and
    // report; the window hands the outcome to inverted().
    void inverseExecute();

    TForm2& form_;
    QFont paneFont_;
    std::vector<Step> inverseSteps_; // of the last inverse, while the step view shows them
};

} // namespace korvalen::ui
