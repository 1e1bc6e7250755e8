// The step view: a dockable panel that walks the blocks of the last reduction one at
// a time, as a table, with the operations that led to each block above it.
#pragma once

#include "command/steps.h"

#include <QDockWidget>
#include <QStringList>
#include <vector>

class QLabel;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace korvalen::ui {

class FittedLabel;

class StepView : public QDockWidget {
    Q_OBJECT

public:
    // What a cell of the table stands for, as bits in its markRole data.
    enum Mark {
        pivotCell = 1,   // a pivot of the steps this block stands for
        changedCell = 2, // its text differs from the block before
        pivotRow = 4,    // in a pivot's row
        pivotColumn = 8, // in a pivot's column
    };
    static constexpr int markRole = Qt::UserRole + 1;

    explicit StepView(QWidget* parent = nullptr);

    // A new reduction: its printed blocks, in order; shows the first. The blocks stay
    // the caller's (no copy: a large reduction has millions of cells); the caller calls
    // this again whenever they change, or with nullptr before they go. The table is
    // filled only while the panel is shown.
    void setSteps(const std::vector<Step>* steps);
    // What the result means, shown under the table; empty hides it.
    void setSolution(const QStringList& lines);
    void setMonospace(bool on);
    // Whether what it shows is of a matrix the grid no longer holds: greyed, under a line
    // that says so, until the next run.
    void setStale(bool stale);
    bool isStale() const { return stale_; }

    int count() const { return steps_ ? static_cast<int>(steps_->size()) : 0; }
    int currentIndex() const { return current_; }

public slots:
    void showStep(int index);
    void next() { showStep(current_ + 1); }
    void previous() { showStep(current_ - 1); }
    void first() { showStep(0); }
    void last() { showStep(count() - 1); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showOperations(const Step& step);
    void fillTable();

    const std::vector<Step>* steps_ = nullptr;
    bool tableFilled_ = false;
    int current_ = -1;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* position_;
    QLabel* legend_;
    QLabel* staleNote_;
    bool stale_ = false;
    QWidget* operations_;
    QVBoxLayout* operationsLayout_;
    QTableWidget* table_;
    FittedLabel* solution_;
};

} // namespace korvalen::ui
