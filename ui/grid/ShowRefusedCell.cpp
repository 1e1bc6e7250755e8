#include "ui/grid/ShowRefusedCell.h"

#include "ui/grid/RefusedMark.h"

#include <QString>
#include <QTableWidget>

namespace korvalen::ui {

void showRefusedCell(QTableWidget& grid, const Refusal& refusal) {
    if (refusal.row < 0 || refusal.row >= grid.rowCount() || refusal.col < 0 ||
        refusal.col >= grid.columnCount())
        return;
    // The check as the user types has marked it already, with the slip named; a cell that
    // escaped it (its text set while the check was off) gets the run's own words.
    if (QTableWidgetItem* item = grid.item(refusal.row, refusal.col);
        item && !isMarkedRefused(grid.model()->index(refusal.row, refusal.col)))
        markRefused(*item, QString::fromStdString(refusal.message));
    grid.setFocus();
    grid.setCurrentCell(refusal.row, refusal.col, QItemSelectionModel::ClearAndSelect);
    // Widths that changed just now (a widened column) reach the scroll bars first.
    grid.doItemsLayout();
    grid.scrollTo(grid.model()->index(refusal.row, refusal.col), QAbstractItemView::EnsureVisible);
}

} // namespace korvalen::ui
