/*
 * Turns grid changes into undo commands by comparing the whole grid with shadow_, its state after
 * the last recorded step. A single edit reaches pushFromShadow() through itemChanged; a compound
 * change goes through record(), which raises applying_ so that its cell signals are not recorded
 * one by one. Undo and redo run through apply(), which raises the same flag, writes one side of
 * the stored change and renews shadow_.
 */
#include "ui/grid/GridHistory.h"

#include "ui/Texts.h"

#include <QAbstractItemDelegate>
#include <QTableWidget>
#include <QUndoCommand>
#include <algorithm>

namespace korvalen::ui {

namespace {

// The undo limit: a long session keeps its last few hundred steps.
constexpr int undoLimit = 500;

class GridCommand final : public QUndoCommand {
public:
    GridCommand(GridHistory& history, const QString& label, GridHistory::Change change)
        : QUndoCommand(label), history_(history), change_(std::move(change)) {}
    // The change is already on the grid when the command is pushed.
    void redo() override {
        // QUndoStack::push() calls redo() itself, so the first call only sets the flag and later
        // ones do the work.
        if (pushed_)
            history_.apply(change_, true);
        pushed_ = true;
    }
    void undo() override { history_.apply(change_, false); }

private:
    GridHistory& history_;
    GridHistory::Change change_;
    bool pushed_ = false;
};

} // namespace

GridHistory::GridHistory(QTableWidget& grid, QObject* parent) : QObject(parent), grid_(grid) {
    stack_.setUndoLimit(undoLimit);
    shadow_ = snapshot();
    connect(&grid_, &QTableWidget::itemChanged, this, &GridHistory::cellChanged);
}

GridHistory::Snapshot GridHistory::snapshot() const {
    Snapshot s;
    s.rows = grid_.rowCount();
    s.cols = grid_.columnCount();
    s.texts.resize(static_cast<std::size_t>(s.rows * s.cols));
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c)
            if (const QTableWidgetItem* item = grid_.item(r, c))
                s.texts[static_cast<std::size_t>(r * s.cols + c)] = item->text();
    return s;
}

void GridHistory::setText(QTableWidget& grid, int row, int col, const QString& text) {
    QTableWidgetItem* item = grid.item(row, col);
    if (!item) {
        // A missing item already reads as empty, so none is made for an empty text.
        if (text.isEmpty())
            return;
        item = new QTableWidgetItem;
        grid.setItem(row, col, item);
    }
    item->setText(text);
}

void GridHistory::commitEditor() {
    QModelIndex current = grid_.currentIndex();
    if (QWidget* editor = current.isValid() ? grid_.indexWidget(current) : nullptr)
        grid_.itemDelegateForIndex(current)->setModelData(editor, grid_.model(), current);
}

void GridHistory::refreshEditor() {
    // An open editor shows its cell's new text, or it would hand the old one back.
    QModelIndex current = grid_.currentIndex();
    if (QWidget* editor = current.isValid() ? grid_.indexWidget(current) : nullptr)
        grid_.itemDelegateForIndex(current)->setEditorData(editor, current);
}

void GridHistory::pushFromShadow(const QString& label) {
    const Snapshot now = snapshot();
    Change change{shadow_.rows, shadow_.cols, now.rows, now.cols, {}};
    // Going over the larger of both sizes also catches texts lost by shrinking: from 3 rows to 2,
    // a text in row 2 is stored as before, with an empty after, because Snapshot::text() answers
    // with an empty string outside its size.
    const int rows = std::max(shadow_.rows, now.rows);
    const int cols = std::max(shadow_.cols, now.cols);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            QString before = shadow_.text(r, c);
            QString after = now.text(r, c);
            if (before != after)
                change.cells.push_back({r, c, std::move(before), std::move(after)});
        }
    shadow_ = now;
    if (change.empty())
        return;
    stack_.push(new GridCommand(*this, label, std::move(change)));
    emit changed();
}

void GridHistory::cellChanged(QTableWidgetItem*) {
    if (!applying_)
        pushFromShadow(QString::fromUtf8(texts::didEditCell));
}

void GridHistory::record(const QString& label, const std::function<void()>& change) {
    // A change made inside another is part of it.
    if (applying_) {
        change();
        return;
    }
    // This has to run while applying_ is still false: text being typed then becomes an edit of its
    // own, ahead of this command.
    commitEditor();
    applying_ = true;
    try {
        change();
    } catch (...) {
        applying_ = false;
        refreshEditor();
        pushFromShadow(label); // whatever the change did before it failed is undoable
        throw;
    }
    applying_ = false;
    refreshEditor();
    pushFromShadow(label);
}

void GridHistory::apply(const Change& change, bool forward) {
    applying_ = true;
    const int rows = forward ? change.rowsAfter : change.rowsBefore;
    const int cols = forward ? change.colsAfter : change.colsBefore;
    // Undoing a shrink must bring the rows back before their texts can be set. In the other
    // direction, cells beyond the new size are skipped below.
    grid_.setRowCount(rows);
    grid_.setColumnCount(cols);
    for (const CellChange& cell : change.cells)
        if (cell.row < rows && cell.col < cols)
            setText(grid_, cell.row, cell.col, forward ? cell.after : cell.before);
    applying_ = false;
    refreshEditor();
    // With the old shadow_, the next edit would be compared with the state before this undo or
    // redo and would record its changes as well.
    shadow_ = snapshot();
    emit changed();
}

} // namespace korvalen::ui
