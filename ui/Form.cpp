#include "ui/Form.h"

#include "arith/decimal_separator.h"

#include "arith/compl.h"
#include "arith/exceptions.h"
#include "ui/DocumentActions.h"
#include "ui/GridColumns.h"
#include "ui/GridHistory.h"
#include "ui/GridKeys.h"
#include "ui/ReductionWorker.h"
#include "ui/ViewMenu.h"
#include "ui/WindowMemory.h"
#include "ui/atomicSave.h"
#include "ui/dialogFolders.h"
#include "ui/guarded.h"
#include "ui/icons.h"
#include "ui/izmRazm.h"
#include "ui/menuKeys.h"
#include "ui/paneText.h"
#include "ui/refusedCell.h"
#include "ui/runSummary.h"
#include "ui/texts.h"
#include "ui/windowPlacement.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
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

// Swallows the tooltip of the one toolbar button that shows none.
class NoToolTip final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

constexpr int initialGridSize = 10;

// How long the status bar shows how a reduction ended.
constexpr int outcomeMessageMs = 8000;

} // namespace

TForm2::TForm2(Prompts& prompts, const QString& decimalSeparator, QWidget* parent)
    : QMainWindow(parent), folderMemory_(rememberingFolders(prompts)), prompts_(*folderMemory_),
      // A locale's separator that could be read as part of a number is not used.
      decimalSeparator_(
          QString::fromStdString(std::string(usableSeparator(decimalSeparator.toStdString())))) {
    setObjectName("Form2");
    setWindowTitle(tr8(texts::windowCaption));
    setWindowIcon(icons::window());

    createActions();
    createMenus();
    createToolBar();
    createGrid();
    createPane();
    createMatrixTools();
    createStatusBar();
    viewMenu_ = new ViewMenu(*this);
    addMatrixViewItems();
    document_->setShowOperations([this] { return viewMenu_->showOperations(); });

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
    s->setFocus();
    // What the last run kept: the layout, and the grid if the user asked for it.
    new WindowMemory(*this);
    // Shortcuts and the menus' Alt letters, once every menu has its items.
    assignKeys(*this);

    // Only now may values be compared with zero and one.
    initConstants();
}

TForm2::~TForm2() {
    destroyMatrixTools();
}

QAction* TForm2::makeAction(const char* name, const char* caption, const char* hint,
                            const QIcon& icon, void (TForm2::*handler)()) {
    auto* action = new QAction(tr8(caption), this);
    action->setObjectName(name);
    action->setToolTip(tr8(hint));
    action->setStatusTip(tr8(hint));
    if (!icon.isNull())
        action->setIcon(icon);
    // The menus show no pictures.
    action->setIconVisibleInMenu(false);
    connect(action, &QAction::triggered, this,
            [this, handler] { guarded(prompts_, this, [this, handler] { (this->*handler)(); }); });
    // Registered with the window too, so its shortcut works wherever the focus is.
    addAction(action);
    return action;
}

void TForm2::createActions() {
    changeDim = makeAction("changeDim", texts::changeDimCaption, texts::changeDimHint,
                           icons::dimension(), &TForm2::changeDimExecute);
    GSV =
        makeAction("GSV", texts::gsvCaption, texts::gsvHint, icons::reduce(), &TForm2::GSVExecute);
    // Ctrl with the main Enter (Return) or the keypad Enter; the first is the one the
    // menu shows. A window-wide context, so an open cell editor does not keep it.
    GSV->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Enter), QKeySequence(Qt::CTRL | Qt::Key_Return)});
    GSV->setShortcutContext(Qt::WindowShortcut);
    Save = makeAction("Save", texts::saveCaption, texts::saveHint, icons::save(),
                      &TForm2::SaveExecute);
    print = makeAction("print", texts::printCaption, texts::printHint, icons::print(),
                       &TForm2::printExecute);
    exit = makeAction("exit", texts::exitCaption, texts::exitHint, QIcon(), &TForm2::exitExecute);
    about =
        makeAction("about", texts::aboutCaption, texts::aboutHint, QIcon(), &TForm2::aboutExecute);
    help = makeAction("help", texts::helpCaption, texts::helpHint, QIcon(), &TForm2::helpExecute);
    clS = makeAction("clS", texts::clSCaption, texts::clSHint, icons::clearInput(),
                     &TForm2::clSExecute);
    clR = makeAction("clR", texts::clRCaption, texts::clRHint, icons::clearResult(),
                     &TForm2::clRExecute);
    document_ = new DocumentActions(*this, prompts_, [this]() -> QPrinter& { return printer(); });
}

void TForm2::createMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");

    // In Qt a menu item is its action; the items' names stay as aliases of them.
    N4 = MainMenu1->addMenu(tr8(texts::menuFile));
    N4->setObjectName("N4");
    N4->addAction(N1 = Save);
    N4->addAction(document_->exportPdf);
    N4->addAction(document_->exportLatex);
    N4->addSeparator();
    N4->addAction(document_->preview);
    N4->addAction(N3 = print);
    N4->addSeparator();
    N4->addAction(N2 = exit);

    N5 = MainMenu1->addMenu(tr8(texts::menuCalc));
    N5->setObjectName("N5");
    N5->addAction(N8 = GSV);
    N5->addAction(N9 = changeDim);

    N11 = MainMenu1->addMenu(tr8(texts::menuClear));
    N11->setObjectName("N11");
    N11->addAction(N12 = clS);
    N11->addAction(N13 = clR);

    N6 = MainMenu1->addMenu(tr8(texts::menuHelp));
    N6->setObjectName("N6");
    N6->addAction(N10 = help);
    N6->addAction(N7 = about);
}

void TForm2::createToolBar() {
    ToolBar1 = addToolBar(QString());
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Nor can the window's context menu (on the menu bar) hide it: that item would have
    // no caption, and nothing would bring the toolbar back.
    ToolBar1->toggleViewAction()->setVisible(false);

    auto button = [this](QAction* action, const char* name) {
        ToolBar1->addAction(action);
        QWidget* widget = ToolBar1->widgetForAction(action);
        widget->setObjectName(name);
        return widget;
    };
    auto separator = [this](const char* name) {
        QAction* action = ToolBar1->addSeparator();
        action->setObjectName(name);
        return action;
    };
    ToolButton1 = button(Save, "ToolButton1");
    ToolButton1->installEventFilter(new NoToolTip(ToolButton1));
    ToolButton2 = button(print, "ToolButton2");
    ToolButton5 = separator("ToolButton5");
    go = button(GSV, "go");
    ToolButton4 = button(changeDim, "ToolButton4");
    ToolButton3 = separator("ToolButton3");
    ToolButton6 = button(clS, "ToolButton6");
    ToolButton7 = button(clR, "ToolButton7");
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
    // Qt's own items, then the program's.
    res->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(res, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = res->createStandardContextMenu(at);
        menu->setObjectName("paneMenu");
        menu->setAttribute(Qt::WA_DeleteOnClose);
        document_->addPaneItems(*menu);
        addMatrixPaneItems(*menu);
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
    cancelShortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelShortcut_->setContext(Qt::WindowShortcut);
    cancelShortcut_->setEnabled(false);
    connect(cancelShortcut_, &QShortcut::activated, this, &TForm2::cancelReduction);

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

GridTexts TForm2::readGrid() const {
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
    return paneLines(paneTextFromRaw(res->document()->toRawText()));
}

void TForm2::appendResultLines(const QStringList& lines) {
    // One insertion for the whole report: a large report shows at once.
    QTextDocument* document = res->document();
    const QString chunk = reportInsertion(document->lastBlock().text(), lines);
    if (chunk.isEmpty())
        return;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const int reportStart = cursor.position() + (chunk.startsWith(QLatin1Char('\n')) ? 1 : 0);
    cursor.insertText(chunk);
    // Show the new report from its first line; the caret stays where the user left it.
    // Unwrapped, every line is one block, and the scroll bar counts blocks.
    res->verticalScrollBar()->setValue(document->findBlock(reportStart).blockNumber());
    res->horizontalScrollBar()->setValue(0);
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
    if (worker_->running())
        return;
    // Read on this thread, before anything is disabled: the worker gets its own copy.
    GridTexts grid = readGrid();
    runningGrid_ = grid;
    setReducing(true);
    ReduceOptions options;
    options.decimalSeparator = decimalSeparator_.toStdString();
    options.numberBound = numberBound();
    options.memoryLimit = memoryLimit_;
    worker_->start(reductionOf(std::move(grid), std::move(options), viewMenu_->showOperations()));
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
    res->setReadOnly(reducing);
    if (reducing) {
        // What changes the grid or the pane, by whichever menu it came: off for the run,
        // and back as it was (the undo items follow their stack).
        offForRun_.clear();
        for (const char* name : {"GSV", "changeDim", "clS", "clR", "inverse", "editCut",
                                 "editPaste", "editDelete", "editUndo", "editRedo"})
            if (auto* action = findChild<QAction*>(QLatin1String(name));
                action && action->isEnabled()) {
                action->setEnabled(false);
                offForRun_.append(action);
            }
    } else {
        for (const QPointer<QAction>& action : std::as_const(offForRun_))
            if (action)
                action->setEnabled(true);
        offForRun_.clear();
    }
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
    cancelShortcut_->setEnabled(reducing);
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
    ReductionOutcome outcome = worker_->takeOutcome();
    guarded(prompts_, this, [&] { showOutcome(outcome); });
}

void TForm2::showOutcome(ReductionOutcome& outcome) {
    using End = ReductionOutcome::End;
    // The inverse's A|I: its report and the inverse go to the pane, its blocks to the
    // step view; the last reduction of the grid stays what it was.
    if (const std::int32_t n = std::exchange(runningInverse_, 0);
        n > 0 && outcome.end == End::finished) {
        viewMenu_->inverted(std::move(outcome.lines), std::move(outcome.steps), n);
        return;
    }
    switch (outcome.end) {
    case End::finished:
        appendResultLines(outcome.lines);
        StatusBar1->showMessage(
            doneMessage(static_cast<std::int64_t>(outcome.steps.size()), outcome.elapsedMs),
            outcomeMessageMs);
        // Kept for the views that read them.
        lastSteps_ = std::move(outcome.steps);
        lastGrid_ = std::move(runningGrid_);
        viewMenu_->reduced(lastSteps_, lastGrid_);
        return;
    case End::refused:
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
    clearResultUndoably();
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

} // namespace korvalen::ui
