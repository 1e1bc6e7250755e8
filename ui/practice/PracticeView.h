// The practice panel, "Решаю сам": the student makes the row operations, typed in the
// notation of their course or given with buttons on the selected rows; each is applied
// exactly, checked, and kept in a history in the report's layout. A dock's content:
// its own undo stack (for the window's undo group), and signals for what reaches the
// window (the pane, the grid).
#pragma once

#include "command/latex.h"
#include "command/practice.h"
#include "command/reduction.h"
#include "command/row_operation_text.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QUndoStack;

namespace korvalen::ui {

class PracticeView : public QWidget {
    Q_OBJECT

public:
    explicit PracticeView(QWidget* parent = nullptr);
    ~PracticeView() override;

    // Starts over from the matrix of the texts (the grid's typed part), with the
    // separator and bound the grid is read with. A refused cell leaves no session and
    // shows the refusal; returns whether the session started.
    bool start(const GridTexts& texts, const RowOpTextOptions& options);
    // "Последний столбец — правая часть": the reduced form then also shows the solution.
    void setRightHandSide(bool on);
    // While the window's run is under way: the hint and the solution run reductions of
    // their own, which share the process's memory budget with it, and the pane and the
    // grid wait for it; those buttons wait too.
    void setRunUnderWay(bool running);

    // One command per step, for the window's undo group.
    QUndoStack* undoStack() const { return undoStack_; }
    const PracticeSession* session() const { return session_ ? &*session_ : nullptr; }
    bool hasSteps() const { return session_ && session_->stepCount() > 0; }
    // The chain as the pane's report: the asterisks, every block with its "> " lines,
    // then an empty line and the verdict, as korvalen-cli --apply prints it.
    QStringList chainLines() const;
    // The chain as LaTeX, the arrows labelled with the operations, then an empty line and
    // the verdict: korvalen-cli --apply --latex's text.
    QString chainLatex(LatexBrackets brackets = LatexBrackets::bmatrix) const;

public slots:
    // Reads and applies one step; false (and the reason shown) when it is refused.
    bool applyText(const QString& text);
    // The grid has changed since the session began: says so, and offers to start over.
    void gridChanged();
    void exchangeSelected();
    void scaleSelected();
    void addSelected();
    void showHint();
    void showSolution();
    void copyChain();
    void sendToReport();
    void sendToGrid();

signals:
    // "Начать заново с сетки": the window starts the panel again from its grid.
    void restartRequested();
    // Lines to append to the report pane ("В отчёт", "Показать решение").
    void reportRequested(const QStringList& lines);
    // Right after the chain's own reportRequested ("В отчёт"): the pane's newest
    // report is the chain.
    void chainReported();
    // "Перенести в сетку": the current matrix, for one undoable change of the grid.
    void toGridRequested(const korvalen::GridTexts& texts);
    // A step was made, taken back or made again, or the session started over.
    void stepsChanged();

protected:
    // Ctrl+Z and its kin in the panel's lines: the line's own undo of its typing first,
    // then, with nothing left there, the window's undo of the panel's steps.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PracticeStepCommand;
    void applyOps(const std::vector<RowOp>& ops);
    void undoStep();
    void refresh();
    void showError(const QString& text);
    // Where the student stands, as one line for a screen reader.
    QString standing() const;
    void safely(const std::function<void()>& handler);
    std::vector<int> selectedRows() const;
    QString factorText() const;
    void suggestFactor(int row, int column);

    std::optional<PracticeSession> session_;
    RowOpTextOptions options_;
    bool rightHandSide_ = false;
    QUndoStack* undoStack_;
    QLabel* gridNote_;
    QPushButton* restart_;
    QTableWidget* table_;
    QLineEdit* line_;
    QLabel* error_;
    QLineEdit* factor_;
    QLabel* verdict_;
    QLabel* warnings_;
    QLabel* hint_;
    QPlainTextEdit* history_;
    std::vector<QPushButton*> needSession_;
    std::vector<QPushButton*> waitForRun_;
    bool runUnderWay_ = false;
};

} // namespace korvalen::ui
