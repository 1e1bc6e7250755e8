#include "ui/grid/ShowRefusedCell.h"

#include <QTableWidget>

namespace korvalen::ui {

void showRefusedCell(QTableWidget& grid, const Refusal& refusal) {
    if (refusal.row < 0 || refusal.row >= grid.rowCount() || refusal.col < 0 ||
        refusal.col >= grid.columnCount())
        return;
    grid.setFocus();
    grid.setCurrentCell(refusal.row, refusal.col, QItemSelectionModel::ClearAndSelect);
    // Widths that changed just now (a widened column) reach the scroll bars first.
    grid.doItemsLayout();
    grid.scrollTo(grid.model()->index(refusal.row, refusal.col), QAbstractItemView::EnsureVisible);
}

} // namespace korvalen::ui
