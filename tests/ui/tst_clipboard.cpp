// The grid and the clipboard through the real widgets: Ctrl+V of blocks copied from a
// spreadsheet or an editor, Ctrl+C / Ctrl+X of ranges, Delete of a range, and the keys
// the open cell editor keeps for itself.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/grid/GridClipboard.h"
#include "ui/izmRazm.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

using Cells = QList<QStringList>;
// Drives copy, cut, paste and delete through key events and menu actions, then checks the grid,
// the clipboard, the open editor and the message boxes. Tests place text with offer or fill cells
// with typeRows, send a key with press, and compare the outcome through block. The system
// clipboard is shared state that outlives a test, so a test puts its own content there before
// reading it. Registering the cell list as a metatype lets pasteBlock's data table carry expected
// blocks.
Q_DECLARE_METATYPE(Cells)

class TestClipboard : public WindowSuite {
    Q_OBJECT

private:
    QTableWidget* grid() const { return window->grid(); }
    QString cell(int r, int c) const {
        // item() gives null for a cell without an item or outside the grid; both read as an empty
        // string, so expected blocks write "" for blank cells.
        const QTableWidgetItem* item = grid()->item(r, c);
        return item ? item->text() : QString();
    }
    // The block of texts at (top, left) of the given size.
    Cells block(int top, int left, int rows, int cols) const {
        Cells out;
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < cols; ++c)
                row << cell(top + r, left + c);
            out << row;
        }
        return out;
    }
    static void offer(const QString& text, const QString& html = QString()) {
        // A null string leaves its format out of the clipboard data, while an empty but non-null
        // one would still be set. That is how a test row offers HTML with no plain text. The
        // clipboard takes ownership of the data object, so it is not deleted here.
        auto* data = new QMimeData;
        if (!text.isNull())
            data->setText(text);
        if (!html.isNull())
            data->setHtml(html);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // The key pressed where the keyboard focus is: the open cell editor, mostly.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Keys go to the focused widget rather than straight to the grid, so an open editor gets
        // the first chance to handle them or pass them on, as with real typing.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }
    // A click on the first cell and a Shift+click on the second, as a user selects.
    void selectRange(int r1, int c1, int r2, int c2) {
        QWidget* viewport = grid()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                          grid()->visualItemRect(itemAt(r1, c1)).center());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier,
                          grid()->visualItemRect(itemAt(r2, c2)).center());
    }
    QTableWidgetItem* itemAt(int r, int c) {
        // visualItemRect needs an item, and a blank cell may have none, so an empty one is
        // created. The table owns it after setItem.
        if (!grid()->item(r, c))
            grid()->setItem(r, c, new QTableWidgetItem);
        return grid()->item(r, c);
    }
    void typeRows(const Cells& rows) {
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                QVERIFY(typeIntoCell(grid(), r, c, rows[r][c]));
    }

private slots:
    void initTestCase() { QGuiApplication::clipboard()->clear(); }

    void pasteBlock_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<Cells>("cells");
        const Cells twoByThree = {{"1", "2", "3"}, {"4", "5", "6"}};
        // The final line end closes the second row and adds no third one: two rows of three cells
        // are expected.
        QTest::newRow("spreadsheet: tabs, CR LF, final line end")
            << "1\t2\t3\r\n4\t5\t6\r\n"
            << QString() << 0 << 0 << twoByThree;
        QTest::newRow("editor: tabs, LF, no final line end")
            << "1\t2\t3\n4\t5\t6" << QString() << 2 << 1 << twoByThree;
        // With semicolons as separators the comma stays inside the number: 1,5;-2 gives the two
        // cells 1,5 and -2.
        QTest::newRow("CSV with semicolons and comma decimals")
            << "1,5;-2\n3/4;0,25\n"
            << QString() << 0 << 0 << Cells{{"1,5", "-2"}, {"3/4", "0,25"}};
        QTest::newRow("quoted cells, blanks kept inside a cell")
            << "\"1,5\"\t\"1 / 2\"\n\"-3\"\t4\n"
            << QString() << 0 << 0 << Cells{{"1,5", "1 / 2"}, {"-3", "4"}};
        // The field between two tabs is an empty cell, not a skipped one: 1, blank, 3 takes three
        // columns.
        QTest::newRow("empty fields clear their cells")
            << "1\t\t3\n"
            << QString() << 0 << 0 << Cells{{"1", "", "3"}};
        QTest::newRow("one value with a line end") << "7\n" << QString() << 1 << 1 << Cells{{"7"}};
        QTest::newRow("spreadsheet HTML table, no plain text")
            << QString()
            << "<html><body><table><tr><td>1</td><td> 2 </td></tr>"
               "<tr><td>3/4</td><td>-5</td></tr></table></body></html>"
            << 0 << 0 << Cells{{"1", "2"}, {"3/4", "-5"}};
    }
    void pasteBlock() {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(Cells, cells);
        // Something typed before: the paste overwrites it.
        QVERIFY(typeIntoCell(grid(), row, col, "9"));
        // Reopens the cell and leaves its editor open, so the key below is pressed in the editor
        // and the paste has to reach the grid from there.
        QVERIFY(typeIntoCell(grid(), row, col, "", true));
        offer(text, html);
        press(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(block(row, col, int(cells.size()), int(cells[0].size())), cells);
        // The blocks here fit in the 10 x 10 grid, the furthest ending at row index 3, so the size
        // must not change.
        QCOMPARE(grid()->rowCount(), 10);
        QCOMPARE(grid()->columnCount(), 10);
        // The cell editor shows the pasted text, so it does not hand back the old one.
        auto* editor = qobject_cast<QLineEdit*>(cellEditor(grid()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), cells[0][0]);
        // The pasted block is selected.
        const QList<QTableWidgetSelectionRange> ranges = grid()->selectedRanges();
        QCOMPARE(ranges.size(), qsizetype(1));
        QCOMPARE(ranges[0].rowCount(), int(cells.size()));
        QCOMPARE(ranges[0].columnCount(), int(cells[0].size()));
    }

    void pasteGrowsTheGrid() {
        // Rows needed are 8 + 3 = 11 and columns 7 + 4 = 11, one more each way than the 10 x 10
        // grid has.
        grid()->setCurrentCell(8, 7);
        offer("1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12\n");
        press(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(grid()->rowCount(), 11);
        QCOMPARE(grid()->columnCount(), 11);
        QCOMPARE(block(8, 7, 3, 4),
                 (Cells{{"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"9", "10", "11", "12"}}));
    }

    void pastedMatrixIsReduced() {
        offer("1\t2\r\n3\t4\r\n");
        press(Qt::Key_V, Qt::ControlModifier);
        press(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(window->form2.resultLines(), QStringList{QString()} + wholeRunOf1234());
    }

    // A block of the largest size the grid takes, and its undo.
    void pasteAtTheBoundAndUndo() {
        QString text;
        for (int r = 0; r < maxGridSize; ++r) {
            // The remainder is 0 to 18, so the values run from -9 to 9 in a fixed pattern that the
            // last cell can be checked against.
            QStringList row;
            for (int c = 0; c < maxGridSize; ++c)
                row << QString::number((r * 7 + c * 13) % 19 - 9);
            text += row.join('\t') + "\r\n";
        }
        offer(text);
        QElapsedTimer timer;
        timer.start();
        press(Qt::Key_V, Qt::ControlModifier);
        const qint64 pasteMs = timer.restart();
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(grid()->rowCount(), maxGridSize);
        QCOMPARE(grid()->columnCount(), maxGridSize);
        // At the last cell r equals c, so r * 7 + c * 13 is 20 * r. With a bound of 90 that is
        // 1780, remainder 13, value 4.
        QCOMPARE(cell(maxGridSize - 1, maxGridSize - 1),
                 QString::number(((maxGridSize - 1) * 20) % 19 - 9));
        // One undo has to take back both the pasted texts and the growth from 10 x 10.
        press(Qt::Key_Z, Qt::ControlModifier);
        const qint64 undoMs = timer.elapsed();
        QCOMPARE(grid()->rowCount(), 10);
        QCOMPARE(cell(0, 0), QString());
        qInfo("%d x %d block: paste %lld ms, undo %lld ms", maxGridSize, maxGridSize,
              static_cast<long long>(pasteMs), static_cast<long long>(undoMs));
    }

    void pasteBeyondTheBoundIsRefused() {
        // The grid is already at its largest, and two rows from the last one would need one row
        // more. The message counts from one: row index maxGridSize - 1 is shown as maxGridSize.
        window->form2.setGridRowCount(maxGridSize);
        QVERIFY(typeIntoCell(grid(), 0, 0, "5"));
        grid()->setCurrentCell(maxGridSize - 1, 0);
        offer("1\n2\n");
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Блок 2 × 1 от ячейки (строка %1, столбец 1) не помещается: "
                                   "размерность не больше %2")
                     .arg(maxGridSize)
                     .arg(maxGridSize));
        // Nothing changed, nothing to undo.
        QCOMPARE(grid()->rowCount(), maxGridSize);
        QCOMPARE(cell(0, 0), QStringLiteral("5"));
        // The paste is refused as a whole: the first value would have fitted in the last row, yet
        // it is not written.
        QCOMPARE(cell(maxGridSize - 1, 0), QString());
    }

    void pasteOfAnUnclosedQuoteIsRefused() {
        // The quote before the 2 is never closed, so nothing is pasted; even the readable 1 stays
        // out of cell (0, 0).
        offer("1\t\"2\n3\t4\n");
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Текст не вставлен: не закрыта кавычка, открытая в строке 1"));
        QCOMPARE(cell(0, 0), QString());
    }

    void plainValuePastesIntoTheEditor() {
        // Text with no tab, semicolon or line end is an ordinary edit: 1/2 goes in at the cursor
        // after the 3 and gives 31/2.
        QVERIFY(typeIntoCell(grid(), 1, 1, "3", true));
        offer("1/2");
        press(Qt::Key_V, Qt::ControlModifier);
        auto* editor = qobject_cast<QLineEdit*>(cellEditor(grid()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("31/2"));
        QCOMPARE(cell(1, 2), QString()); // nothing spilled into the grid
        QVERIFY(window->prompts.boxes.empty());
    }

    void copyRangeGivesTabText() {
        // Covers a blank inside a row and a text holding a separator. The blank becomes two
        // adjacent tabs; a;b is put in quotes because a semicolon can also separate cells on
        // paste.
        typeRows({{"1", "2", "1 / 2"}, {"4", "", "a;b"}});
        selectRange(0, 0, 1, 2);
        press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("1\t2\t1 / 2\n4\t\t\"a;b\"\n"));
        // And pasted elsewhere it gives the same block back.
        grid()->setCurrentCell(5, 5);
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(block(5, 5, 2, 3), (Cells{{"1", "2", "1 / 2"}, {"4", "", "a;b"}}));
    }

    void copyInsideTheEditorCopiesItsSelection() {
        QVERIFY(typeIntoCell(grid(), 0, 0, "12345", true));
        auto* editor = qobject_cast<QLineEdit*>(cellEditor(grid()));
        QVERIFY(editor);
        // Start 1 and length 2 select the 23 of 12345.
        editor->setSelection(1, 2);
        press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("23"));
        // Without a selection in the editor, the cell's whole text is copied.
        editor->deselect();
        press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12345"));
    }

    void cutRange() {
        typeRows({{"1", "2"}, {"3", "4"}});
        selectRange(0, 0, 1, 1);
        press(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1\t2\n3\t4\n"));
        QCOMPARE(block(0, 0, 2, 2), (Cells{{"", ""}, {"", ""}}));
    }

    void deleteClearsTheRange() {
        typeRows({{"1", "2", "3"}, {"4", "5", "6"}});
        selectRange(0, 1, 1, 2);
        press(Qt::Key_Delete);
        QCOMPARE(block(0, 0, 2, 3), (Cells{{"1", "", ""}, {"4", "", ""}}));
    }

    void deleteInOneCellEditsItsText() {
        QVERIFY(typeIntoCell(grid(), 0, 0, "123", true));
        auto* editor = qobject_cast<QLineEdit*>(cellEditor(grid()));
        QVERIFY(editor);
        // With the cursor after the 1, Delete removes the 2. The open editor handles the key
        // itself, so the cell is not cleared.
        editor->setCursorPosition(1);
        press(Qt::Key_Delete);
        QCOMPARE(editor->text(), QStringLiteral("13"));
    }

    void editMenuItems() {
        auto* bar = window->form2.findChild<QMenuBar*>("MainMenu1");
        QVERIFY(bar);
        const QList<QAction*> menus = bar->actions();
        QVERIFY(menus.size() >= 2);
        QCOMPARE(menus[0]->menu()->objectName(), QStringLiteral("N4"));
        QMenu* edit = menus[1]->menu();
        QVERIFY(edit);
        QCOMPARE(edit->objectName(), QStringLiteral("menuEdit"));
        QCOMPARE(QString(edit->title()).remove('&'), QString::fromUtf8("Правка"));
        QStringList captions;
        QStringList keys;
        for (QAction* a : edit->actions()) {
            // Ampersands mark mnemonics and are removed before comparing. A separator appears as a
            // dash here and as an empty entry in keys, which keeps both lists in step.
            captions << (a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove('&'));
            QStringList k;
            for (const QKeySequence& s : a->shortcuts())
                k << s.toString();
            keys << k.join(',');
        }
        QCOMPARE(captions,
                 QStringList({QString::fromUtf8("Отменить"), QString::fromUtf8("Повторить"), "-",
                              QString::fromUtf8("Вырезать"), QString::fromUtf8("Копировать"),
                              QString::fromUtf8("Вставить"), QString::fromUtf8("Удалить")}));
        QCOMPARE(keys, QStringList({"Ctrl+Z", "Ctrl+Shift+Z,Ctrl+Y", "", "Ctrl+X", "Ctrl+C",
                                    "Ctrl+V", "Del"}));
    }

    void copyResultAsTable() {
        auto* copyTable = window->form2.findChild<QAction*>("copyResultTable");
        QVERIFY(copyTable);
        QCOMPARE(QString(copyTable->text()).remove('&'),
                 QString::fromUtf8("Копировать результат как таблицу"));
        // Read as 2x + y = 3 and 4x + y = 5, the matrix has the solution x = 1, y = 1, which the
        // reduced block shows in its last column.
        typeRows({{"2", "1", "3"}, {"4", "1", "5"}});
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        // Overwrites whatever was there, so the comparison below can't pass on old clipboard
        // content.
        QGuiApplication::clipboard()->setText("untouched");
        copyTable->trigger();
        // The last block: x = 1, y = 1, tab-separated, a line end after each row.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1\t0\t1\n0\t1\t1\n"));
        // Beside it a table of text cells, which reads back as the same block.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasHtml());
        // This style marks a cell as text in a spreadsheet, so a fraction such as 3/4 isn't turned
        // into a date.
        QVERIFY(data->html().contains(QStringLiteral("mso-number-format:\"\\@\"")));
        QCOMPARE(GridClipboard::htmlTable(data->html()),
                 std::optional<QString>(QStringLiteral("1\t0\t1\n0\t1\t1\n")));
        // Pasted back into the grid it is that matrix.
        part<QAction>(window->form2, "clS")->trigger();
        grid()->setCurrentCell(0, 0);
        press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(block(0, 0, 2, 3), (Cells{{"1", "0", "1"}, {"0", "1", "1"}}));
    }

    void menuPasteFillsTheGrid() {
        // Goes through the menu action instead of a key press; the semicolon still splits the line
        // into two cells.
        offer("1;2\n");
        window->form2.findChild<QAction*>("editPaste")->trigger();
        QCOMPARE(block(0, 0, 1, 2), (Cells{{"1", "2"}}));
    }
};

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
