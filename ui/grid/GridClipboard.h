// The grid and the clipboard: a block pasted from a spreadsheet or an editor fills the
// cells from the current one to the right and down, growing the grid; a range copies
// as tab-separated lines. The open cell editor keeps the keys that concern its own text
// only (a paste without tab, ";" or line end; a copy of its selection; undo of typing).
#pragma once

#include "command/reduction.h"

#include <QObject>
#include <QString>
#include <optional>

class QAction;
class QLineEdit;
class QMimeData;
class QTableWidget;
class QTableWidgetSelectionRange;
class QWidget;

namespace korvalen::ui {

class GridHistory;
class Prompts;

class GridClipboard : public QObject {
    Q_OBJECT

public:
    // maxSize bounds the rows and columns a paste may grow the grid to.
    GridClipboard(QTableWidget& grid, GridHistory& history, Prompts& prompts, int maxSize,
                  QObject* parent);

    // The grid's block in clipboard data: its plain text, or where a spreadsheet offers
    // only HTML, the first table in it. Nothing when the data holds neither.
    static std::optional<QString> blockText(const QMimeData& data);
    // The first table of an HTML text as tab-separated lines, or nothing.
    static std::optional<QString> htmlTable(const QString& html);
    // Whether a text is meant for the grid rather than for one cell's editor.
    static bool isBlock(const QString& text);

    // Pastes the text as a block at the current cell, as one undoable command. A text
    // that is not a matrix, or a block beyond the bound, is refused with a message and
    // changes nothing.
    void pasteText(const QString& text);

public slots:
    void cut();
    void copy();
    void paste();
    void deleteRange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidgetSelectionRange range() const;
    bool severalCells() const;
    QLineEdit* focusedEditor() const;
    bool editorTakes(const QLineEdit& editor, int key) const;
    void clearRange(const QString& label);

    QTableWidget& grid_;
    GridHistory& history_;
    Prompts& prompts_;
    int maxSize_;
};

} // namespace korvalen::ui
