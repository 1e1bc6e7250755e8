// The grid's keys, pressed on the real widgets: Tab and Shift+Tab between the grid and
// the pane, the arrows between cells, Enter down to the next row.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QLineEdit>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

class TestGridKeys : public WindowSuite {
    Q_OBJECT

private:
    QTableWidget* grid() const { return window->grid(); }
    QString cell(int r, int c) const {
        const QTableWidgetItem* item = grid()->item(r, c);
        return item ? item->text() : QString();
    }
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(cellEditor(grid())); }
    // The cell is current, its editor open and focused, holding the text typed.
    bool openAndType(int row, int col, const QString& text) {
        if (!typeIntoCell(grid(), row, col, text, true))
            return false;
        return editor() && QApplication::focusWidget() == editor();
    }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }
    bool at(int row, int col) const {
        return grid()->currentRow() == row && grid()->currentColumn() == col;
    }

private slots:
    void tabLeavesTheGridForThePane() {
        QVERIFY(openAndType(2, 3, "7"));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->pane());
        QCOMPARE(cell(2, 3), QStringLiteral("7")); // committed on the way out
        // Shift+Tab comes back to the same cell, open for typing.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(grid()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == grid());
        QVERIFY(at(2, 3));
        QVERIFY(editor());
        QCOMPARE(editor()->text(), QStringLiteral("7"));
        // Shift+Tab from the grid goes the other way round, to the pane as well.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window->pane());
        // Tab from the pane comes back to the grid.
        press(Qt::Key_Tab);
        QVERIFY(editor());
        QCOMPARE(QApplication::focusWidget(), editor());
        QVERIFY(at(2, 3));
    }

    void enterCommitsAndMovesDown_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterCommitsAndMovesDown() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(openAndType(4, 1, "-3/5"));
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(cell(4, 1), QStringLiteral("-3/5"));
        QVERIFY(at(5, 1));
        QVERIFY(editor());
        // In the last row it stays, the text committed and selected for retyping.
        QVERIFY(openAndType(9, 1, "8"));
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(cell(9, 1), QStringLiteral("8"));
        QVERIFY(at(9, 1));
        QVERIFY(editor());
        QVERIFY(editor()->hasSelectedText());
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(window->form2.resultLines(), QStringList{QString()}); // nothing reduced
    }

    void upAndDownMoveBetweenRows() {
        QVERIFY(openAndType(3, 2, "12"));
        press(Qt::Key_Down);
        QVERIFY(at(4, 2));
        QCOMPARE(cell(3, 2), QStringLiteral("12"));
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        QVERIFY(at(2, 2));
        QVERIFY(editor());
        // At the top it stays.
        QVERIFY(openAndType(0, 2, "5"));
        press(Qt::Key_Up);
        QVERIFY(at(0, 2));
        QCOMPARE(cell(0, 2), QStringLiteral("5"));
    }

    void leftAndRightMoveTheCaretThenToTheNeighbour() {
        QVERIFY(openAndType(1, 1, "123"));
        QCOMPARE(editor()->cursorPosition(), 3);
        // Inside the text the caret moves and the cell stays.
        press(Qt::Key_Left);
        QVERIFY(at(1, 1));
        QCOMPARE(editor()->cursorPosition(), 2);
        press(Qt::Key_Left);
        press(Qt::Key_Left);
        QVERIFY(at(1, 1));
        QCOMPARE(editor()->cursorPosition(), 0);
        // From its start, on to the cell to the left.
        press(Qt::Key_Left);
        QVERIFY(at(1, 0));
        QCOMPARE(cell(1, 1), QStringLiteral("123"));
        // An empty cell has its caret at both ends: Right goes straight back.
        QVERIFY(editor());
        QCOMPARE(editor()->text(), QString());
        press(Qt::Key_Right);
        QVERIFY(at(1, 1));
        // The text arrives selected; the first Right only ends the selection.
        QVERIFY(editor());
        QVERIFY(editor()->hasSelectedText());
        press(Qt::Key_Right);
        QVERIFY(at(1, 1));
        QCOMPARE(editor()->cursorPosition(), 3);
        press(Qt::Key_Right);
        QVERIFY(at(1, 2));
        // At the grid's edge the cell stays.
        QVERIFY(openAndType(1, 0, ""));
        press(Qt::Key_Left);
        QVERIFY(at(1, 0));
    }

    void ctrlEnterStillReduces() {
        QVERIFY(openAndType(0, 0, "2"));
        Window::pressCtrlEnter(editor());
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->form2.resultLines().size() > 1);
        QVERIFY(at(0, 0));
    }
};

QTEST_MAIN(TestGridKeys)
#include "tst_gridKeys.moc"
