// After a refused entry's box is closed, the cell it is about is selected and in view; a
// cell the reduction would refuse is marked by more than its colour.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QAccessible>
#include <QImage>
#include <QScrollBar>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

class TestRefusedCell : public WindowSuite {
    Q_OBJECT

private:
    QTableWidget* grid() const { return window->grid(); }
    bool inView(int row, int col) const {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, col));
        return grid()->viewport()->rect().contains(cell);
    }
    // The pixels of the cell's top and left edges (three pixels deep) that are dark in
    // grey: what a frame shows to an eye that tells no red from grey, or in a grey print.
    int darkEdgePixels(const QImage& shot, int row, int col) const {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, col));
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if ((y < cell.top() + 3 || x < cell.left() + 3) && qGray(shot.pixel(x, y)) < 110)
                    ++dark;
        return dark;
    }
    QString accessibleDescription(int row, int col) const {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
        return table->tableInterface()->cellAt(row, col)->text(QAccessible::Description);
    }
    QList<QPoint> selectedCells() const {
        QList<QPoint> cells;
        for (const QModelIndex& i : grid()->selectionModel()->selectedIndexes())
            cells << QPoint(i.column(), i.row());
        return cells;
    }

private slots:
    void firstRefusedCellColumnByColumnIsSelectedAndShown_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("action") << "action";
        QTest::newRow("Ctrl+Enter in a cell") << "keys";
    }
    void firstRefusedCellColumnByColumnIsSelectedAndShown() {
        QFETCH(QString, how);
        window->form2.setGridRowCount(60);
        window->form2.setGridColCount(60);
        QVERIFY(typeIntoCell(grid(), 0, 0, "1"));
        // Read column by column: (45, 50) comes before (10, 52) and (50, 55).
        QVERIFY(typeIntoCell(grid(), 10, 52, "y"));
        QVERIFY(typeIntoCell(grid(), 50, 55, "46341"));
        QVERIFY(typeIntoCell(grid(), 45, 50, "1,2,3"));
        QVERIFY(typeIntoCell(grid(), 1, 1, "2", true));
        grid()->scrollToTop();
        grid()->horizontalScrollBar()->setValue(0);
        QVERIFY(!inView(45, 50));
        const QStringList paneBefore = window->form2.resultLines();

        if (how == "keys")
            Window::pressCtrlEnter(cellEditor(grid()));
        else
            part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));

        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text, QString::fromUtf8("Неверный ввод"));
        QCOMPARE(window->prompts.boxes[0].title, QString());
        QCOMPARE(window->form2.resultLines(), paneBefore);
        QCOMPARE(grid()->currentRow(), 45);
        QCOMPARE(grid()->currentColumn(), 50);
        QCOMPARE(selectedCells(), QList<QPoint>{QPoint(50, 45)});
        QVERIFY(inView(45, 50));
        // The grid has the focus and the cell is open on its text, ready to be fixed.
        QWidget* editor = cellEditor(grid());
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(grid()->item(45, 50)->text(), QStringLiteral("1,2,3"));
        // The grid is as typed.
        QCOMPARE(grid()->item(10, 52)->text(), QStringLiteral("y"));
        QCOMPARE(grid()->item(1, 1)->text(), QStringLiteral("2"));
    }

    // A refused cell is framed and notched, not only tinted: in grey its edges hold dark
    // pixels where an accepted cell's hold none; the reason is its tooltip and what a
    // screen reader is told of it. Fixed, the cell loses the mark; refused by a run, it
    // keeps it.
    void aRefusedCellIsMarkedByMoreThanItsTint() {
        QVERIFY(typeIntoCell(grid(), 1, 1, "0,5."));
        QVERIFY(typeIntoCell(grid(), 1, 2, "5"));
        grid()->setCurrentCell(6, 6);
        const QString why = grid()->item(1, 1)->toolTip();
        QVERIFY2(why.startsWith(QString::fromUtf8("Неверный ввод")), qPrintable(why));
        QCOMPARE(accessibleDescription(1, 1), why);
        QCOMPARE(accessibleDescription(1, 2), QString());
        QImage shot = grid()->viewport()->grab().toImage();
        const int width = grid()->visualRect(grid()->model()->index(1, 1)).width();
        QVERIFY2(darkEdgePixels(shot, 1, 1) >= width / 2,
                 qPrintable(QString::number(darkEdgePixels(shot, 1, 1))));
        QCOMPARE(darkEdgePixels(shot, 1, 2), 0);

        QVERIFY(typeIntoCell(grid(), 1, 1, "", true));
        QTest::keyClick(cellEditor(grid()), Qt::Key_A, Qt::ControlModifier);
        typeText(cellEditor(grid()), QStringLiteral("0,5"));
        QTest::keyClick(cellEditor(grid()), Qt::Key_Return);
        grid()->setCurrentCell(6, 6);
        QCOMPARE(grid()->item(1, 1)->text(), QStringLiteral("0,5"));
        shot = grid()->viewport()->grab().toImage();
        QCOMPARE(darkEdgePixels(shot, 1, 1), 0);
        QCOMPARE(accessibleDescription(1, 1), QString());
        QCOMPARE(grid()->item(1, 1)->toolTip(), QString());

        QVERIFY(typeIntoCell(grid(), 2, 0, "1/0"));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QVERIFY(accessibleDescription(2, 0).startsWith(QString::fromUtf8("Неверный ввод")));
    }

    // The inverse reads the grid as the reduction does and shows the same cell.
    void inverseShowsTheRefusedCellToo() {
        QVERIFY(typeIntoCell(grid(), 0, 0, "1"));
        QVERIFY(typeIntoCell(grid(), 0, 1, "2"));
        QVERIFY(typeIntoCell(grid(), 1, 0, "3"));
        QVERIFY(typeIntoCell(grid(), 1, 1, "4/"));
        grid()->setCurrentCell(0, 0);
        auto* inverse = window->form2.findChild<QAction*>("inverse");
        QVERIFY(inverse);
        inverse->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text, QString::fromUtf8("Неверный ввод"));
        QCOMPARE(grid()->currentRow(), 1);
        QCOMPARE(grid()->currentColumn(), 1);
        QCOMPARE(selectedCells(), QList<QPoint>{QPoint(1, 1)});
    }

    void outOfRangeCellIsShownToo() {
        QVERIFY(typeIntoCell(grid(), 0, 0, "1"));
        QVERIFY(typeIntoCell(grid(), 9, 9, "1/50000"));
        grid()->setCurrentCell(0, 0);
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Слишком большое/маленькое число в матрице"));
        QCOMPARE(grid()->currentRow(), 9);
        QCOMPARE(grid()->currentColumn(), 9);
        QVERIFY(inView(9, 9));
    }
};

QTEST_MAIN(TestRefusedCell)
#include "tst_refusedCell.moc"
