// Clearing the grid and the pane.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Checks that the grid's input can be emptied with its size kept, and that the result pane can be
// emptied with the input kept. WindowSuite supplies the window; a test fills cells by typing,
// triggers a form action and reads the grid or the result lines back. The first test also runs a
// reduction on the emptied grid, and the second runs one beforehand to have lines to remove.
class TestClear : public WindowSuite {
    Q_OBJECT

private slots:
    void clearInputAfterShrinking() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (r != 1 || c != 1) // left for the open editor below, a cell never typed in
                    QVERIFY(typeIntoCell(window->grid(), r, c, QString::number(r * 3 + c + 1)));
        window->form2.setGridRowCount(2);
        window->form2.setGridColCount(2);
        QVERIFY(typeIntoCell(window->grid(), 1, 1, "7", true));
        part<QAction>(window->form2, "clS")->trigger();
        QCOMPARE(window->grid()->rowCount(), 2);
        QCOMPARE(window->grid()->columnCount(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                // item() is null for a cell that never got an item, so a missing item counts as
                // empty just like an empty text.
                const QTableWidgetItem* item = window->grid()->item(r, c);
                QVERIFY(!item || item->text().isEmpty());
            }
        // The open editor was emptied too: the reduction sees an empty grid.
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->form2.resultLines().mid(1),
                 lines({"******************************************************************",
                        "0      ", "", "---------", ""}));
        QCOMPARE(window->form2.resultLines().value(0), QString());
    }

    void clearResultLeavesNoLines() {
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        // Guards the check below: with nothing in the pane beforehand, an empty list would prove
        // nothing.
        QVERIFY(window->form2.resultLines().size() > 1);
        const QString before = window->grid()->item(0, 0)->text();
        part<QAction>(window->form2, "clR")->trigger();
        QCOMPARE(window->form2.resultLines(), QStringList());
        QCOMPARE(window->grid()->item(0, 0)->text(), before);
    }
};

QTEST_MAIN(TestClear)
#include "tst_clear.moc"
