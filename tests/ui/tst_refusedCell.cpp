// After a refused entry's box is closed, the cell it is about is selected and in view.
#include "tests/ui/support.h"

#include "ui/Form.h"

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
