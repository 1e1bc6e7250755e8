#include "ui/grid/GridKeys.h"

#include "ui/grid/RefusedMark.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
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
    // Tab walks the cells here, in reading order, not by the view's own rules.
    grid.setTabKeyNavigation(false);
    grid.installEventFilter(keys);
}

void GridKeys::paint(QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (isMarkedRefused(index))
        paintRefusedMark(*painter, option);
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &grid_) {
        if (event->type() == QEvent::KeyPress && gridKey(*static_cast<QKeyEvent*>(event)))
            return true;
        // Back in the grid (Ctrl+Tab from the pane, a click): the cell is open for typing.
        if (event->type() == QEvent::FocusIn && grid_.currentIndex().isValid() &&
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
        commitAndStep(&editor, key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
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
    // already move between cells); Enter and Tab move there too.
    if (!plain(key))
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitAndMove(nullptr, grid_.currentRow() + 1, grid_.currentColumn());
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        commitAndStep(nullptr, key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
        return true;
    default:
        return false;
    }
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

void GridKeys::commitAndStep(QWidget* editor, bool forward) {
    // Row by row, as the text is read: past a row's end to the next row's first cell,
    // before its first back to the previous row's last. At the grid's ends it stays.
    const int cols = grid_.columnCount();
    const int at = grid_.currentRow() * cols + grid_.currentColumn() + (forward ? 1 : -1);
    if (at < 0 || at >= grid_.rowCount() * cols)
        commitAndMove(editor, -1, -1);
    else
        commitAndMove(editor, at / cols, at % cols);
}

} // namespace korvalen::ui
