/*
 * Builds a label that rewrites itself whenever the grid's current cell changes, giving row and
 * column counted from 1.
 */
#include "ui/grid/CellPosition.h"

#include "ui/Texts.h"

#include <QLabel>
#include <QTableWidget>

namespace korvalen::ui {

QLabel* cellPosition(QTableWidget& grid, QWidget* parent) {
    auto* field = new QLabel(parent);
    field->setObjectName("cellPosition");
    auto show = [field, &grid] {
        field->setText(grid.currentRow() < 0 ? QString()
                                             : QString::fromUtf8(texts::cellPosition)
                                                   .arg(grid.currentRow() + 1)
                                                   .arg(grid.currentColumn() + 1));
    };
    // The label is the connection's context object, so deleting it ends the updates. The signal
    // reports changes only, hence the direct call for the starting cell.
    QObject::connect(&grid, &QTableWidget::currentCellChanged, field, show);
    show();
    return field;
}

} // namespace korvalen::ui
