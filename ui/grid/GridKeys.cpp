#include "ui/grid/GridKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace korvalen::ui {

namespace {

// Keys with Ctrl, Alt or Meta belong to shortcuts (Ctrl+Enter reduces); only plain keys
// and Shift (Shift+Tab) are the grid's.
bool plain(const QKeyEvent& key) {
    return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

GridKeys::GridKeys(QTableWidget& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void GridKeys::install(QTableWidget& grid) {
    auto* keys = new GridKeys(grid);
    grid.setItemDelegate(keys);
    // Tab leaves the grid instead of walking its cells.
    grid.setTabKeyNavigation(false);
    grid.installEventFilter(keys);
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &grid_) {
        if (event->type() == QEvent::KeyPress && gridKey(*static_cast<QKeyEvent*>(event)))
            return true;
        // Back in the grid (Shift+Tab from the pane, a click): the cell is open for typing.
        if (event->type() == QEvent::FocusIn && !leaving_ && grid_.currentIndex().isValid() &&
            !grid_.indexWidget(grid_.currentIndex()))
            grid_.edit(grid_.currentIndex());
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && editorKey(*editor, *static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

bool GridKeys::editorKey(QWidget& editor, QKeyEvent& key) {
    if (!plain(key))
        return false;
    const int row = grid_.currentRow();
    const int col = grid_.currentColumn();
    auto* line = qobject_cast<QLineEdit*>(&editor);
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        commitAndLeave(&editor, key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitAndMove(&editor, row + 1, col);
        return true;
    case Qt::Key_Up:
        commitAndMove(&editor, row - 1, col);
        return true;
    case Qt::Key_Down:
        commitAndMove(&editor, row + 1, col);
        return true;
    case Qt::Key_Left:
        // Within the text the caret moves; from its start, on to the cell to the left.
        if (line && !line->hasSelectedText() && line->cursorPosition() == 0 &&
            key.modifiers() == Qt::NoModifier) {
            commitAndMove(&editor, row, col - 1);
            return true;
        }
        return false;
    case Qt::Key_Right:
        if (line && !line->hasSelectedText() && line->cursorPosition() == line->text().size() &&
            key.modifiers() == Qt::NoModifier) {
            commitAndMove(&editor, row, col + 1);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool GridKeys::gridKey(QKeyEvent& key) {
    // The grid itself has the focus only when no editor is open (its own arrow keys
    // already move between cells); Enter goes down there too.
    if (!plain(key) || (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter))
        return false;
    commitAndMove(nullptr, grid_.currentRow() + 1, grid_.currentColumn());
    return true;
}

void GridKeys::commitAndMove(QWidget* editor, int row, int col) {
    if (editor)
        emit commitData(editor);
    if (row >= 0 && row < grid_.rowCount() && col >= 0 && col < grid_.columnCount()) {
        // Moving on closes this editor and opens the next cell's (the grid's edit
        // triggers), its text selected for retyping.
        grid_.setCurrentCell(row, col);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->selectAll(); // at the edge: committed, and ready to be typed over
    } else if (!editor && grid_.currentIndex().isValid()) {
        grid_.edit(grid_.currentIndex());
    }
}

void GridKeys::commitAndLeave(QWidget* editor, bool forward) {
    emit commitData(editor);
    leaving_ = true;
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    // With the editor closed the grid has the focus; a Tab there follows the tab order.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(&grid_, &tab);
    leaving_ = false;
}

} // namespace korvalen::ui
