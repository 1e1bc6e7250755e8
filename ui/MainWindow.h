// What the window's features see of the main window: the grid's texts and size, the
// pane, the status bar's fields, the actions, and runs of the reduction. The features
// (views, documents, files, the dimension dialog) take this, not the window's widgets.
#pragma once

#include "command/reduction.h"
#include "command/step_record.h"
#include "command/steps.h"
#include "ui/program/Prompts.h"

#include <QStringList>
#include <cstdint>
#include <vector>

class QMainWindow;
class QPlainTextEdit;
class QString;
class QWidget;

namespace korvalen::ui {

class GridHistory;
class TForm1;
class WindowActions;

// What a run reduces, and where its outcome goes. The reduction: the grid as entered,
// the report into the pane. The inverse: A|I for the grid cut to its typed part. The
// determinant and Cramer's rule: the typed part, their derivation into the pane.
enum class RunKind { reduction, inverse, determinant, cramer };

class MainWindow {
public:
    // The window itself: the parent of dialogs and docks.
    virtual QMainWindow& widget() = 0;
    // Every box and dialog goes through it.
    virtual Prompts& prompts() const = 0;
    virtual WindowActions& windowActions() const = 0;

    // The grid: its texts (an open cell editor's text counts), its size (a count below
    // 1 becomes 1), and its undo; a change of the grid goes through the history.
    virtual GridTexts gridTexts() const = 0;
    virtual int gridRowCount() const = 0;
    virtual int gridColCount() const = 0;
    virtual void setGridRowCount(int rows) = 0;
    virtual void setGridColCount(int cols) = 0;
    virtual GridHistory& gridHistory() const = 0;
    // The bound of entered numbers: "Вид → Без ограничения величины чисел".
    virtual NumberBound numberBound() const = 0;
    // Opens a matrix file into the grid as one undoable change; false when it could not
    // be read (the reason has been shown) or a run is reading the grid.
    virtual bool openMatrixFile(const QString& path) = 0;

    // The pane, its lines, and new lines at its end (shown from their first). A long
    // text goes in a slice at a time from the event loop; resultLines() puts the rest
    // in first.
    virtual QPlainTextEdit& pane() const = 0;
    virtual QStringList resultLines() const = 0;
    virtual void appendResultLines(const QStringList& lines) = 0;
    // The pane's lines with every report beyond its budget whole (they are on disk),
    // and the pages they would print on, estimated; the report of the last reduction's
    // pages when it was beyond the budget, else 0.
    virtual QStringList wholeResultLines() const = 0;
    virtual std::uint64_t wholeResultPages() const = 0;
    virtual std::uint64_t lastReportPagesBeyondBudget() const = 0;

    // A permanent field at the right of the status bar, right of those added before.
    virtual void addStatusField(QWidget* field) = 0;

    // Starts a run of that kind on the window's worker, unless one is under way.
    virtual void startRun(RunKind kind) = 0;
    virtual bool reductionRunning() const = 0;
    // The printed blocks of the last reduction that was not refused (kept compactly,
    // rebuilt on demand), and the grid it was made from; empty before the first.
    virtual const StepRecord& lastSteps() const = 0;
    virtual const GridTexts& lastGrid() const = 0;

    // The dimension dialog registers itself here when it is made.
    virtual void attachDimensionDialog(TForm1* dialog) = 0;

protected:
    ~MainWindow() = default;
};

} // namespace korvalen::ui
