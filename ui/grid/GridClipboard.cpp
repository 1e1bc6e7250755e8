/*
 * Moves text between the system clipboard and the grid's cells, and decides whether an edit key
 * belongs to the open cell editor or to the grid. The event filter sees the key first and, where
 * editorTakes() says no, withholds it from the editor so that a window shortcut can act. cut(),
 * copy(), paste() and deleteRange() put the same question to editorTakes() again, so both stages
 * agree. Changes to cell texts run inside GridHistory::record(), which makes each of them one undo
 * step.
 */
#include "ui/grid/GridClipboard.h"

#include "command/matrix_text.h"
#include "ui/Texts.h"
#include "ui/grid/GridHistory.h"
#include "ui/program/Prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

// Keys the filter routes; 0 for the rest.
enum RoutedKey { none = 0, cutKey, copyKey, pasteKey, deleteKey, undoKey, redoKey };

// The keys of the "Правка" menu; the editor's other spellings of them (Shift+Insert, ...)
// stay the editor's.
int routedKey(const QKeyEvent& event) {
    const QKeyCombination key = event.keyCombination();
    // Keys on the number pad carry KeypadModifier; left in, it would make a plain Delete from
    // there compare unequal to NoModifier.
    const Qt::KeyboardModifiers mods = key.keyboardModifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_X:
        return ctrl ? cutKey : none;
    case Qt::Key_C:
        return ctrl ? copyKey : none;
    case Qt::Key_V:
        return ctrl ? pasteKey : none;
    case Qt::Key_Delete:
        return mods == Qt::NoModifier ? deleteKey : none;
    case Qt::Key_Z:
        return ctrl ? undoKey : mods == (Qt::ControlModifier | Qt::ShiftModifier) ? redoKey : none;
    case Qt::Key_Y:
        return ctrl ? redoKey : none;
    default:
        return none;
    }
}

} // namespace

GridClipboard::GridClipboard(QTableWidget& grid, GridHistory& history, Prompts& prompts,
                             int maxSize, QObject* parent)
    : QObject(parent), grid_(grid), history_(history), prompts_(prompts), maxSize_(maxSize) {
    // Cell editors are children of the viewport; each one is watched from its birth.
    grid_.viewport()->installEventFilter(this);
}

bool GridClipboard::isBlock(const QString& text) {
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char(';')) ||
           text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

std::optional<QString> GridClipboard::htmlTable(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    // Only frames directly under the root are visited, so a table nested in another one is not
    // found on its own. Frames that are not tables are passed over.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        GridTexts grid(rasm{table->rows(), table->columns()});
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                // cellAt() returns the same cell for every position a merged cell spans: one
                // covering columns 0 and 1 reports column 0 at c = 1 as well, so that second
                // position is skipped.
                QTextTableCell cell = table->cellAt(r, c);
                // A merged cell's text belongs to its first row and column only.
                if (cell.row() != r || cell.column() != c)
                    continue;
                QTextCursor cursor = cell.firstCursorPosition();
                // The cursor has to be stretched to the cell's last position, since selectedText()
                // is empty without a selection.
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                // HTML's blanks and line breaks are layout, not part of the number.
                grid.text(r, c) = cursor.selectedText().simplified().toStdString();
            }
        return QString::fromStdString(formatMatrixText(grid, '\t', "\n"));
    }
    return std::nullopt;
}

std::optional<QString> GridClipboard::blockText(const QMimeData& data) {
    // editorTakes() tests the formats in this same order. If the two differed, the editor could
    // keep a paste that the grid would read as a block.
    if (data.hasText())
        return data.text();
    if (data.hasHtml())
        return htmlTable(data.html());
    return std::nullopt;
}

QTableWidgetSelectionRange GridClipboard::range() const {
    // Of several separate selections only the first counts. Without a selection the current cell
    // stands in as a range of one, and a current index of -1 becomes 0, so callers never get a
    // negative corner.
    const QList<QTableWidgetSelectionRange> ranges = grid_.selectedRanges();
    if (!ranges.isEmpty())
        return ranges.first();
    const int r = std::max(0, grid_.currentRow());
    const int c = std::max(0, grid_.currentColumn());
    return QTableWidgetSelectionRange(r, c, r, c);
}

bool GridClipboard::severalCells() const {
    const QTableWidgetSelectionRange r = range();
    return r.rowCount() * r.columnCount() > 1;
}

QLineEdit* GridClipboard::focusedEditor() const {
    // A line edit elsewhere in the window can have the focus too; only one inside the viewport
    // counts as a cell editor.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor && grid_.viewport()->isAncestorOf(editor) ? editor : nullptr;
}

// Whether the open cell editor handles the key itself. It keeps whatever concerns its
// own text; the rest goes to the grid's actions.
bool GridClipboard::editorTakes(const QLineEdit& editor, int key) const {
    switch (key) {
    case pasteKey: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data)
            return true;
        // For example, 12 stays with the editor, while 1;2 goes to the grid as a block.
        if (data->hasText())
            return !isBlock(data->text());
        // HTML without a table cannot become a block, so the editor keeps the key.
        return !(data->hasHtml() && htmlTable(data->html()));
    }
    case copyKey:
    case cutKey:
        // With no characters selected in the editor, or with several cells selected, the key is
        // about cells rather than characters.
        return editor.hasSelectedText() && !severalCells();
    case deleteKey:
        return !severalCells();
    case undoKey:
        // Once the typing in the editor is used up, the key is let through, and the window's
        // shortcut gets it instead.
        return editor.isUndoAvailable();
    case redoKey:
        return editor.isRedoAvailable();
    default:
        return true;
    }
}

bool GridClipboard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_.viewport()) {
        // ChildAdded can arrive while the child is still being constructed, too early to tell its
        // class reliably. So any widget is watched here, and the cast to QLineEdit waits until a
        // key comes.
        if (event->type() == QEvent::ChildAdded)
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
        return false;
    }
    // ShortcutOverride precedes the key press: a widget that accepts it gets the key itself, and
    // if nobody does, a matching shortcut fires. Other events pass through untouched.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* editor = qobject_cast<QLineEdit*>(watched);
    const int key = routedKey(*static_cast<QKeyEvent*>(event));
    if (!editor || key == none || editorTakes(*editor, key))
        return false;
    // Not accepted: the window's shortcut for the key runs instead of the editor.
    event->ignore();
    // Returning true keeps the event from the editor, which would otherwise accept it and claim
    // the key.
    return true;
}

void GridClipboard::copy() {
    // The target is chosen in order: the open editor if the copy concerns its own text, then a
    // focused widget outside the grid, then the grid's range.
    if (QLineEdit* editor = focusedEditor(); editor && editorTakes(*editor, copyKey)) {
        editor->copy();
        return;
    }
    if (QWidget* focus = QApplication::focusWidget();
        focus && !grid_.isAncestorOf(focus) && focus != &grid_) {
        // Called by name because the focused widget may be of any class; for one without such a
        // slot the call merely returns false.
        QMetaObject::invokeMethod(focus, "copy");
        return;
    }
    // Text still being typed is not in the item yet. Without this step the cell's older text would
    // be copied.
    history_.commitEditor();
    const QTableWidgetSelectionRange r = range();
    GridTexts block(rasm{r.rowCount(), r.columnCount()});
    for (int row = 0; row < r.rowCount(); ++row)
        for (int col = 0; col < r.columnCount(); ++col)
            if (const QTableWidgetItem* item = grid_.item(r.topRow() + row, r.leftColumn() + col))
                block.text(row, col) = item->text().toStdString();
    // One cell is its text, as the editor would copy it; a range is a spreadsheet's block.
    QString text = block.texts.size() == 1
                       ? QString::fromStdString(block.texts[0])
                       : QString::fromStdString(formatMatrixText(block, '\t', "\n"));
    QGuiApplication::clipboard()->setText(text);
}

void GridClipboard::clearRange(const QString& label) {
    const QTableWidgetSelectionRange r = range();
    // Setting an empty text makes no item where there is none, so clearing a large range does not
    // fill the grid with blank items.
    history_.record(label, [&] {
        for (int row = r.topRow(); row <= r.bottomRow(); ++row)
            for (int col = r.leftColumn(); col <= r.rightColumn(); ++col)
                GridHistory::setText(grid_, row, col, QString());
    });
}

void GridClipboard::cut() {
    if (QLineEdit* editor = focusedEditor(); editor && editorTakes(*editor, cutKey)) {
        editor->cut();
        return;
    }
    if (QWidget* focus = QApplication::focusWidget();
        focus && !grid_.isAncestorOf(focus) && focus != &grid_) {
        QMetaObject::invokeMethod(focus, "cut");
        return;
    }
    // The copy must come first, as clearing removes the very texts it reads.
    copy();
    clearRange(tr8(texts::didCut));
}

void GridClipboard::deleteRange() {
    if (QLineEdit* editor = focusedEditor(); editor && editorTakes(*editor, deleteKey)) {
        // Removes the editor's selected characters, or the one to the right of the caret.
        editor->del();
        return;
    }
    clearRange(tr8(texts::didDelete));
}

void GridClipboard::paste() {
    if (QLineEdit* editor = focusedEditor(); editor && editorTakes(*editor, pasteKey)) {
        editor->paste();
        return;
    }
    if (QWidget* focus = QApplication::focusWidget();
        focus && !grid_.isAncestorOf(focus) && focus != &grid_) {
        QMetaObject::invokeMethod(focus, "paste");
        return;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    if (std::optional<QString> text = blockText(*data))
        pasteText(*text);
}

void GridClipboard::pasteText(const QString& text) {
    // With no current cell the block starts at the top left corner.
    const int top = std::max(0, grid_.currentRow());
    const int left = std::max(0, grid_.currentColumn());
    const auto limits = MatrixTextLimits{std::size_t(maxSize_), std::size_t(maxSize_)};
    auto parsed = parseMatrixText(text.toStdString(), limits);
    // This kind is handled apart from the others because its message takes the block's size and
    // position, not a line number.
    if (const auto* error = std::get_if<MatrixTextError>(&parsed);
        error && error->kind == MatrixTextError::Kind::tooLarge) {
        prompts_.showMessage(grid_.window(), QString(),
                             tr8(texts::pasteTooLarge)
                                 .arg(qulonglong(error->rows))
                                 .arg(qulonglong(error->cols))
                                 .arg(top + 1)
                                 .arg(left + 1)
                                 .arg(maxSize_),
                             Prompts::Icon::None);
        return;
    }
    if (const auto* error = std::get_if<MatrixTextError>(&parsed)) {
        const char* why = error->kind == MatrixTextError::Kind::unclosedQuote
                              ? texts::textUnclosedQuote
                              : texts::textAfterQuote;
        prompts_.showMessage(grid_.window(), QString(),
                             tr8(texts::pasteRefused).arg(tr8(why).arg(error->line)),
                             Prompts::Icon::None);
        return;
    }
    // Both error branches have returned by now, so the variant holds the texts and std::get cannot
    // throw.
    const GridTexts& block = std::get<GridTexts>(parsed);
    // An empty matrix leaves the grid, its selection and the history as they are.
    if (block.size.row == 0)
        return;
    // The parser's limits ignore where the block lands. With maxSize_ 10 and top 8, a block of 3
    // rows would need 11 and is refused, while 2 rows just fit. The check comes before record(),
    // so a refusal leaves no trace.
    if (top + block.size.row > maxSize_ || left + block.size.col > maxSize_) {
        prompts_.showMessage(grid_.window(), QString(),
                             tr8(texts::pasteTooLarge)
                                 .arg(block.size.row)
                                 .arg(block.size.col)
                                 .arg(top + 1)
                                 .arg(left + 1)
                                 .arg(maxSize_),
                             Prompts::Icon::None);
        return;
    }
    history_.record(tr8(texts::didPaste), [&] {
        // Resizing inside the same record() as the texts lets one undo take back both. std::max
        // keeps the grid from shrinking: 2 rows pasted at the top of a 5-row grid leave 5 rows.
        grid_.setRowCount(std::max(grid_.rowCount(), top + block.size.row));
        grid_.setColumnCount(std::max(grid_.columnCount(), left + block.size.col));
        for (int r = 0; r < block.size.row; ++r)
            for (int c = 0; c < block.size.col; ++c)
                GridHistory::setText(grid_, top + r, left + c,
                                     QString::fromStdString(block.text(r, c)));
    });
    // The pasted block stays selected, as in a spreadsheet.
    grid_.clearSelection();
    // The range includes its last row and column, hence the - 1: 2 rows pasted at top 3 select
    // rows 3 to 4.
    grid_.setRangeSelected(
        QTableWidgetSelectionRange(top, left, top + block.size.row - 1, left + block.size.col - 1),
        true);
}

} // namespace korvalen::ui
