// Where am I: the status bar's field that names the grid's current cell,
// "строка 3, столбец 2".
#pragma once

class QLabel;
class QTableWidget;
class QWidget;

namespace korvalen::ui {

// A label that follows the grid's current cell; empty while there is none.
QLabel* cellPosition(QTableWidget& grid, QWidget* parent);

} // namespace korvalen::ui
