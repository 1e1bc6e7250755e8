// Where am I, and what is wrong: row and column numbers in the grid's headers (Вид →
// Номера строк и столбцов), the current cell in the status bar, the tint and tooltip
// of a cell the reduction would refuse, and the grid kept at the current cell when
// its size changes.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Drives the real main window through its widgets and object names. The helpers below turn grid
// items, the label and the numbers action into plain values, so that the tests compare what a user
// would see.
class TestWhereAmI : public WindowSuite {
    Q_OBJECT

private:
    QTableWidget* grid() const { return window->grid(); }
    // Null when no action has this name; the first test checks that before it uses the action.
    QAction* numbers() const { return window->form2.findChild<QAction*>("rowColumnNumbers"); }
    QString position() const { return window->form2.findChild<QLabel*>("cellPosition")->text(); }
    // A tint is valid background data on the item. A cell that has no item yet counts as untinted,
    // so an untouched cell needs no special case.
    bool tinted(int r, int c) const {
        const QTableWidgetItem* item = grid()->item(r, c);
        return item && item->data(Qt::BackgroundRole).isValid();
    }
    // A missing item gives a null string, which compares equal to the empty reason of an accepted
    // input.
    QString tip(int r, int c) const {
        const QTableWidgetItem* item = grid()->item(r, c);
        return item ? item->toolTip() : QString();
    }

private slots:
    // The choice outlives the window through the settings, so the test builds further windows to
    // read it back. It ends with the numbers switched on again, which leaves the default state
    // stored.
    void numbersShownByDefaultAndHidden() {
        QVERIFY(numbers());
        QVERIFY(numbers()->isCheckable());
        QVERIFY(numbers()->isChecked());
        QVERIFY(!grid()->horizontalHeader()->isHidden());
        QVERIFY(!grid()->verticalHeader()->isHidden());
        // Numbered from 1, as the user counts.
        QCOMPARE(grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));
        // Header sections count from 0: section 9 carries the label 10.
        QCOMPARE(grid()->model()->headerData(9, Qt::Vertical).toString(), QStringLiteral("10"));
        // In "Вид", after the items there before.
        auto* view = window->form2.findChild<QMenu*>("viewMenu");
        QVERIFY(view);
        QVERIFY(view->actions().contains(numbers()));
        // The menu text holds an ampersand before the access key, so it is taken out before the
        // comparison.
        QCOMPARE(QString(numbers()->text()).remove('&'),
                 QString::fromUtf8("Номера строк и столбцов"));

        numbers()->trigger();
        QVERIFY(grid()->horizontalHeader()->isHidden());
        QVERIFY(grid()->verticalHeader()->isHidden());
        // Remembered: a new window starts without them.
        RecordingPrompts prompts;
        // The stored choice is read while the window is built, so this window must come after the
        // trigger above.
        TForm2 next(prompts, QStringLiteral(","));
        QVERIFY(part<QTableWidget>(next, "s")->horizontalHeader()->isHidden());
        // Triggered on the first window, which is still alive; the third window must then pick up
        // the new value.
        numbers()->trigger();
        QVERIFY(!grid()->verticalHeader()->isHidden());
        TForm2 third(prompts, QStringLiteral(","));
        QVERIFY(!part<QTableWidget>(third, "s")->horizontalHeader()->isHidden());
    }

    // Grid indexes start at 0 and the label counts from 1: cell (2, 1) reads as row 3, column 2,
    // and Down moves it to row 4 in the same column.
    void currentCellInTheStatusBar() {
        QCOMPARE(position(), QString::fromUtf8("строка 1, столбец 1"));
        QVERIFY(typeIntoCell(grid(), 2, 1, "5", true));
        QCOMPARE(position(), QString::fromUtf8("строка 3, столбец 2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(position(), QString::fromUtf8("строка 4, столбец 2"));
    }

    // Each row gives the typed text and the tooltip expected after leaving the cell. The
    // neighbours 46340 and 46341 pin the bound from both sides, and ten decimal places show that a
    // number can be refused for being too small as well.
    void refusedCellIsTintedOnLeavingIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason"); // empty: accepted
        const QString bad = QString::fromUtf8("Неверный ввод");
        const QString range = QString::fromUtf8("Слишком большое/маленькое число в матрице");
        QTest::newRow("letters") << "abc" << bad;
        QTest::newRow("empty denominator") << "1/" << bad;
        QTest::newRow("blanks only") << " " << bad;
        // The slip named after the message.
        QTest::newRow("point, not the comma")
            << "3.8" << bad + QString::fromUtf8(": десятичный разделитель — запятая");
        QTest::newRow("zero denominator")
            << "1/0" << bad + QString::fromUtf8(": знаменатель равен нулю");
        QTest::newRow("zero denominator written 0,0")
            << "2/0,0" << bad + QString::fromUtf8(": знаменатель равен нулю");
        QTest::newRow("above the bound") << "46341" << range;
        QTest::newRow("ten places") << "0,0000000001" << range;
        QTest::newRow("fraction") << "3,8/4,2"
                                  << "";
        QTest::newRow("at the bound") << "46340"
                                      << "";
        QTest::newRow("negative denominator") << "1/-2"
                                              << "";
    }
    // The check belongs to leaving the cell, so the test looks at the tint before and after the
    // Down key. It then replaces the text with a good number, which must clear both the tint and
    // the tooltip, whether or not there were any.
    void refusedCellIsTintedOnLeavingIt() {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QVERIFY(typeIntoCell(grid(), 1, 1, text, true));
        QVERIFY(!tinted(1, 1));                                     // not while it is being typed
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // leaves the cell
        // The reason alone decides both expectations: a text means tinted with that tooltip, an
        // empty one means no tint and no tooltip.
        QCOMPARE(tinted(1, 1), !reason.isEmpty());
        QCOMPARE(tip(1, 1), reason);
        // Corrected, the tint goes.
        QVERIFY(typeIntoCell(grid(), 1, 1, "", true));
        QWidget* editor = cellEditor(grid());
        QVERIFY(editor);
        // The old text is selected and deleted first, so that the cell ends up with 7 alone and
        // not with 7 joined to the refused text.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        typeText(editor, "7");
        QTest::keyClick(editor, Qt::Key_Down);
        QVERIFY(!tinted(1, 1));
        QCOMPARE(tip(1, 1), QString());
    }

    // A refused run: the box says the message alone, as always; the status bar names the
    // slip as the cell's tooltip does.
    void refusedRunNamesTheSlipInTheStatusBar_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::newRow("point, not the comma")
            << "0.25" << QString::fromUtf8("Неверный ввод: десятичный разделитель — запятая");
        QTest::newRow("zero denominator")
            << "1/0" << QString::fromUtf8("Неверный ввод: знаменатель равен нулю");
    }
    // The same refusal is reported in two places with different detail: exactly one box with the
    // bare message, and the status bar with the slip added after a colon.
    void refusedRunNamesTheSlipInTheStatusBar() {
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QVERIFY(typeIntoCell(grid(), 0, 0, text));
        part<QAction>(window->form2, "GSV")->trigger();
        // The box and the status message are read only once the run is over.
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text, QString::fromUtf8("Неверный ввод"));
        QCOMPARE(window->form2.statusBar()->currentMessage(), hint);
    }

    // Cells changed without an editor must be checked as well. Tabs part the columns and line
    // breaks the rows, so the paste at (0, 0) puts x into (0, 1) and 46341 into (1, 0), the two
    // refused cells. A single undo takes back both and their tints.
    void pastedAndUndoneCellsAreCheckedToo() {
        QGuiApplication::clipboard()->setText("1\tx\n46341\t2\n");
        grid()->setCurrentCell(0, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!tinted(0, 0));
        QVERIFY(tinted(0, 1));
        QVERIFY(tinted(1, 0));
        window->form2.findChild<QAction*>("editUndo")->trigger();
        QVERIFY(!tinted(0, 1));
        QVERIFY(!tinted(1, 0));
    }

    // Scrolling to the top moves row 55 out of sight; changing the row count must bring it back.
    // Touching the viewport is enough, the cell need not be wholly visible.
    void gridKeepsTheCurrentCellInView() {
        window->form2.setGridRowCount(60);
        window->form2.setGridColCount(60);
        QVERIFY(typeIntoCell(grid(), 55, 55, "1", true));
        grid()->scrollToTop();
        // Still more than 55 rows, so the current cell survives the shrinking.
        window->form2.setGridRowCount(58);
        const QRect cell = grid()->visualRect(grid()->currentIndex());
        QVERIFY(grid()->viewport()->rect().intersects(cell));
    }
};

QTEST_MAIN(TestWhereAmI)
#include "tst_whereami.moc"
