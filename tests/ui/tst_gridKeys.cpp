// The grid's keys, pressed on the real widgets: Tab and Shift+Tab from cell to cell,
// Ctrl+Tab between the grid, the pane and the docks, the arrows between cells, Enter
// down to the next row.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QAction>
#include <QDockWidget>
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
    // Tab and Shift+Tab walk the cells row by row; at the grid's first and last cells
    // they stay. The typed text is committed on the way.
    void tabMovesToTheNextCell_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toCol");
        QTest::newRow("Tab within a row") << 2 << 3 << true << 2 << 4;
        QTest::newRow("Tab at a row's end") << 2 << 9 << true << 3 << 0;
        QTest::newRow("Tab at the last cell") << 9 << 9 << true << 9 << 9;
        QTest::newRow("Shift+Tab within a row") << 2 << 3 << false << 2 << 2;
        QTest::newRow("Shift+Tab at a row's start") << 2 << 0 << false << 1 << 9;
        QTest::newRow("Shift+Tab at the first cell") << 0 << 0 << false << 0 << 0;
    }
    void tabMovesToTheNextCell() {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, forward);
        QFETCH(int, toRow);
        QFETCH(int, toCol);
        QVERIFY(openAndType(row, col, "7"));
        if (forward)
            press(Qt::Key_Tab);
        else
            press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(cell(row, col), QStringLiteral("7"));
        QVERIFY(at(toRow, toCol));
        QVERIFY(editor());
        QCOMPARE(QApplication::focusWidget(), editor());
        QCOMPARE(window->form2.resultLines(), QStringList{QString()}); // nothing in the pane
    }

    // What the spreadsheet user types: 1/2 Tab 0,25 Tab 1 fills three cells of a row.
    void typingWithTabsFillsARow() {
        QVERIFY(openAndType(0, 0, "1/2"));
        press(Qt::Key_Tab);
        typeText(QApplication::focusWidget(), "0,25");
        press(Qt::Key_Tab);
        typeText(QApplication::focusWidget(), "1");
        press(Qt::Key_Return);
        QCOMPARE(cell(0, 0), QStringLiteral("1/2"));
        QCOMPARE(cell(0, 1), QStringLiteral("0,25"));
        QCOMPARE(cell(0, 2), QStringLiteral("1"));
        QCOMPARE(window->pane()->toPlainText(), QStringLiteral("\n"));
    }

    // Ctrl+Tab and Ctrl+Shift+Tab go round the grid, the pane and the docks that show.
    void ctrlTabMovesBetweenAreas() {
        part<QAction>(window->form2, "stepwise")->trigger();
        auto* steps = part<QDockWidget>(window->form2, "StepView");
        QVERIFY(QTest::qWaitFor([steps] { return steps->isVisible(); }, waitLimitMs));
        QVERIFY(openAndType(2, 3, "7"));
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), window->pane());
        QCOMPARE(cell(2, 3), QStringLiteral("7")); // committed on the way out
        press(Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(steps->isAncestorOf(QApplication::focusWidget()));
        // Round to the grid, the same cell open for typing.
        press(Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(editor());
        QCOMPARE(QApplication::focusWidget(), editor());
        QVERIFY(at(2, 3));
        QCOMPARE(editor()->text(), QStringLiteral("7"));
        // Backwards: the dock, then the pane.
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(steps->isAncestorOf(QApplication::focusWidget()));
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window->pane());
        // Plain Tab in the pane goes on along the window's tab order, typing nothing.
        press(Qt::Key_Tab);
        QCOMPARE(window->pane()->toPlainText(), QStringLiteral("\n"));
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
