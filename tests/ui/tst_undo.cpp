// Undo and redo of the grid through the real widgets: every committed edit, paste, cut,
// delete, clear and change of size, with Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and the "Правка"
// menu; the cell editor keeps its own undo while it holds typing.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/izmRazm.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <functional>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

using Cells = QList<QStringList>;
Q_DECLARE_METATYPE(Cells)
using Action = std::function<void(class TestUndo&)>;
// Makes the std::function known to Qt's meta-type system, by which addColumn<Action> and
// QFETCH(Action, ...) identify the type of a data column.
Q_DECLARE_METATYPE(Action)

class TestUndo : public WindowSuite {
    Q_OBJECT

public:
    QTableWidget* grid() const { return window->grid(); }
    // A table cell nobody has filled has no item at all. It reads as empty text here, so a cell
    // that was never created compares equal to one that was emptied.
    QString cell(int r, int c) const {
        const QTableWidgetItem* item = grid()->item(r, c);
        return item ? item->text() : QString();
    }
    // The whole grid, its size included.
    Cells all() const {
        // The lengths of the lists carry the size: a 1 x 1 grid gives one row with one text, which
        // differs from a 10 x 10 snapshot whatever the cells hold.
        Cells out;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid()->columnCount(); ++c)
                row << cell(r, c);
            out << row;
        }
        return out;
    }
    // The key goes to the widget that has the focus, not to the grid by name, so an open cell
    // editor gets it first, as it would from a real keyboard. A failed QVERIFY leaves only this
    // helper; the calling test is marked failed but runs on.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }
    // The current cell is set first because setting it also changes the selection, which is then
    // cleared and replaced by the range. Both corners are inclusive: (0, 1, 9, 9) covers ten rows
    // by nine columns and leaves column 0 out.
    void selectRange(int r1, int c1, int r2, int c2) {
        grid()->setCurrentCell(r1, c1);
        grid()->clearSelection();
        grid()->setRangeSelected(QTableWidgetSelectionRange(r1, c1, r2, c2), true);
    }
    void resizeWithTheDialog(const QString& rows, const QString& cols) {
        part<QAction>(window->form2, "changeDim")->trigger();
        window->form1.Edit1->setText(rows);
        window->form1.Edit2->setText(cols);
        QTest::mouseClick(window->form1.Button1, Qt::LeftButton);
        // The sizes were entered in another window. The main one must be active again and the grid
        // focused, or the next press() would find no focus widget or the wrong one.
        window->form2.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window->form2, waitLimitMs));
        grid()->setFocus();
    }
    // The captions as the user reads them; the '&' only underlines the Alt letter.
    QString undoText() const {
        return window->form2.findChild<QAction*>("editUndo")->text().remove('&');
    }
    QString redoText() const {
        return window->form2.findChild<QAction*>("editRedo")->text().remove('&');
    }
    // 1 2 / 3 4 and 99 in the last cell, each typed and committed; then the cursor away.
    void typeMatrix() {
        QVERIFY(typeIntoCell(grid(), 0, 0, "1"));
        QVERIFY(typeIntoCell(grid(), 0, 1, "2"));
        QVERIFY(typeIntoCell(grid(), 1, 0, "3"));
        QVERIFY(typeIntoCell(grid(), 1, 1, "4"));
        // The last edit typed is the first one undo takes back, so the tests read cell (9, 9) to
        // learn whether an undo reached the grid.
        QVERIFY(typeIntoCell(grid(), 9, 9, "99"));
        grid()->setCurrentCell(5, 5);
    }

private slots:
    // Each row pairs a command with the name the undo and redo captions must show for it. The
    // lambdas capture nothing and get the running test object as their argument.
    void eachCommand_data() {
        QTest::addColumn<Action>("command");
        QTest::addColumn<QString>("what");
        QTest::newRow("cell edit")
            << Action([](TestUndo& t) { QVERIFY(typeIntoCell(t.grid(), 0, 0, "-7/2")); })
            << QString::fromUtf8("правка ячейки");
        // The pasted block is 2 x 3 and starts at column 8, while the last column of the 10 x 10
        // grid is 9, so its third column falls past the edge. Whatever the paste does there must
        // be undone in the same single step.
        QTest::newRow("paste") << Action([](TestUndo& t) {
            QGuiApplication::clipboard()->setText("5\t6\t7\n8\t9\t10\n");
            t.grid()->setCurrentCell(1, 8);
            press(Qt::Key_V, Qt::ControlModifier);
        }) << QString::fromUtf8("вставка");
        QTest::newRow("cut") << Action([](TestUndo& t) {
            t.selectRange(0, 0, 1, 1);
            press(Qt::Key_X, Qt::ControlModifier);
        }) << QString::fromUtf8("вырезание");
        // The range spares column 0, so the 1 and the 3 stay while 2, 4 and 99 go.
        QTest::newRow("delete") << Action([](TestUndo& t) {
            t.selectRange(0, 1, 9, 9);
            press(Qt::Key_Delete);
        }) << QString::fromUtf8("удаление");
        QTest::newRow("clear input")
            << Action([](TestUndo& t) { part<QAction>(t.window->form2, "clS")->trigger(); })
            << QString::fromUtf8("очистить ввод");
        QTest::newRow("shrink") << Action([](TestUndo& t) { t.resizeWithTheDialog("1", "1"); })
                                << QString::fromUtf8("изменение размерности");
        // The old texts all fit in 12 x 11, so it is the size in the snapshot that tells after
        // from before.
        QTest::newRow("grow") << Action([](TestUndo& t) { t.resizeWithTheDialog("12", "11"); })
                              << QString::fromUtf8("изменение размерности");
        QTest::newRow("rows only") << Action([](TestUndo& t) { t.resizeWithTheDialog("3", ""); })
                                   << QString::fromUtf8("изменение размерности");
    }
    void eachCommand() {
        typeMatrix();
        QFETCH(Action, command);
        QFETCH(QString, what);
        const Cells before = all();
        command(*this);
        const Cells after = all();
        // Without this check a command that did nothing would pass all the comparisons below.
        QVERIFY(after != before);
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(undoText(), QString::fromUtf8("Отменить «%1»").arg(what));

        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(all(), before);
        QCOMPARE(redoText(), QString::fromUtf8("Повторить «%1»").arg(what));
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(all(), after);
        // The same step is taken back through the menu action this time, and redone with Ctrl+Y,
        // so both redo shortcuts and both ways to undo are covered by one command.
        window->form2.findChild<QAction*>("editUndo")->trigger();
        QCOMPARE(all(), before);
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(all(), after);
        // One command each: a second undo goes on to the typing before it.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(all(), before);
        // With the command undone, the next step on offer is the last edit of typeMatrix(), the
        // 99.
        QCOMPARE(undoText(), QString::fromUtf8("Отменить «правка ячейки»"));
    }

    void shrinkKeepsWhatItHidUntilUndone() {
        typeMatrix();
        resizeWithTheDialog("1", "1");
        QCOMPARE(grid()->rowCount(), 1);
        QCOMPARE(grid()->columnCount(), 1);
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        // Growing again gives empty cells: what was hidden comes back by undo only.
        resizeWithTheDialog("10", "10");
        QCOMPARE(cell(1, 1), QString());
        // The steps come back in reverse: the first undo takes back the growth to 10 x 10, leaving
        // one row, and the second takes back the shrink together with the texts it hid.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid()->rowCount(), 1);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid()->rowCount(), 10);
        QCOMPARE(cell(1, 1), QStringLiteral("4"));
        QCOMPARE(cell(9, 9), QStringLiteral("99"));
        // The restored matrix reduces as it was typed.
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
        // 99 in the last cell: the whole 10 x 10 grid is printed.
        QVERIFY(window->form2.resultLines().value(2).startsWith(
            QStringLiteral("1 ,       2 ,       0 ,")));
        QVERIFY(window->form2.resultLines().value(11).endsWith(QStringLiteral("0 ,       99    ")));
    }

    void editorUndoesItsTypingFirst() {
        typeMatrix();
        // The last argument leaves the editor open with its text uncommitted.
        QVERIFY(typeIntoCell(grid(), 2, 2, "56", true));
        auto* editor = qobject_cast<QLineEdit*>(cellEditor(grid()));
        QVERIFY(editor);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->text(), QString()); // the editor's own undo of its typing
        QCOMPARE(cell(9, 9), QStringLiteral("99"));
        // With nothing left to undo in the editor, Ctrl+Z undoes the grid's last command.
        press(Qt::Key_Z, Qt::ControlModifier);
        // The 56 was never committed and so is no grid command; the latest one is still the 99.
        QCOMPARE(cell(9, 9), QString());
    }

    // Unlike Ctrl+Z in the editor, the menu item acts on the grid. The pending 56 becomes a cell
    // edit and that edit is what gets undone, so the 99 survives.
    void menuUndoCommitsTypingFirst() {
        typeMatrix();
        QVERIFY(typeIntoCell(grid(), 2, 2, "56", true));
        window->form2.findChild<QAction*>("editUndo")->trigger();
        QCOMPARE(cell(2, 2), QString());
        QCOMPARE(qobject_cast<QLineEdit*>(cellEditor(grid()))->text(), QString());
        QCOMPARE(cell(9, 9), QStringLiteral("99"));
    }

    void nothingToUndoDisablesTheItem() {
        RecordingPrompts prompts;
        // A form of its own, on which no command has run; its captions are the bare verbs, without
        // a command name in quotes.
        TForm2 fresh(prompts, QStringLiteral(","));
        auto* undo = fresh.findChild<QAction*>("editUndo");
        auto* redo = fresh.findChild<QAction*>("editRedo");
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(QString(undo->text()).remove('&'), QString::fromUtf8("Отменить"));
        QCOMPARE(QString(redo->text()).remove('&'), QString::fromUtf8("Повторить"));
    }

    void clearResultIsUndone() {
        typeMatrix();
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        const QStringList report = window->form2.resultLines();
        QVERIFY(report.size() > 2);
        part<QAction>(window->form2, "clR")->trigger();
        QCOMPARE(window->form2.resultLines(), QStringList());
        QCOMPARE(undoText(), QString::fromUtf8("Отменить «очистить результат»"));
        // A report made after the clear stays when the clear is undone.
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        window->form2.findChild<QAction*>("editUndo")->trigger();
        // The cleared lines return ahead of the newer report. The pane's first line is not
        // repeated by a second run, hence mid(1): a first report of 15 lines would give 15 + 14 =
        // 29 after the undo and 14 after the redo. The run itself adds no undo step, so one undo
        // reaches the clear.
        QCOMPARE(window->form2.resultLines(), report + report.mid(1));
        window->form2.findChild<QAction*>("editRedo")->trigger();
        QCOMPARE(window->form2.resultLines(), report.mid(1));
    }

    void clearOfAnEmptyPaneIsNoStep() {
        typeMatrix();
        part<QAction>(window->form2, "clR")->trigger();
        // Read after the first clear, when the pane is already empty.
        const QString before = undoText();
        part<QAction>(window->form2, "clR")->trigger();
        QCOMPARE(undoText(), before);
    }
};

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
