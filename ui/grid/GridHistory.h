// Undo for the grid: every committed cell edit, paste, cut, delete, clear and change of
// size is one command on a QUndoStack. Commands hold the cells they changed, before and
// after, and both sizes, so undoing a shrink brings the hidden texts back.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

namespace korvalen::ui {

class GridHistory : public QObject {
    Q_OBJECT

public:
    // The grid's texts and size at one moment.
    struct Snapshot {
        int rows = 0;
        int cols = 0;
        std::vector<QString> texts; // row by row
        QString text(int r, int c) const {
            return r < rows && c < cols ? texts[static_cast<std::size_t>(r * cols + c)] : QString();
        }
    };
    struct CellChange {
        int row;
        int col;
        QString before;
        QString after;
    };
    struct Change {
        int rowsBefore, colsBefore, rowsAfter, colsAfter;
        std::vector<CellChange> cells;
        bool empty() const {
            return cells.empty() && rowsBefore == rowsAfter && colsBefore == colsAfter;
        }
    };

    GridHistory(QTableWidget& grid, QObject* parent);

    QUndoStack& stack() { return stack_; }

    // Hands the text in the open cell editor to its cell; a changed text is recorded as
    // an edit. The editor stays open.
    void commitEditor();

    // Runs the change on the grid and records what it did as one command; nothing is
    // recorded when nothing changed. Inside another change it is part of that one.
    void record(const QString& label, const std::function<void()>& change);

    // Sets one cell's text, making the item when needed; for the changes passed to
    // record().
    static void setText(QTableWidget& grid, int row, int col, const QString& text);
    void setText(int row, int col, const QString& text) { setText(grid_, row, col, text); }

    // Applies one side of a change: the size, then the texts.
    void apply(const Change& change, bool forward);

    Snapshot snapshot() const;

signals:
    // After any recorded change, undo or redo: the texts or the size may differ.
    void changed();

private:
    void cellChanged(QTableWidgetItem* item);
    void pushFromShadow(const QString& label);
    void refreshEditor();

    QTableWidget& grid_;
    QUndoStack stack_;
    Snapshot shadow_; // the grid as the last command left it
    bool applying_ = false;
};

} // namespace korvalen::ui
