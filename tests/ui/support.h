// What the GUI tests share: a recorder in place of the message boxes and dialogs, and
// a few ways of driving the real widgets the way a user does.
#pragma once

#include "ui/Form.h"
#include "ui/prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace korvalen::ui::testing {

// How long a test waits for a window or a condition before it fails: generous, since
// the tests run in parallel on a loaded machine; a passing test never waits that long.
inline constexpr int waitLimitMs = 60000;

class RecordingPrompts final : public Prompts {
public:
    struct Box {
        QString title;
        QString text;
        Icon icon;
    };

    std::vector<Box> boxes;
    int dialogsRun = 0;
    // Plays the user's part in a dialog; without one, the dialog is cancelled.
    std::function<bool(QDialog&)> onDialog;

    void showMessage(QWidget*, const QString& title, const QString& text, Icon icon) override {
        boxes.push_back({title, text, icon});
    }
    bool runDialog(QDialog& dialog) override {
        ++dialogsRun;
        return onDialog ? onDialog(dialog) : false;
    }
};

// A safety net: should anything open a modal window of its own (not through the
// recorder), it is closed within a moment and counted, so the test fails instead of
// waiting for a click.
class ModalWatchdog {
public:
    ModalWatchdog() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++closed;
                modal->close();
            }
        });
        timer_.start(100);
    }
    int closed = 0;

private:
    QTimer timer_;
};

// The open editor of the grid's current cell, if any.
inline QWidget* cellEditor(QTableWidget* grid) {
    QModelIndex index = grid->currentIndex();
    return index.isValid() ? grid->indexWidget(index) : nullptr;
}

// Types the text key by key; QTest's own keyClicks takes ASCII only.
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Moves to the cell, as the arrow keys or a click would, opens its editor if it is not
// open yet (F2), and types into it. With leaveOpen the editor stays open, the text not
// yet handed to the cell.
inline bool typeIntoCell(QTableWidget* grid, int row, int col, const QString& text,
                         bool leaveOpen = false) {
    if (!grid->isAncestorOf(QApplication::focusWidget()))
        grid->setFocus();
    grid->setCurrentCell(row, col);
    if (!cellEditor(grid))
        QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = cellEditor(grid);
    if (!editor || grid->currentRow() != row || grid->currentColumn() != col)
        return false;
    typeText(editor, text);
    if (!leaveOpen)
        QTest::keyClick(editor, Qt::Key_Tab); // on to the next cell: the text is committed
    return true;
}

inline QStringList lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// The whole report for the grid 1 2 / 3 4 (blanks counted out by hand).
inline QStringList wholeRunOf1234() {
    return lines({
        "******************************************************************",
        "1 ,       2      ",
        "3 ,       4      ",
        "",
        "---------",
        "",
        "1 ,       2      ",
        "0 ,       -2    ",
        "",
        "---------",
        "",
        "1 ,       2      ",
        "0 ,       1      ",
        "",
        "---------",
        "",
        "1 ,       0      ",
        "0 ,       1      ",
        "",
        "---------",
        "",
    });
}

} // namespace korvalen::ui::testing
