// The grid's columns as wide as their widest entry, so that "-123/457" is seen whole
// once the user leaves the cell; never narrower than the grid's default column width.
#pragma once

#include <QObject>
#include <QSet>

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
    // The width one cell's text needs as the grid draws it.
    static int neededFor(const QTableWidget& grid, int row, int col);
    void textChanged(QTableWidgetItem* item);
    void narrowPending();

    QTableWidget& grid_;
    // Columns that may now be too wide. Widening is at once; narrowing waits for the
    // event loop, so that a paste of many cells measures each column once, not per cell.
    QSet<int> pending_;
};

} // namespace korvalen::ui
