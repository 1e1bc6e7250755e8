// The main window's matrices in and out: undo, the clipboard, the "Правка" menu.
#include "ui/Form.h"

#include "command/matrix_text.h"
#include "command/messages.h"
#include "ui/GridCheck.h"
#include "ui/GridClipboard.h"
#include "ui/GridHistory.h"
#include "ui/MatrixFiles.h"
#include "ui/ViewMenu.h"
#include "ui/guarded.h"
#include "ui/izmRazm.h"
#include "ui/menuKeys.h"
#include "ui/programSettings.h"
#include "ui/texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QUndoCommand>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

// Clearing the pane, undone by putting the cleared text back in front of whatever the
// pane holds now (a later report stays); redone by taking it off again if it is still
// there. The pane keeps its own undo for typing.
class PaneClear final : public QUndoCommand {
public:
    PaneClear(QPlainTextEdit& pane, QString cleared)
        : QUndoCommand(tr8(texts::clRCaption)), pane_(pane), cleared_(std::move(cleared)) {}
    void redo() override {
        if (!pushed_) {
            pushed_ = true;
            return;
        }
        const QString now = pane_.toPlainText();
        if (now.startsWith(cleared_))
            pane_.setPlainText(now.mid(cleared_.size()));
    }
    void undo() override { pane_.setPlainText(cleared_ + pane_.toPlainText()); }

private:
    QPlainTextEdit& pane_;
    QString cleared_;
    bool pushed_ = false;
};

} // namespace

GridHistory& TForm2::gridHistory() const {
    return *history_;
}

void TForm2::createMatrixTools() {
    history_ = new GridHistory(*s, this);
    clipboard_ = new GridClipboard(*s, *history_, prompts_, maxGridSize, this);

    // An action that changes the grid or the pane waits while a reduction reads them.
    auto action = [this](const char* name, const char* caption, QKeySequence key, auto slot,
                         bool changes = true) {
        auto* a = new QAction(tr8(caption), this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setIconVisibleInMenu(false); // the menus show no pictures
        connect(a, &QAction::triggered, this, [this, slot, changes] {
            if (!(changes && reductionRunning()))
                guarded(prompts_, this, slot);
        });
        return a;
    };
    QUndoStack* stack = &history_->stack();
    auto undoStep = [this, stack](bool back) {
        // Typing not yet handed to its cell is the newest edit.
        history_->commitEditor();
        back ? stack->undo() : stack->redo();
    };
    editUndo = action("editUndo", texts::undoCaption, QKeySequence(Qt::CTRL | Qt::Key_Z),
                      [undoStep] { undoStep(true); });
    editRedo =
        action("editRedo", texts::redoCaption, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
               [undoStep] { undoStep(false); });
    editRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    editCut = action("editCut", texts::cutCaption, QKeySequence(Qt::CTRL | Qt::Key_X),
                     [this] { clipboard_->cut(); });
    editCopy = action(
        "editCopy", texts::copyCaption, QKeySequence(Qt::CTRL | Qt::Key_C),
        [this] { clipboard_->copy(); }, false);
    editPaste = action("editPaste", texts::pasteCaption, QKeySequence(Qt::CTRL | Qt::Key_V),
                       [this] { clipboard_->paste(); });
    editDelete = action("editDelete", texts::deleteCaption, QKeySequence(Qt::Key_Delete),
                        [this] { clipboard_->deleteRange(); });

    // The undo items say what they undo.
    auto showSteps = [this, stack] {
        editUndo->setEnabled(stack->canUndo());
        editUndo->setText(withAccelerator(stack->canUndo()
                                              ? tr8(texts::undoWhat).arg(stack->undoText())
                                              : tr8(texts::undoCaption)));
        editRedo->setEnabled(stack->canRedo());
        editRedo->setText(withAccelerator(stack->canRedo()
                                              ? tr8(texts::redoWhat).arg(stack->redoText())
                                              : tr8(texts::redoCaption)));
    };
    connect(stack, &QUndoStack::indexChanged, this, showSteps);
    connect(stack, &QUndoStack::cleanChanged, this, showSteps);
    showSteps();

    menuEdit = new QMenu(tr8(texts::menuEdit), MainMenu1);
    menuEdit->setObjectName("menuEdit");
    menuEdit->addAction(editUndo);
    menuEdit->addAction(editRedo);
    menuEdit->addSeparator()->setIconVisibleInMenu(false);
    menuEdit->addAction(editCut);
    menuEdit->addAction(editCopy);
    menuEdit->addAction(editPaste);
    menuEdit->addAction(editDelete);
    // Right after "Файл".
    MainMenu1->insertMenu(N5->menuAction(), menuEdit);

    files_ = new MatrixFiles(*this, *s, *history_, prompts_, maxGridSize,
                             {s->viewport(), res->viewport()});
    connect(files_, &MatrixFiles::dropped, this, &TForm2::openMatrixFile);
    openMatrix = action("openMatrix", texts::openMatrixCaption, QKeySequence(Qt::CTRL | Qt::Key_O),
                        [this] { files_->openWithDialog(); });
    openMatrix->setStatusTip(tr8(texts::openMatrixHint));
    saveMatrix = action(
        "saveMatrix", texts::saveMatrixCaption, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { files_->saveWithDialog(); }, false);
    saveMatrix->setStatusTip(tr8(texts::saveMatrixHint));
    // The last block of the last reduction, as a spreadsheet takes a range.
    copyResultTable = action(
        "copyResultTable", texts::copyResultTableCaption, QKeySequence(),
        [this] {
            if (lastSteps_.empty())
                return;
            const Step& last = lastSteps_.back();
            GridTexts block(rasm{last.rows, last.cols});
            block.texts = last.cells;
            QGuiApplication::clipboard()->setText(
                QString::fromStdString(formatMatrixText(block, '\t', "\n")));
        },
        false);

    // Where am I: the current cell in the status bar, left of the fields that follow.
    cellPosition = new QLabel(this);
    cellPosition->setObjectName("cellPosition");
    statusBar()->addPermanentWidget(cellPosition); // made here if not yet
    auto showPosition = [this] {
        cellPosition->setText(
            s->currentRow() < 0
                ? QString()
                : tr8(texts::cellPosition).arg(s->currentRow() + 1).arg(s->currentColumn() + 1));
    };
    connect(s, &QTableWidget::currentCellChanged, this, showPosition);
    showPosition();

    check_ = new GridCheck(
        *s,
        [this] {
            return GridCheck::Rules{decimalSeparator_.toStdString(), numberBound()};
        },
        this);

    // At the top of "Файл", before the report's own items.
    N4->insertAction(N1, openMatrix);
    N4->insertAction(N1, saveMatrix);
    N4->insertSeparator(N1)->setIconVisibleInMenu(false);
}

void TForm2::addMatrixViewItems() {
    QMenu* view = viewMenu_->menu;
    auto checkable = [this, view](const char* name, const char* caption, const char* hint,
                                  const QString& key, bool byDefault) {
        auto* a = new QAction(tr8(caption), this);
        a->setObjectName(name);
        a->setToolTip(tr8(hint));
        a->setStatusTip(tr8(hint));
        a->setCheckable(true);
        a->setIconVisibleInMenu(false);
        a->setChecked(programSettings().value(key, byDefault).toBool());
        connect(a, &QAction::toggled, this,
                [key](bool on) { programSettings().setValue(key, on); });
        view->addAction(a);
        return a;
    };
    // Shown by default; hidden, the grid has its bare look without headers.
    rowColumnNumbers =
        checkable("rowColumnNumbers", texts::rowColumnNumbersCaption, texts::rowColumnNumbersHint,
                  QStringLiteral("view/rowColumnNumbers"), true);
    auto showNumbers = [this](bool on) {
        s->horizontalHeader()->setVisible(on);
        s->verticalHeader()->setVisible(on);
    };
    connect(rowColumnNumbers, &QAction::toggled, this, showNumbers);
    showNumbers(rowColumnNumbers->isChecked());

    noBound = checkable("noBound", texts::noBoundCaption, texts::noBoundHint,
                        QStringLiteral("view/noBound"), false);
    connect(noBound, &QAction::toggled, this, [this] { check_->recheckAll(); });
}

NumberBound TForm2::numberBound() const {
    return noBound && noBound->isChecked() ? NumberBound::unbounded : NumberBound::classic;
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

void TForm2::addMatrixPaneItems(QMenu& menu) {
    copyResultTable->setEnabled(!lastSteps_.empty());
    menu.addAction(copyResultTable);
}

// Before the window's own members go: the undo stack tells the menu items about its
// last steps as it is taken down, and the tools hold the history.
void TForm2::destroyMatrixTools() {
    delete files_;
    delete clipboard_;
    delete check_;
    check_ = nullptr;
    if (history_)
        disconnect(&history_->stack(), nullptr, this, nullptr);
    delete history_;
    files_ = nullptr;
    clipboard_ = nullptr;
    history_ = nullptr;
}

bool TForm2::openMatrixFile(const QString& path) {
    if (reductionRunning())
        return false; // the grid is being read
    return guarded(prompts_, this, [this, &path] { files_->open(path); });
}

void TForm2::clearResultUndoably() {
    const QString cleared = res->toPlainText();
    res->clear();
    if (!cleared.isEmpty())
        history_->stack().push(new PaneClear(*res, cleared));
}

} // namespace korvalen::ui
