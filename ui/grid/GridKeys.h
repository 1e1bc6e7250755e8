// The keys of the input grid, as a spreadsheet user expects them: Tab and Shift+Tab go to
// the next or previous cell, row by row (Ctrl+Tab leaves the grid, see FocusAreas), Up and Down go
// to the row above or below, Left and Right move the caret in the cell's text and, from
// its start or its end, on to the neighbouring cell, and Enter commits the cell and goes
// to the one below. The editor is open again whenever the grid gets the focus back. As the
// grid's delegate it also draws the mark of a refused cell over the cell.
#pragma once

#include <QStyledItemDelegate>

class QTableWidget;

namespace korvalen::ui {

class GridKeys final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Becomes the grid's delegate (and is owned by it) and watches the grid itself.
    static void install(QTableWidget& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GridKeys(QTableWidget& grid);
    bool editorKey(QWidget& editor, QKeyEvent& key);
    bool gridKey(QKeyEvent& key);
    // Hands the editor's text to the cell, then makes (row, col) current when it lies in
    // the grid; the grid opens that cell's editor. Stays put at an edge.
    void commitAndMove(QWidget* editor, int row, int col);
    // Hands the text over and goes to the next or previous cell in reading order.
    void commitAndStep(QWidget* editor, bool forward);

    QTableWidget& grid_;
};

} // namespace korvalen::ui
