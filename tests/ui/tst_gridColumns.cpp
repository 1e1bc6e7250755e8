// A column shows its whole entry once the user leaves the cell, and is never narrower
// than the grid's default column width.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStyleOptionViewItem>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Types entries into the real grid and compares the resulting column widths with the width the
// cell's own delegate asks for. leave() commits an entry and moves on, shownWhole() gives the
// width needed, and defaultWidth() is the floor. The tests widen columns 2, 0, 4 and 7 in turn, so
// no two of them widen the same column.
class TestGridColumns : public WindowSuite {
    Q_OBJECT

private:
    QTableWidget* grid() const { return window->grid(); }
    int defaultWidth() const { return grid()->horizontalHeader()->defaultSectionSize(); }
    // The width the cell's text takes as the grid draws it, without eliding.
    int shownWhole(int row, int col) const {
        QStyleOptionViewItem option;
        option.initFrom(grid()->viewport());
        // initFrom() fills the base style option, which carries no font of its own; the delegate
        // measures with option.font, so it must be the grid's.
        option.font = grid()->font();
        const QModelIndex index = grid()->model()->index(row, col);
        return grid()->itemDelegateForIndex(index)->sizeHint(option, index).width();
    }
    void leave(int row, int col, const QString& text) {
        QVERIFY(typeIntoCell(grid(), row, col, text, true));
        QTest::keyClick(cellEditor(grid()), Qt::Key_Return); // on to the next row
    }

private slots:
    void longEntryWidensItsColumn_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("fraction") << "-123/457";
        QTest::newRow("decimal") << "3,14159265358979";
        QTest::newRow("long fraction") << "123456789/987654321";
    }
    void longEntryWidensItsColumn() {
        QFETCH(QString, entry);
        QCOMPARE(grid()->columnWidth(2), defaultWidth());
        leave(3, 2, entry);
        // Without this, an entry that fits the default width would let the next check pass with
        // nothing widened.
        QVERIFY2(shownWhole(3, 2) > defaultWidth(), "the entry should need more than a column");
        QVERIFY2(grid()->columnWidth(2) >= shownWhole(3, 2),
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(grid()->columnWidth(2)).arg(shownWhole(3, 2))));
        // The other columns keep their width.
        for (int c : {0, 1, 3, 9})
            QCOMPARE(grid()->columnWidth(c), defaultWidth());
    }

    void neverNarrowerThanTheDefault() {
        leave(0, 0, "1");
        QCOMPARE(grid()->columnWidth(0), defaultWidth());
        leave(1, 0, "-123/457");
        const int wide = grid()->columnWidth(0);
        QVERIFY(wide > defaultWidth());
        // A shorter entry elsewhere does not narrow it; replacing the long one does.
        leave(2, 0, "5");
        QCOMPARE(grid()->columnWidth(0), wide);
        leave(1, 0, "7");
        // Narrowing may come a moment after the key, so it is waited for; the widenings above are
        // compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(grid()->columnWidth(0), defaultWidth(), waitLimitMs);
    }

    void entriesOutOfSightCount() {
        // Row 59 is the last of 60, so scrolling to the top takes it out of view before the short
        // entry is made.
        window->form2.setGridRowCount(60);
        leave(59, 4, "-98765/43");
        const int wide = grid()->columnWidth(4);
        QVERIFY(wide >= shownWhole(59, 4));
        grid()->scrollToTop();
        leave(0, 4, "1");
        QCOMPARE(grid()->columnWidth(4), wide);
    }

    void pastedEntriesWiden() {
        // Tabs part the cells and line ends the rows: from (0, 6) the long fraction lands in (0,
        // 7).
        QGuiApplication::clipboard()->setText(QStringLiteral("1\t-1000/333\n2\t3\n"));
        grid()->setFocus();
        grid()->setCurrentCell(0, 6);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid()->item(0, 7) ? grid()->item(0, 7)->text() : QString(),
                 QStringLiteral("-1000/333"));
        QVERIFY(grid()->columnWidth(7) >= shownWhole(0, 7));
        QCOMPARE(grid()->columnWidth(6), defaultWidth());
    }
};

QTEST_MAIN(TestGridColumns)
#include "tst_gridColumns.moc"
