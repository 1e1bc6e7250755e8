// The grid's columns as wide as their widest entry, so that "-123/457" is seen whole
// once the user leaves the cell; never narrower than the grid's default column width.
#pragma once

#include <QObject>

class QTableWidget;
class QTableWidgetItem;

namespace korvalen::ui {

class GridColumns final : public QObject {
    Q_OBJECT

public:
    // Watches the grid's committed texts (typed, pasted, cleared, undone) from now on;
    // owned by the grid.
    static void install(QTableWidget& grid);

    // The width column col needs: its widest entry as the grid draws it, at least the
    // default width.
    static int widthFor(const QTableWidget& grid, int col);

private:
    explicit GridColumns(QTableWidget& grid);
    void textChanged(QTableWidgetItem* item);

    QTableWidget& grid_;
};

} // namespace korvalen::ui
