// The step view: a dockable panel that walks the blocks of the last reduction one at
// a time, as a table, with the operations that led to each block above it.
#pragma once

#include "command/step_record.h"
#include "command/steps.h"

#include <QDockWidget>
#include <QFutureWatcher>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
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

    // Up to this many bytes of values replayed, a block is rebuilt at once (a few ms);
    // beyond, on a worker thread.
    static constexpr std::size_t rebuildHereBytes = std::size_t(256) << 10;

    explicit StepView(QWidget* parent = nullptr);
    // Waits for a block being rebuilt: the record it reads must outlive the rebuild.
    ~StepView() override;

    // A new reduction: its printed blocks, in order; shows the first. The record stays
    // the caller's (no copy); the caller calls this again whenever it changes, or with
    // nullptr before it goes. A block is rebuilt from the record when it is shown, and
    // the table is filled only while the panel is shown.
    void setSteps(const StepRecord* steps);
    // What the result means, shown under the table; empty hides it.
    void setSolution(const QStringList& lines);
    // Vectors of the result as a textbook writes them, as columns side by side under
    // those lines: each named ("X₀", "Ф₁") above its values, one row per unknown
    // x₁ … xₙ. No names hide them.
    void setSolutionVectors(const QStringList& names, const std::vector<QStringList>& columns);
    void setMonospace(bool on);
    // Whether what it shows is of a matrix the grid no longer holds: greyed, under a line
    // that says so, until the next run.
    void setStale(bool stale);
    bool isStale() const { return stale_; }

    int count() const { return steps_ ? static_cast<int>(steps_->size()) : 0; }
    int currentIndex() const { return current_; }
    // Whether the block shown is still being rebuilt on a worker thread (a block far
    // from its checkpoint, of large numbers); the table shows it once it is done.
    bool rebuilding() const { return rebuilding_ >= 0; }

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
    void showOperations(const std::vector<RowOp>& ops);
    void fillTable();
    void fillTableWith(const Step& step, const Step* before);
    void rebuildEnded();
    void stopRebuild();

    const StepRecord* steps_ = nullptr;
    QFutureWatcher<std::optional<StepRecord::Rebuilt>>* rebuilt_;
    std::shared_ptr<std::atomic<bool>> stopRebuild_;
    int rebuilding_ = -1; // the block being rebuilt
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
    QTableWidget* vectors_;
};

} // namespace korvalen::ui
