/*
 * Fits a grid column to its entries: a changed item makes textChanged measure that item's whole
 * column again, so the column also shrinks once its widest entry is gone.
 */
#include "ui/GridColumns.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <algorithm>

namespace korvalen::ui {

GridColumns::GridColumns(QTableWidget& grid) : QObject(&grid), grid_(grid) {
    connect(&grid_, &QTableWidget::itemChanged, this, &GridColumns::textChanged);
}

void GridColumns::install(QTableWidget& grid) {
    new GridColumns(grid);
}

int GridColumns::widthFor(const QTableWidget& grid, int col) {
    int width = grid.horizontalHeader()->defaultSectionSize();
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.font = grid.font();
    // Every row, also those scrolled out of sight; the grid line takes one pixel.
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QTableWidgetItem* item = grid.item(row, col);
        if (!item || item->text().isEmpty())
            continue;
        const QModelIndex index = grid.model()->index(row, col);
        // The delegate that draws the cell measures it, so its margins count; a hint of 70 pixels
        // with grid lines shown needs 71.
        const int needed = grid.itemDelegateForIndex(index)->sizeHint(option, index).width() +
                           (grid.showGrid() ? 1 : 0);
        width = std::max(width, needed);
    }
    return width;
}

void GridColumns::textChanged(QTableWidgetItem* item) {
    const int col = item->column();
    const int width = widthFor(grid_, col);
    // An unchanged width is left alone, which spares the header a resize when an edit does not
    // affect the column.
    if (grid_.columnWidth(col) != width)
        grid_.setColumnWidth(col, width);
}

} // namespace korvalen::ui
