#include "ui/grid/RefusedMark.h"

#include <QBrush>
#include <QColor>
#include <QModelIndex>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QStyleOptionViewItem>
#include <QTableWidgetItem>

#include <algorithm>

namespace korvalen::ui {

namespace {

// Which cells are marked: the tint and the tooltip alone could come from elsewhere.
constexpr int refusedRole = Qt::UserRole + 7;

// A pale red that leaves the text readable in light and dark themes alike.
const QColor refusedTint(255, 205, 205);
// The frame's dark red stands out from the tint (a contrast ratio of about 6) and from a
// white or dark base.
const QColor frameColour(150, 0, 0);

} // namespace

void markRefused(QTableWidgetItem& item, const std::optional<QString>& why) {
    if (!why && !item.data(refusedRole).toBool())
        return;
    item.setData(Qt::BackgroundRole, why ? QVariant(QBrush(refusedTint)) : QVariant());
    item.setData(Qt::ToolTipRole, why ? QVariant(*why) : QVariant());
    item.setData(Qt::AccessibleDescriptionRole, why ? QVariant(*why) : QVariant());
    item.setData(refusedRole, why ? QVariant(true) : QVariant());
}

bool isMarkedRefused(const QModelIndex& index) {
    return index.data(refusedRole).toBool();
}

void paintRefusedMark(QPainter& painter, const QStyleOptionViewItem& option) {
    painter.save();
    const QRect cell = option.rect.adjusted(1, 1, -1, -1);
    QPen pen(frameColour, 2, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    // A notch in the top left corner, as spreadsheets mark a cell with an error.
    const int side = std::max(4, std::min(cell.width(), cell.height()) / 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(frameColour);
    painter.drawPolygon(QPolygon(
        {cell.topLeft(), cell.topLeft() + QPoint(side, 0), cell.topLeft() + QPoint(0, side)}));
    painter.restore();
}

} // namespace korvalen::ui
