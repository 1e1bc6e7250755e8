// How a cell that the reduction would refuse looks, told by more than its colour: a pale
// red tint, a dashed frame and a corner notch drawn over the cell (seen without telling
// red from other colours, and in print), and the reason as the cell's tooltip and as its
// accessible description, which a screen reader reads with the cell's text.
#pragma once

#include <QString>
#include <optional>

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QTableWidgetItem;

namespace korvalen::ui {

// Marks the cell refused for `why`, or takes the mark away (nothing). An unmarked cell
// that stays unmarked is left untouched: every change of an item is a signal.
void markRefused(QTableWidgetItem& item, const std::optional<QString>& why);

// Whether the cell carries the mark.
bool isMarkedRefused(const QModelIndex& index);

// Draws the frame and the notch of a refused cell inside the option's rectangle, after
// the cell itself has been painted.
void paintRefusedMark(QPainter& painter, const QStyleOptionViewItem& option);

} // namespace korvalen::ui
