// The main window: the input grid, the result pane, and around them the menus and the
// toolbar of the action table, the status bar and the features that hang on them.
#pragma once

#include "command/method.h"
#include "command/reduction.h"
#include "ui/MainWindow.h"
#include "ui/program/Prompts.h"
#include "ui/report/SpooledReports.h"

#include <QLocale>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QFileDialog;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QTableWidget;
class QTimer;
class QToolButton;

namespace korvalen::ui {

class DocumentActions;
class FocusUndo;
class GridCheck;
class GridClipboard;
class GridHistory;
class MatrixFiles;
class CancelKey;
class CheckSolution;
class PracticeDock;
class TForm1;
class ReductionWorker;
struct ReductionOutcome;
class ResultViews;
class Variants;
class WindowActions;

class TForm2 : public QMainWindow, public MainWindow {
    Q_OBJECT

public:
    // The decimal separator of cell texts is the user's, unless a caller (a test)
    // passes its own.
    explicit TForm2(Prompts& prompts = systemPrompts(),
                    const QString& decimalSeparator = QLocale::system().decimalPoint(),
                    QWidget* parent = nullptr);
    ~TForm2() override;

    // The memory budget of the next reductions, in bytes (0: the reduction's default,
    // half of the physical memory).
    void setReductionMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }

    // What the features see of the window.
    QMainWindow& widget() override { return *this; }
    Prompts& prompts() const override { return prompts_; }
    WindowActions& windowActions() const override { return *actions_; }
    GridTexts gridTexts() const override;
    int gridRowCount() const override;
    int gridColCount() const override;
    void setGridRowCount(int rows) override;
    void setGridColCount(int cols) override;
    GridHistory& gridHistory() const override { return *history_; }
    NumberBound numberBound() const override;
    bool openMatrixFile(const QString& path) override;
    QPlainTextEdit& pane() const override { return *res; }
    // The pane's lines: its text split at line ends; a line end after the last line
    // opens no further line, so an empty pane has no lines at all.
    QStringList resultLines() const override;
    void appendResultLines(const QStringList& lines) override;
    QStringList wholeResultLines() const override;
    std::uint64_t wholeResultPages() const override;
    std::uint64_t lastReportPagesBeyondBudget() const override { return lastReportPages_; }
    // Whether text is still going into the pane a slice at a time.
    bool paneFilling() const { return paneQueueChars_ > 0; }
    // The setting "view/paneBudget": the bytes of report text the pane keeps (32 MB).
    static std::size_t paneBudget();
    void addStatusField(QWidget* field) override;
    void startRun(RunKind kind) override;
    bool reductionRunning() const override;
    const korvalen::StepRecord& lastSteps() const override { return lastSteps_; }
    const korvalen::GridTexts& lastGrid() const override { return lastGrid_; }
    void attachDimensionDialog(TForm1* dialog) override;

signals:
    // A reduction has started (true) or ended and its outcome is shown (false).
    void reductionRunningChanged(bool running);

public slots:
    void changeDimExecute();
    void GSVExecute();
    void SaveExecute();
    void printExecute();
    void exitExecute();
    void aboutExecute();
    void helpExecute();
    void clRExecute();
    void clSExecute();
    // Stops the reduction under way (the Отмена button and Esc); nothing is appended.
    void cancelReduction();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connectActions();
    void createGrid();
    void createPane();
    void createMatrixTools();
    void createStatusBar();
    // After a refusal: what the bound is and where to lift it, when it refused.
    void explainRefusal(const Refusal& refusal);
    void clearGrid();

    // The method and pivot rule chosen in "Расчёты".
    MethodChoice methodChoice() const;
    void setReducing(bool reducing);
    void reductionEnded();
    // Keeps the spool of a report beyond the budget that the pane now shows.
    void keepSpooled(ReductionOutcome& outcome);
    void showOutcome(ReductionOutcome& outcome);
    QByteArray encodeResult(const QString& fileName) const;
    // A report joined on the worker, each line ended, at the pane's end.
    void appendReportText(std::vector<QString> pieces);
    // Queues text for the pane's end and starts it going in; a short text goes in at
    // once.
    void queuePaneText(QString text);
    void enqueuePaneText(QString text);
    void startFillingPane();
    // Puts the next slice of the queued text into the pane; all of it with `whole`.
    void fillPane(bool whole);
    // Read-only while a run is under way, text goes in, or a spooled report is shown.
    void updatePaneReadOnly();
    QPrinter& printer();

    // The widgets, by the names they have always had.
    QTableWidget* s = nullptr;
    QPlainTextEdit* res = nullptr;
    QSplitter* Splitter1 = nullptr;
    // Temporary messages on the left; on the right, permanent fields that features add,
    // left to right.
    QStatusBar* StatusBar1 = nullptr;
    // Shown in the status bar while a reduction runs, in front of the permanent fields.
    QProgressBar* ReductionProgress = nullptr;
    QToolButton* ReductionCancel = nullptr;
    QFileDialog* SaveDialog1 = nullptr; // made on first use, then kept: it remembers the name

    // Every box and dialog goes through it; file dialogs remember their folders.
    std::unique_ptr<Prompts> folderMemory_;
    Prompts& prompts_;
    QString decimalSeparator_;
    WindowActions* actions_ = nullptr;
    TForm1* dimensionDialog_ = nullptr;
    std::unique_ptr<QPrinter> printer_;   // kept, so the chosen printer stays chosen
    DocumentActions* document_ = nullptr; // preview, export, copy
    bool shownOnce_ = false;
    GridHistory* history_ = nullptr;
    GridClipboard* clipboard_ = nullptr;
    MatrixFiles* files_ = nullptr;
    GridCheck* check_ = nullptr;
    ResultViews* results_ = nullptr;
    FocusUndo* undoFocus_ = nullptr;
    PracticeDock* practice_ = nullptr;
    Variants* variants_ = nullptr;           // made on first use, then kept
    CheckSolution* checkSolution_ = nullptr; // made on first use, then kept
    StepRecord lastSteps_;
    GridTexts lastGrid_;
    // The reports beyond the pane's budget that it shows, kept whole on disk.
    SpooledReports spooled_;
    std::uint64_t lastReportPages_ = 0;
    // Text on its way into the pane: what is queued and how much of it is in.
    std::deque<QString> paneQueue_;
    qsizetype paneFill_ = 0;       // of the first piece
    qsizetype paneQueueChars_ = 0; // still to go in
    int paneReportStart_ = -1;     // where the report now going in begins, to show it from there
    QTimer* paneSlices_ = nullptr;
    bool reducing_ = false;
    // The run under way: its kind, its grid (lastGrid() once a reduction has finished),
    // and for the inverse the order n of its A|I.
    RunKind runningKind_ = RunKind::reduction;
    GridTexts runningGrid_;
    std::int32_t runningOrder_ = 0;
    MethodChoice runningChoice_; // of the reduction under way
    std::size_t memoryLimit_ = 0;
    CancelKey* cancelKey_ = nullptr;
    QPointer<QWidget> focusBeforeRun_; // given the focus back when the run ends
    // The cell whose editor was open when the run started (disabling the grid closes
    // it), and its caret: the editor opens again as it was.
    QPersistentModelIndex editedBeforeRun_;
    int caretBeforeRun_ = -1;
    // Last: destroyed first, so a run under way stops while the window still exists.
    std::unique_ptr<ReductionWorker> worker_;
};

} // namespace korvalen::ui
