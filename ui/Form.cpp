#include "ui/Form.h"

#include "arith/decimal_separator.h"

#include "arith/compl.h"
#include "arith/exceptions.h"
#include "command/cramer.h"
#include "command/explain_texts.h"
#include "command/inverse.h"
#include "command/matrix_text.h"
#include "command/messages.h"
#include "command/method.h"
#include "command/method_texts.h"
#include "command/pane_report.h"
#include "command/result_summary.h"
#include "ui/Actions.h"
#include "ui/Texts.h"
#include "ui/files/AtomicSave.h"
#include "ui/files/DialogFolders.h"
#include "ui/files/MatrixFiles.h"
#include "ui/files/ProgramSettings.h"
#include "ui/files/RecentMatrices.h"
#include "ui/files/WindowMemory.h"
#include "ui/grid/CellPosition.h"
#include "ui/grid/GridCheck.h"
#include "ui/grid/GridClipboard.h"
#include "ui/grid/GridColumns.h"
#include "ui/grid/GridHistory.h"
#include "ui/grid/GridKeys.h"
#include "ui/grid/ShowRefusedCell.h"
#include "ui/izmRazm.h"
#include "ui/keyboard/AccessibleNames.h"
#include "ui/keyboard/Announcer.h"
#include "ui/keyboard/FocusAreas.h"
#include "ui/keyboard/LatinAccelerators.h"
#include "ui/manual/Manual.h"
#include "ui/practice/CheckSolution.h"
#include "ui/practice/PracticeDock.h"
#include "ui/program/FocusUndo.h"
#include "ui/program/FreedMemory.h"
#include "ui/program/Guarded.h"
#include "ui/program/Icons.h"
#include "ui/program/WindowPlacement.h"
#include "ui/program/Zoom.h"
#include "ui/report/DocumentActions.h"
#include "ui/report/PageLimit.h"
#include "ui/report/PaneClear.h"
#include "ui/report/PaneText.h"
#include "ui/report/SpreadsheetExport.h"
#include "ui/steps/CancelKey.h"
#include "ui/steps/DoneMessage.h"
#include "ui/steps/MethodRuns.h"
#include "ui/steps/ReductionWorker.h"
#include "ui/steps/ResultViews.h"
#include "ui/steps/StepView.h"
#include "ui/variants/Variants.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <utility>
#include <variant>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

constexpr int initialGridSize = 10;

// How long the status bar shows how a reduction ended.
constexpr int outcomeMessageMs = 8000;

// The report text the pane keeps unless "view/paneBudget" says otherwise.
constexpr std::size_t defaultPaneBudget = std::size_t(32) << 20;
// The checkpoints of a run's blocks may take as much, and at least this.
constexpr std::size_t minCheckpointBytes = std::size_t(1) << 20;
// Text goes into the pane in slices of this many characters, as many as fit in this
// many milliseconds before the event loop has its turn.
constexpr qsizetype paneSliceChars = qsizetype(1) << 16;
constexpr qint64 paneSliceMs = 20;

} // namespace

TForm2::TForm2(Prompts& prompts, const QString& decimalSeparator, QWidget* parent)
    : QMainWindow(parent), folderMemory_(rememberingFolders(prompts)), prompts_(*folderMemory_),
      // A locale's separator that could be read as part of a number is not used.
      decimalSeparator_(
          QString::fromStdString(std::string(usableSeparator(decimalSeparator.toStdString())))) {
    setObjectName("Form2");
    setWindowTitle(tr8(texts::windowCaption));
    setWindowIcon(icons::window());

    actions_ = new WindowActions(*this, prompts_);
    createGrid();
    createPane();
    createStatusBar();
    createMatrixTools();
    document_ = new DocumentActions(*this, prompts_, [this]() -> QPrinter& { return printer(); });
    results_ = new ResultViews(*this);
    document_->attachResults(*results_, decimalSeparator_);
    new SpreadsheetExport(*this, *results_);
    connectActions();
    practice_ = new PracticeDock(*this, *undoFocus_, *document_, decimalSeparator_);
    connect(this, &TForm2::reductionRunningChanged, practice_, &PracticeDock::setRunUnderWay);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(s);
    Splitter1->addWidget(res);
    Splitter1->setStretchFactor(1, 1);
    setCentralWidget(Splitter1);

    // The grid shows its ten columns whole; the pane takes the rest.
    int gridWidth =
        initialGridSize * s->horizontalHeader()->defaultSectionSize() + 2 * s->frameWidth() + 4;
    Splitter1->setSizes({gridWidth, 360});
    move(120, 262);
    resize(gridWidth + 3 + 360, 380);

    setTabOrder(s, res);
    FocusAreas::install(*this, *s, *res);
    LatinAccelerators::install();
    s->setFocus();
    // What the last run kept: the recent files, the layout, and the grid if the user
    // asked for it.
    auto* recent = new RecentMatrices(*this, *actions_->submenu("recentMatricesItem"));
    connect(files_, &MatrixFiles::opened, recent, &RecentMatrices::opened);
    new WindowMemory(*this, *Splitter1, *actions_->action("restoreMatrix"));
    new Zoom(*this, *s);
    Manual::install(*this);
    Announcer::install(*StatusBar1);
    nameForAssistiveTools(*this);

    // Only now may values be compared with zero and one.
    initConstants();
}

TForm2::~TForm2() {
    delete undoFocus_; // its group lets go of the stacks
    // Before the window's own members go: the undo stack tells the menu items about its
    // last steps as it is taken down, and the tools hold the history.
    delete files_;
    delete clipboard_;
    delete check_;
    if (history_)
        disconnect(&history_->stack(), nullptr, this, nullptr);
    delete history_;
}

void TForm2::connectActions() {
    WindowActions& a = *actions_;
    a.on("changeDim", [this] { changeDimExecute(); });
    a.on("GSV", [this] { GSVExecute(); });
    a.on("inverse", [this] { startRun(RunKind::inverse); });
    a.on("determinant", [this] { startRun(RunKind::determinant); });
    a.on("cramer", [this] { startRun(RunKind::cramer); });
    a.on("Save", [this] { SaveExecute(); });
    a.on("print", [this] { printExecute(); });
    a.on("exit", [this] { exitExecute(); });
    a.on("about", [this] { aboutExecute(); });
    a.on("help", [this] { helpExecute(); });
    a.on("clS", [this] { clSExecute(); });
    a.on("clR", [this] { clRExecute(); });
    a.on("openMatrix", [this] {
        if (!reductionRunning()) // the grid is being read
            files_->openWithDialog();
    });
    a.on("saveMatrix", [this] { files_->saveWithDialog(); });
    // One pair for the grid's steps and the practice panel's: the stack of the part
    // with the focus.
    undoFocus_ =
        new FocusUndo(*this, history_->stack(), *a.action("editUndo"), *a.action("editRedo"));
    a.on("editUndo", [this] {
        // Typing not yet handed to its cell is the grid's newest edit.
        if (undoFocus_->mainIsActive())
            history_->commitEditor();
        undoFocus_->group().undo();
    });
    a.on("editRedo", [this] {
        if (undoFocus_->mainIsActive())
            history_->commitEditor();
        undoFocus_->group().redo();
    });
    a.on("checkSolution", [this] {
        if (!checkSolution_) { // kept: the chain typed last time is still there
            checkSolution_ = new CheckSolution(decimalSeparator_, this);
            connect(checkSolution_, &CheckSolution::practiceRequested, this,
                    [this](const QString& matrix) {
                        // The last right matrix of the chain, one row a line, tabs between.
                        const auto read = parseMatrixText(matrix.toStdString());
                        if (const auto* grid = std::get_if<GridTexts>(&read)) {
                            checkSolution_->accept();
                            practice_->openOn(*grid);
                        }
                    });
        }
        prompts_.runDialog(*checkSolution_);
    });
    a.on("variants", [this] {
        if (!variants_) // kept: it offers the parameters chosen last time
            variants_ = new Variants(prompts_, this);
        prompts_.runDialog(*variants_);
    });
    a.on("editCut", [this] { clipboard_->cut(); });
    a.on("editCopy", [this] { clipboard_->copy(); });
    a.on("editPaste", [this] { clipboard_->paste(); });
    a.on("editDelete", [this] { clipboard_->deleteRange(); });

    // Shown by default; hidden, the grid has its bare look without headers.
    QAction* numbers = a.action("rowColumnNumbers");
    auto showNumbers = [this](bool on) {
        s->horizontalHeader()->setVisible(on);
        s->verticalHeader()->setVisible(on);
    };
    connect(numbers, &QAction::toggled, this, showNumbers);
    showNumbers(numbers->isChecked());
    connect(a.action("noBound"), &QAction::toggled, this, [this] { check_->recheckAll(); });
}

void TForm2::createGrid() {
    s = new QTableWidget(initialGridSize, initialGridSize, this);
    s->setObjectName("s");
    // No fixed rows or columns: every cell is a matrix cell.
    s->horizontalHeader()->hide();
    s->verticalHeader()->hide();
    // A column of 30 pixels held four digits of an 8-point font; keep four digits of ours.
    int columnWidth = std::max(30, s->fontMetrics().horizontalAdvance("0000") + 10);
    s->horizontalHeader()->setMinimumSectionSize(8);
    s->horizontalHeader()->setDefaultSectionSize(columnWidth);
    s->verticalHeader()->setMinimumSectionSize(8);
    s->verticalHeader()->setDefaultSectionSize(s->fontMetrics().height() + 8);
    s->setShowGrid(true);
    s->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The cell under the cursor is always open for typing.
    s->setEditTriggers(QAbstractItemView::AllEditTriggers);
    s->setCurrentCell(0, 0);
    GridKeys::install(*s);
    GridColumns::install(*s);
}

void TForm2::createPane() {
    res = new QPlainTextEdit(this);
    res->setObjectName("res");
    res->setLineWrapMode(QPlainTextEdit::NoWrap);
    res->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    res->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    res->setTabChangesFocus(true);
    // One empty line, ended.
    res->setPlainText(QStringLiteral("\n"));
    paneSlices_ = new QTimer(this);
    paneSlices_->setInterval(0);
    connect(paneSlices_, &QTimer::timeout, this, [this] { fillPane(false); });
    // Qt's own items, then the program's.
    res->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(res, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = res->createStandardContextMenu(at);
        menu->setObjectName("paneMenu");
        menu->setAttribute(Qt::WA_DeleteOnClose);
        actions_->addPaneItems(*menu);
        menu->popup(res->viewport()->mapToGlobal(at));
    });
}

void TForm2::createStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName("StatusBar1");

    // The first permanent fields, so that the ones added later sit to their right.
    ReductionProgress = new QProgressBar(StatusBar1);
    ReductionProgress->setObjectName("ReductionProgress");
    ReductionProgress->setTextVisible(false);
    ReductionProgress->setMaximumWidth(160);
    ReductionProgress->hide();
    StatusBar1->addPermanentWidget(ReductionProgress);
    ReductionCancel = new QToolButton(StatusBar1);
    ReductionCancel->setObjectName("ReductionCancel");
    ReductionCancel->setText(tr8(texts::cancelCaption));
    ReductionCancel->setAutoRaise(true);
    ReductionCancel->hide();
    StatusBar1->addPermanentWidget(ReductionCancel);
    connect(ReductionCancel, &QToolButton::clicked, this, &TForm2::cancelReduction);

    // Esc stops a run from anywhere in the window; off between runs, so that Esc keeps
    // its meaning in the cell editor.
    cancelKey_ = new CancelKey(*this, [this] { cancelReduction(); });

    worker_ = std::make_unique<ReductionWorker>();
    connect(worker_.get(), &ReductionWorker::progressed, this, [this](qint64 done, qint64 total) {
        // Until the passes know how many steps can come, the bar just shows it is busy.
        if (total <= 0) {
            ReductionProgress->setRange(0, 0);
            return;
        }
        ReductionProgress->setRange(0, static_cast<int>(std::min<qint64>(total, INT_MAX)));
        ReductionProgress->setValue(static_cast<int>(std::min(done, total)));
    });
    connect(worker_.get(), &ReductionWorker::ended, this, &TForm2::reductionEnded);
}

void TForm2::closeEvent(QCloseEvent* event) {
    // The program ends with the window: a run under way stops now (the worker waits for
    // it when the window is destroyed).
    cancelReduction();
    QMainWindow::closeEvent(event);
}

void TForm2::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // Its default place suits a large screen at 96 dpi; keep it on a small or scaled one.
        keepOnScreen(*this);
        s->setFocus();
        s->edit(s->currentIndex());
    }
}

int TForm2::gridRowCount() const {
    return s->rowCount();
}
int TForm2::gridColCount() const {
    return s->columnCount();
}
void TForm2::setGridRowCount(int rows) {
    history_->record(tr8(texts::didResize), [&] { s->setRowCount(std::max(1, rows)); });
    s->scrollTo(s->currentIndex()); // the current cell stays in view
}
void TForm2::setGridColCount(int cols) {
    history_->record(tr8(texts::didResize), [&] { s->setColumnCount(std::max(1, cols)); });
    s->scrollTo(s->currentIndex());
}

GridTexts TForm2::gridTexts() const {
    // An open cell editor has not handed its text to the cell yet; what has been typed
    // so far is the cell's text, so hand it over first. The editor stays open.
    QModelIndex current = s->currentIndex();
    if (QWidget* editor = current.isValid() ? s->indexWidget(current) : nullptr)
        s->itemDelegateForIndex(current)->setModelData(editor, s->model(), current);
    GridTexts grid(rasm{s->rowCount(), s->columnCount()});
    for (int r = 0; r < s->rowCount(); ++r)
        for (int c = 0; c < s->columnCount(); ++c)
            if (const QTableWidgetItem* item = s->item(r, c))
                grid.text(r, c) = item->text().toStdString();
    return grid;
}

QStringList TForm2::resultLines() const {
    // Whatever is still on its way in belongs to the pane's text.
    const_cast<TForm2*>(this)->fillPane(true);
    return paneLines(paneTextFromRaw(res->document()->toRawText()));
}

QStringList TForm2::wholeResultLines() const {
    return spooled_.empty() ? resultLines() : spooled_.wholeLines(resultLines());
}

std::uint64_t TForm2::wholeResultPages() const {
    return spooled_.pages(resultLines());
}

void TForm2::appendResultLines(const QStringList& lines) {
    // Text still going in ends with a line end.
    const QString last = paneFilling() ? QString() : res->document()->lastBlock().text();
    queuePaneText(reportInsertion(last, lines));
}

void TForm2::appendReportText(std::vector<QString> pieces) {
    if (pieces.empty())
        return;
    // The last line typed by the user had no line end yet.
    if (!paneFilling() && !res->document()->lastBlock().text().isEmpty())
        enqueuePaneText(QStringLiteral("\n"));
    for (QString& piece : pieces)
        enqueuePaneText(std::move(piece));
    startFillingPane();
}

void TForm2::queuePaneText(QString text) {
    enqueuePaneText(std::move(text));
    startFillingPane();
}

void TForm2::enqueuePaneText(QString text) {
    if (text.isEmpty())
        return;
    if (!paneFilling()) {
        paneFill_ = 0;
        paneReportStart_ = -1;
    }
    paneQueueChars_ += text.size();
    paneQueue_.push_back(std::move(text));
}

void TForm2::startFillingPane() {
    if (!paneFilling() || paneSlices_->isActive())
        return;
    // A small report goes in at once; a large one a slice at a time, so that the window
    // keeps painting and answering while it does.
    if (paneQueueChars_ <= paneSliceChars) {
        fillPane(true);
        return;
    }
    updatePaneReadOnly();
    fillPane(false);
    if (paneFilling())
        paneSlices_->start();
}

void TForm2::fillPane(bool whole) {
    if (!paneFilling())
        return;
    QTextDocument* document = res->document();
    QElapsedTimer timer;
    timer.start();
    while (paneFilling() && (whole || timer.elapsed() < paneSliceMs)) {
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        const bool first = paneReportStart_ < 0;
        // All the slices are one step of the pane's own undo, as one insertion was.
        if (first)
            cursor.beginEditBlock();
        else
            cursor.joinPreviousEditBlock();
        const QString& piece = paneQueue_.front();
        if (first)
            paneReportStart_ = cursor.position() + (piece.startsWith(QLatin1Char('\n')) ? 1 : 0);
        // Whole lines: a line laid out once, not again with every slice of it.
        qsizetype slice = piece.size() - paneFill_;
        if (!whole && slice > paneSliceChars) {
            const qsizetype end = piece.indexOf(QLatin1Char('\n'), paneFill_ + paneSliceChars - 1);
            slice = end < 0 ? slice : end + 1 - paneFill_;
        }
        cursor.insertText(paneFill_ == 0 && slice == piece.size() ? piece
                                                                  : piece.mid(paneFill_, slice));
        cursor.endEditBlock();
        paneFill_ += slice;
        paneQueueChars_ -= slice;
        if (paneFill_ == piece.size()) {
            paneQueue_.pop_front();
            paneFill_ = 0;
        }
        if (first) {
            // Show the new report from its first line; the caret stays where the user
            // left it. Unwrapped, every line is one block, and the scroll bar counts
            // blocks.
            res->verticalScrollBar()->setValue(document->findBlock(paneReportStart_).blockNumber());
            res->horizontalScrollBar()->setValue(0);
        }
    }
    if (!paneFilling()) {
        paneSlices_->stop();
        paneReportStart_ = -1;
        updatePaneReadOnly();
    }
}

void TForm2::updatePaneReadOnly() {
    res->setReadOnly(reducing_ || paneFilling() || !spooled_.empty());
}

std::size_t TForm2::paneBudget() {
    bool ok = false;
    const qulonglong bytes =
        programSettings().value(QStringLiteral("view/paneBudget")).toULongLong(&ok);
    return ok ? std::size_t(bytes) : defaultPaneBudget;
}

void TForm2::attachDimensionDialog(TForm1* dialog) {
    dimensionDialog_ = dialog;
    // The dialog shows the grid's size whenever something else changes it.
    QAbstractItemModel* model = s->model();
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                         &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model, changed, dialog, &TForm1::gridResized);
    connect(model, &QAbstractItemModel::modelReset, dialog, &TForm1::gridResized);
}

void TForm2::changeDimExecute() {
    if (!dimensionDialog_)
        return;
    dimensionDialog_->show();
    dimensionDialog_->raise();
    dimensionDialog_->activateWindow();
}

bool TForm2::reductionRunning() const {
    return worker_->running();
}

void TForm2::GSVExecute() {
    startRun(RunKind::reduction);
}

void TForm2::startRun(RunKind kind) {
    if (worker_->running())
        return;
    // Read on this thread, before anything is disabled: the worker gets its own copy.
    GridTexts grid = gridTexts();
    runningKind_ = kind;
    const MethodChoice choice = methodChoice();
    auto refuse = [this](const QString& why) {
        results_->refused(); // what the views show would pass for this matrix's answer
        prompts_.showMessage(this, QString(), why, Prompts::Icon::None);
        throw EAbort();
    };
    switch (kind) {
    case RunKind::reduction:
        runningGrid_ = grid;
        break;
    case RunKind::inverse: {
        // The inverse is read off the reduced form of A|I, which the Gauss method's
        // echelon form is not.
        if (choice.method == Method::gauss)
            refuse(tr8(texts::inverseNeedsReducedForm));
        // A|I for the typed part of the grid, reduced and reported as the grid is.
        const GridTexts a = typedPart(grid);
        if (a.size.row != a.size.col)
            refuse(tr8(explain::notSquare));
        runningOrder_ = a.size.row;
        grid = withIdentity(a);
        break;
    }
    case RunKind::determinant:
        grid = typedPart(grid);
        if (grid.size.row != grid.size.col)
            refuse(tr8(explain::notSquare));
        runningOrder_ = grid.size.row;
        break;
    case RunKind::cramer:
        grid = typedPart(grid);
        if (!isCramerShape(grid.size))
            refuse(tr8(methodText::notCramerShape));
        break;
    }
    setReducing(true);
    // What the pane holds already counts against its budget.
    RunKeeping keeping;
    const std::size_t budget = paneBudget();
    const std::size_t held =
        std::size_t(res->document()->characterCount()) + std::size_t(paneQueueChars_);
    keeping.paneBytes = budget > held ? budget - held : 0;
    keeping.checkpointBytes = std::max<std::size_t>(budget, minCheckpointBytes);
    // The report is joined into the pane's text on the worker, not here.
    keeping.joinedText = kind == RunKind::reduction;
    // One set of options for every kind of run: a refusal, a cancel or a spent budget
    // end alike.
    ReduceOptions options;
    options.decimalSeparator = decimalSeparator_.toStdString();
    options.numberBound = numberBound();
    options.memoryLimit = memoryLimit_;
    const bool withOperations = actions_->action("showOperations")->isChecked();
    switch (kind) {
    case RunKind::reduction:
    case RunKind::inverse:
        runningChoice_ = choice;
        worker_->start(
            reductionOf(std::move(grid), std::move(options), withOperations, choice, keeping));
        break;
    case RunKind::determinant:
        worker_->start(determinantOf(std::move(grid), std::move(options), choice));
        break;
    case RunKind::cramer:
        worker_->start(cramerOf(std::move(grid), std::move(options)));
        break;
    }
}

MethodChoice TForm2::methodChoice() const {
    // Each group always has one item checked; an unknown kept text checks the default.
    return MethodChoice{
        methodNamed(actions_->chosen("calc/method").toStdString()).value_or(Method::classic),
        pivotRuleNamed(actions_->chosen("calc/pivot").toStdString()).value_or(PivotRule::first)};
}

void TForm2::cancelReduction() {
    worker_->cancel();
}

void TForm2::setReducing(bool reducing) {
    if (reducing) {
        focusBeforeRun_ = QApplication::focusWidget();
        const QModelIndex current = s->currentIndex();
        QWidget* editor = current.isValid() ? s->indexWidget(current) : nullptr;
        editedBeforeRun_ = editor ? QPersistentModelIndex(current) : QPersistentModelIndex();
        auto* line = qobject_cast<QLineEdit*>(editor);
        caretBeforeRun_ = line ? line->cursorPosition() : -1;
    }
    // The grid and what changes the grid or the pane wait for the run; saving, printing,
    // the menus and the scroll bars do not.
    s->setEnabled(!reducing);
    reducing_ = reducing;
    updatePaneReadOnly();
    actions_->setRunning(reducing);
    if (dimensionDialog_)
        dimensionDialog_->setEnabled(!reducing);
    if (reducing) {
        s->setCursor(Qt::BusyCursor);
        ReductionProgress->setRange(0, 0);
        ReductionProgress->setValue(0);
    } else {
        s->unsetCursor();
    }
    ReductionProgress->setVisible(reducing);
    ReductionCancel->setVisible(reducing);
    cancelKey_->setActive(reducing);
    if (!reducing && editedBeforeRun_.isValid()) {
        const bool editorHadFocus = !focusBeforeRun_ || s->isAncestorOf(focusBeforeRun_);
        s->setCurrentIndex(editedBeforeRun_);
        if (!s->indexWidget(editedBeforeRun_))
            s->edit(editedBeforeRun_);
        QWidget* editor = s->indexWidget(editedBeforeRun_);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && caretBeforeRun_ >= 0) {
            line->deselect();
            line->setCursorPosition(caretBeforeRun_);
        }
        if (editor && editorHadFocus)
            editor->setFocus();
        else if (focusBeforeRun_)
            focusBeforeRun_->setFocus();
    } else if (!reducing && focusBeforeRun_ && focusBeforeRun_->isEnabled()) {
        focusBeforeRun_->setFocus();
    }
    emit reductionRunningChanged(reducing);
}

void TForm2::reductionEnded() {
    // The window is whole again before anything is shown, whatever the outcome.
    setReducing(false);
    {
        ReductionOutcome outcome = worker_->takeOutcome();
        guarded(prompts_, this, [&] { showOutcome(outcome); });
    }
    // What the run and the blocks it replaced held.
    returnFreedMemory();
    // A workbook of the last reduction, or of the inverse while the step view shows it.
    actions_->action("exportXlsx")
        ->setEnabled(!lastSteps_.empty() || !results_->inverseSteps().empty());
}

void TForm2::showOutcome(ReductionOutcome& outcome) {
    using End = ReductionOutcome::End;
    // The newest report is the run's: the LaTeX export no longer takes an appended one.
    if (outcome.end == End::finished) {
        document_->setAppendedLatex({});
        document_->runFinished(runningKind_, outcome, runningOrder_);
    }
    // The inverse's A|I: its report and the inverse go to the pane, its blocks to the
    // step view; the last reduction of the grid stays what it was.
    if (runningKind_ == RunKind::inverse && outcome.end == End::finished) {
        results_->inverted(std::move(outcome.lines), std::move(outcome.steps),
                           std::move(outcome.enteredValues), std::move(outcome.lastValues),
                           runningOrder_);
        keepSpooled(outcome);
        return;
    }
    // So do the determinant's and Cramer's derivations.
    if (runningKind_ == RunKind::determinant && outcome.end == End::finished) {
        results_->determined(std::move(outcome.lines), std::move(outcome.steps), outcome.lastValues,
                             runningOrder_);
        return;
    }
    if (runningKind_ == RunKind::cramer && outcome.end == End::finished) {
        results_->cramerSolved(std::move(outcome.lines));
        return;
    }
    switch (outcome.end) {
    case End::finished:
        appendReportText(std::move(outcome.textPieces));
        keepSpooled(outcome);
        StatusBar1->showMessage(
            doneMessage(static_cast<std::int64_t>(outcome.steps.size()), outcome.elapsedMs),
            outcomeMessageMs);
        // Kept for the views that read them; the step view lets go of the old ones first.
        results_->stepView->setSteps(nullptr);
        lastSteps_ = std::move(outcome.steps);
        lastGrid_ = std::move(runningGrid_);
        results_->reduced(lastSteps_, outcome.enteredValues, outcome.lastValues, lastGrid_,
                          runningChoice_, outcome.summary ? &*outcome.summary : nullptr);
        return;
    case End::refused:
        results_->refused();
        findChild<Announcer*>()->announce(QString::fromStdString(outcome.refusal.message));
        prompts_.showMessage(this, QString(), QString::fromStdString(outcome.refusal.message),
                             Prompts::Icon::None);
        showRefusedCell(*s, outcome.refusal); // once the box is closed: the cell to fix
        explainRefusal(outcome.refusal);
        throw EAbort();
    case End::cancelled:
        StatusBar1->showMessage(tr8(texts::cancelled), outcomeMessageMs);
        return;
    case End::outOfMemory:
        throw Exception(texts::reductionOutOfMemory);
    case End::failed:
        // Lines written before a failure stay in the pane.
        appendResultLines(outcome.lines);
        throw Exception(outcome.failure);
    }
}

QByteArray TForm2::encodeResult(const QString& fileName) const {
    // Refuse rather than write a stand-in byte.
    auto bytes = savedBytes(resultLines());
    const QString name = QDir::toNativeSeparators(fileName);
    if (auto* bad = std::get_if<Unencodable>(&bytes))
        throw Exception(tr8(texts::saveUnencodable).arg(name, bad->character).toStdString());
    return std::get<QByteArray>(std::move(bytes));
}

void TForm2::SaveExecute() {
    if (!SaveDialog1) {
        SaveDialog1 = new QFileDialog(this);
        SaveDialog1->setObjectName("SaveDialog1");
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setFileMode(QFileDialog::AnyFile);
        SaveDialog1->setDefaultSuffix(tr8(texts::saveSuffix));
        SaveDialog1->setNameFilters({tr8(texts::filterText), tr8(texts::filterAll)});
        // Like the rest of the program: the user picked the name, no second question.
        SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!prompts_.runDialog(*SaveDialog1))
        return;
    QString fileName = SaveDialog1->selectedFiles().value(0);
    if (fileName.isEmpty())
        return;
    if (!spooled_.empty()) {
        // The reports beyond the budget come whole from their spools.
        QString bad;
        const std::optional<QString> reason = spooled_.save(fileName, resultLines(), &bad);
        if (!bad.isEmpty())
            throw Exception(tr8(texts::saveUnencodable)
                                .arg(QDir::toNativeSeparators(fileName), bad)
                                .toStdString());
        if (reason)
            throw Exception(tr8(texts::saveFailed)
                                .arg(QDir::toNativeSeparators(fileName), *reason)
                                .toStdString());
        return;
    }
    QByteArray bytes = encodeResult(fileName);
    // All or nothing: the old file stays as it was unless the new one is complete.
    if (const std::optional<QString> reason = saveWhole(fileName, bytes))
        throw Exception(
            tr8(texts::saveFailed).arg(QDir::toNativeSeparators(fileName), *reason).toStdString());
}

QPrinter& TForm2::printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TForm2::printExecute() {
    if (!mayGoBeyondPages(this, prompts_, wholeResultPages()))
        return;
    QPrintDialog dialog(&printer(), this);
    dialog.setObjectName("PrintDialog1");
    if (!prompts_.runDialog(dialog))
        return;
    // A report prints as a document; text the user typed, as the pane shows it.
    document_->printTo(*printer_);
}

void TForm2::exitExecute() {
    QCoreApplication::quit();
}

void TForm2::aboutExecute() {
    prompts_.showMessage(this, tr8(texts::aboutBoxCaption), tr8(texts::aboutBoxText),
                         Prompts::Icon::None);
}

void TForm2::helpExecute() {
    prompts_.showMessage(this, tr8(texts::helpBoxCaption), tr8(texts::helpBoxText),
                         Prompts::Icon::None);
}

void TForm2::clRExecute() {
    // Whatever was still going in goes with the rest.
    paneQueue_.clear();
    paneQueueChars_ = 0;
    paneFill_ = 0;
    paneReportStart_ = -1;
    paneSlices_->stop();
    // A report beyond the budget is not kept for the undo; nor is its spool.
    const bool undoable =
        spooled_.empty() && clearPaneUndoably(*res, history_->stack(), qsizetype(paneBudget()));
    if (!undoable) {
        res->clear();
        StatusBar1->showMessage(
            tr8(texts::clearNotUndoable).arg(double(paneBudget()) / (1024.0 * 1024.0), 0, 'f', 0),
            outcomeMessageMs);
    }
    spooled_.clear();
    lastReportPages_ = 0;
    updatePaneReadOnly();
    returnFreedMemory();
}

void TForm2::keepSpooled(ReductionOutcome& outcome) {
    if (runningKind_ == RunKind::reduction)
        lastReportPages_ = 0;
    if (!outcome.spooled)
        return;
    if (runningKind_ == RunKind::reduction)
        lastReportPages_ = pagesOfPrintLines(outcome.spooled->printLines);
    spooled_.add(std::move(*outcome.spooled));
    outcome.spooled.reset();
    updatePaneReadOnly();
}

void TForm2::clSExecute() {
    history_->record(tr8(texts::clSCaption), [this] { clearGrid(); });
}

void TForm2::clearGrid() {
    for (int c = 0; c < s->columnCount(); ++c)
        for (int r = 0; r < s->rowCount(); ++r)
            if (QTableWidgetItem* item = s->item(r, c))
                item->setText(QString());
    // An open editor shows the emptied cell, or it would put its old text back.
    QModelIndex current = s->currentIndex();
    if (QWidget* editor = current.isValid() ? s->indexWidget(current) : nullptr)
        s->itemDelegateForIndex(current)->setEditorData(editor, current);
}

void TForm2::createMatrixTools() {
    history_ = new GridHistory(*s, this);
    clipboard_ = new GridClipboard(*s, *history_, prompts_, maxGridSize, this);
    files_ = new MatrixFiles(*this, *s, *history_, prompts_, maxGridSize,
                             {s->viewport(), res->viewport()},
                             [this] { return decimalSeparator_.toStdString(); });
    connect(files_, &MatrixFiles::dropped, this, &TForm2::openMatrixFile);
    check_ = new GridCheck(
        *s,
        [this] {
            return GridCheck::Rules{decimalSeparator_.toStdString(), numberBound()};
        },
        this);
    // Where am I: the current cell, left of the fields that follow.
    addStatusField(cellPosition(*s, this));
}

void TForm2::addStatusField(QWidget* field) {
    StatusBar1->addPermanentWidget(field);
}

NumberBound TForm2::numberBound() const {
    return actions_->action("noBound")->isChecked() ? NumberBound::unbounded : NumberBound::classic;
}

void TForm2::explainRefusal(const Refusal& refusal) {
    if (refusal.message == messages::badInput) {
        // The box says only the message; the status bar names the slip, as the tooltip.
        const auto why = GridCheck::refusal(QString::fromStdString(refusal.text),
                                            {decimalSeparator_.toStdString(), numberBound()});
        if (why && *why != QString::fromUtf8(messages::badInput))
            StatusBar1->showMessage(*why);
        return;
    }
    if (refusal.message != messages::numberOutOfRange)
        return;
    StatusBar1->showMessage(tr8(numberBound() == NumberBound::classic ? texts::boundExplained
                                                                      : texts::unboundedExplained));
}

bool TForm2::openMatrixFile(const QString& path) {
    if (reductionRunning())
        return false; // the grid is being read
    return guarded(prompts_, this, [this, &path] { files_->open(path); });
}

} // namespace korvalen::ui
