// The main window: the input grid, the result pane, the menu, the toolbar and the nine
// actions they share.
#pragma once

#include "command/reduction.h"
#include "ui/prompts.h"

#include <QList>
#include <QLocale>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <vector>

class QAction;
class QFileDialog;
class QMenu;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QShortcut;
class QSplitter;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace korvalen::ui {

class DocumentActions;
class GridCheck;
class GridClipboard;
class GridHistory;
class MatrixFiles;
class TForm1;
class ReductionWorker;
struct ReductionOutcome;
class ViewMenu;

class TForm2 : public QMainWindow {
    Q_OBJECT

public:
    // The decimal separator of cell texts is the user's, unless a caller (a test)
    // passes its own.
    explicit TForm2(Prompts& prompts = systemPrompts(),
                    const QString& decimalSeparator = QLocale::system().decimalPoint(),
                    QWidget* parent = nullptr);
    ~TForm2() override;

    // The grid's size; a count below 1 becomes 1. Used by the dimension dialog.
    int gridRowCount() const;
    int gridColCount() const;
    void setGridRowCount(int rows);
    void setGridColCount(int cols);

    // The pane's lines: its text split at line ends; a line end after the last line
    // opens no further line, so an empty pane has no lines at all.
    QStringList resultLines() const;

    // Whether a reduction is under way; its outcome is in the window once this is false.
    bool reductionRunning() const;
    // The memory budget of the next reductions, in bytes (0: the reduction's default,
    // half of the physical memory).
    void setReductionMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }

    // The dimension dialog registers itself here when it is created.
    void attachDimensionDialog(TForm1* dialog) { dimensionDialog_ = dialog; }
    Prompts& prompts() const { return prompts_; }
    // Undo for the grid; a change of the grid's size or texts goes through it.
    GridHistory& gridHistory() const;
    // Opens a matrix file (.tsv, .csv, .txt) into the grid as one undoable change; a file
    // that cannot be read is shown with its reason, and false comes back.
    bool openMatrixFile(const QString& path);
    // The bound of entered numbers: "Вид → Без ограничения величины чисел".
    NumberBound numberBound() const;
    // The menu "Вид", the step view and the result field of the status bar.
    ViewMenu* viewMenu() const { return viewMenu_; }

    // The printed blocks of the last reduction that was not refused, and the grid it
    // was made from; empty before the first.
    const std::vector<korvalen::Step>& lastSteps() const { return lastSteps_; }
    const korvalen::GridTexts& lastGrid() const { return lastGrid_; }

    // Parts, by their names.
    QTableWidget* s;
    QMenuBar* MainMenu1;
    QAction* N1; // Файл / Save
    QAction* N2; // Файл / exit
    QAction* N3; // Файл / print
    QMenu* N4;   // Файл
    QMenu* N5;   // Расчёты
    QMenu* N6;   // Справка
    QAction* N7; // Справка / about
    QAction* N8; // Расчёты / GSV
    QToolBar* ToolBar1;
    QWidget* ToolButton1;
    QWidget* ToolButton2;
    QAction* ToolButton5;
    QWidget* go;
    QAction* changeDim;
    QAction* GSV;
    QWidget* ToolButton4;
    QAction* Save;
    QAction* print;
    QAction* N9; // Расчёты / changeDim
    QAction* exit;
    QAction* about;
    QAction* help;
    QAction* N10; // Справка / help
    QAction* clS;
    QAction* clR;
    QPlainTextEdit* res;
    QAction* ToolButton3;
    QWidget* ToolButton6;
    QSplitter* Splitter1;
    QWidget* ToolButton7;
    QMenu* N11;   // Очистка
    QAction* N12; // Очистка / clS
    QAction* N13; // Очистка / clR
    // Temporary messages on the left; on the right, permanent fields that features add
    // with addPermanentWidget, left to right.
    QStatusBar* StatusBar1;
    // Shown in the status bar while a reduction runs, in front of the permanent fields.
    QProgressBar* ReductionProgress;
    QToolButton* ReductionCancel;

    // Файл: matrix files
    QAction* openMatrix;
    QAction* saveMatrix;
    // Правка
    QMenu* menuEdit;
    QAction* editUndo;
    QAction* editRedo;
    QAction* editCut;
    QAction* editCopy;
    QAction* editPaste;
    QAction* editDelete;
    // The pane's context menu
    QAction* copyResultTable;
    // Вид: where am I, and numbers beyond the bound
    QAction* rowColumnNumbers = nullptr;
    QAction* noBound = nullptr;
    QLabel* cellPosition;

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
    void createActions();
    void createMenus();
    void createToolBar();
    void createGrid();
    void createPane();
    void createMatrixTools(); // FormMatrices.cpp
    void destroyMatrixTools();
    void addMatrixPaneItems(QMenu& menu);
    void addMatrixViewItems();
    // After a refusal: what the bound is and where to lift it, when it refused.
    void explainRefusal(const Refusal& refusal);
    void clearResultUndoably();
    void clearGrid();
    void createStatusBar();
    QAction* makeAction(const char* name, const char* caption, const char* hint, const QIcon& icon,
                        void (TForm2::*handler)());

    GridTexts readGrid() const;
    void setReducing(bool reducing);
    void reductionEnded();
    void showOutcome(ReductionOutcome& outcome);
    void appendResultLines(const QStringList& lines);
    QByteArray encodeResult(const QString& fileName) const;

    // Every box and dialog goes through it; file dialogs remember their folders.
    std::unique_ptr<Prompts> folderMemory_;
    Prompts& prompts_;
    QString decimalSeparator_;
    TForm1* dimensionDialog_ = nullptr;
    QFileDialog* SaveDialog1 = nullptr; // made on first use, then kept: it remembers the name
    std::unique_ptr<QPrinter> printer_; // kept, so the chosen printer stays chosen
    QPrinter& printer();
    DocumentActions* document_ = nullptr; // preview, export, copy
    bool shownOnce_ = false;
    GridHistory* history_ = nullptr;
    GridClipboard* clipboard_ = nullptr;
    MatrixFiles* files_ = nullptr;
    GridCheck* check_ = nullptr;
    ViewMenu* viewMenu_ = nullptr;
    friend class ViewMenu; // reads the grid and appends to the pane as a reduction does
    std::vector<Step> lastSteps_;
    GridTexts lastGrid_;
    GridTexts runningGrid_; // the grid of the run under way, lastGrid() once it has finished
    std::int32_t runningInverse_ = 0; // the order n when the run under way is the inverse's A|I
    std::size_t memoryLimit_ = 0;
    QShortcut* cancelShortcut_ = nullptr;
    QPointer<QWidget> focusBeforeRun_;   // given the focus back when the run ends
    QList<QPointer<QAction>> offForRun_; // turned off while the run is under way
    // The cell whose editor was open when the run started (disabling the grid closes
    // it), and its caret: the editor opens again as it was.
    QPersistentModelIndex editedBeforeRun_;
    int caretBeforeRun_ = -1;
    // Last: destroyed first, so a run under way stops while the window still exists.
    std::unique_ptr<ReductionWorker> worker_;
};

} // namespace korvalen::ui
