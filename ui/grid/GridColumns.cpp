/*
 * Keeps column widths in step with the cell texts. An itemChanged signal widens the column at once
 * if the text needs more room; otherwise a column wider than the default goes into pending_, and
 * narrowPending() measures it afresh when the event loop runs again.
 */
#include "ui/grid/GridColumns.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace korvalen::ui {

GridColumns::GridColumns(QTableWidget& grid) : QObject(&grid), grid_(grid) {
    connect(&grid_, &QTableWidget::itemChanged, this, &GridColumns::textChanged);
}

void GridColumns::install(QTableWidget& grid) {
    new GridColumns(grid);
}

int GridColumns::neededFor(const QTableWidget& grid, int row, int col) {
    const QTableWidgetItem* item = grid.item(row, col);
    // Empty cells ask for no room, so a column of them falls back to the default width in
    // widthFor().
    if (!item || item->text().isEmpty())
        return 0;
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.font = grid.font();
    const QModelIndex index = grid.model()->index(row, col);
    // The grid line takes one pixel.
    return grid.itemDelegateForIndex(index)->sizeHint(option, index).width() +
           (grid.showGrid() ? 1 : 0);
}

int GridColumns::widthFor(const QTableWidget& grid, int col) {
    int width = grid.horizontalHeader()->defaultSectionSize();
    // Every row, also those scrolled out of sight.
    for (int row = 0; row < grid.rowCount(); ++row)
        width = std::max(width, neededFor(grid, row, col));
    return width;
}

void GridColumns::textChanged(QTableWidgetItem* item) {
    const int col = item->column();
    const int needed = neededFor(grid_, item->row(), col);
    if (needed > grid_.columnWidth(col)) {
        grid_.setColumnWidth(col, needed);
    } else if (grid_.columnWidth(col) > grid_.horizontalHeader()->defaultSectionSize()) {
        // Only the first column entered starts the timer, so a burst of changes ends in a single
        // pass.
        if (pending_.isEmpty())
            QTimer::singleShot(0, this, &GridColumns::narrowPending);
        pending_.insert(col);
    }
}

void GridColumns::narrowPending() {
    // The set is emptied before the work, so that a later change starts a new timer. Columns
    // removed in the meantime are skipped.
    const QSet<int> columns = std::exchange(pending_, {});
    for (int col : columns)
        if (col < grid_.columnCount())
            grid_.setColumnWidth(col, widthFor(grid_, col));
}

} // namespace korvalen::ui
