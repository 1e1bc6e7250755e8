// The pane's context menu: Qt's own items, then "Копировать отчёт" and "Копировать как
// LaTeX", which copy the last reduction whatever the pane holds now.
#include "tests/ui/support.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Opens the pane's context menu with a synthetic right click, triggers its copy items by object
// name and compares the clipboard with the expected report, LaTeX or table. Most of the tests
// first run a reduction through reduce1234(), since the items copy the last successful run and are
// disabled until there is one. Options such as the shown operations, the right side and the lifted
// bound affect what a run gives, so they are set before it and put back afterwards.
class TestPaneMenu : public WindowSuite {
    Q_OBJECT

private:
    // Opens the pane's context menu as a right click does; null when none opens.
    QMenu* openMenu() {
        // The event goes to the viewport, the widget that receives mouse input inside a scroll
        // area. Its local and global positions must name the same point.
        QWidget* viewport = window->pane()->viewport();
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QMenu* menu = nullptr;
        // The condition also assigns menu: another kind of popup casts to null and the wait goes
        // on, so when it succeeds menu is not null. After the time limit the caller gets null.
        const bool opened = QTest::qWaitFor(
            [&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
            waitLimitMs);
        return opened ? menu : nullptr;
    }

    // Looks among the menu's direct actions only, not in submenus, and gives null when no object
    // name matches.
    static QAction* item(QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }

    // "Вид → Показывать операции" is remembered between windows: every test sets it.
    void showOperations(bool on) {
        // A trigger flips a checkable action, so it is sent only when the state differs; asking
        // twice for the same state changes nothing.
        QAction* shown = part<QAction>(window->form2, "showOperations");
        if (shown->isChecked() != on)
            shown->trigger();
    }

    // Sets the operations option before the run, so that the report is made with it. The closing
    // check that no box came up makes a refused run fail here, before a test goes on to copy its
    // result.
    void reduce1234(bool operations = false) {
        showOperations(operations);
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
    }

private slots:
    // Makes QStandardPaths return its test locations, apart from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void ourItemsFollowQtsOwnAfterASeparator() {
        reduce1234();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QAction* copyReport = item(menu, "copyReport");
        QAction* copyLatex = item(menu, "copyLatex");
        QVERIFY(copyReport && copyLatex);
        QCOMPARE(copyReport->text(), QString::fromUtf8("Копировать отчёт"));
        QCOMPARE(copyLatex->text(), QString::fromUtf8("Копировать как LaTeX"));
        const qsizetype at = actions.indexOf(copyReport);
        // At least one item of Qt's and the separator must stand before ours, so the smallest
        // index possible is 2.
        QVERIFY(at >= 2);
        QCOMPARE(actions.indexOf(copyLatex), at + 1);
        QVERIFY(actions[at - 1]->isSeparator());
        // Qt's own items come first: select all among them.
        bool selectAll = false;
        // Stops short of at - 1, which is the separator.
        for (qsizetype i = 0; i < at - 1; ++i)
            selectAll = selectAll || actions[i]->objectName() == "select-all";
        QVERIFY(selectAll);
        QVERIFY(copyReport->isEnabled() && copyLatex->isEnabled());
        // Closed so that no popup is still active when the next openMenu() looks for one.
        menu->close();
    }

    void copyReportCopiesTheLastReportWhole() {
        reduce1234();
        // The pane changes; the copy is the reduction's own report.
        window->pane()->setFocus();
        // The note goes at the end of the pane, after the report, so the pane's text and the
        // report now differ.
        window->pane()->moveCursor(QTextCursor::End);
        typeText(window->pane(), QString::fromUtf8("заметка"));
        // Emptied first, so that text left by an earlier copy cannot pass the comparison.
        QGuiApplication::clipboard()->clear();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        item(menu, "copyReport")->trigger();
        menu->close();
        // join() puts line ends only between the lines; the copy ends its last line too, hence the
        // extra one.
        QCOMPARE(QGuiApplication::clipboard()->text(), wholeRunOf1234().join('\n') + '\n');
        QVERIFY(window->prompts.boxes.empty());
    }

    // With the operations shown, the copy is the report as the pane got it: with their
    // lines before the blocks.
    void copyReportCarriesTheShownOperations() {
        reduce1234(true);
        QVERIFY(part<QAction>(window->form2, "showOperations")->isChecked());
        QGuiApplication::clipboard()->clear();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        item(menu, "copyReport")->trigger();
        menu->close();
        const QStringList pane = window->form2.resultLines().mid(1); // after the first empty line
        // pane is already a copy and the clipboard is filled, so switching the option off here
        // alters neither. It comes before the checks because a failed one leaves the test at once.
        showOperations(false);
        // The second row starts with 3 under the pivot 1, so clearing it adds -3 times the first
        // row.
        QVERIFY(pane.contains("> R2 += -3 R1"));
        QCOMPARE(QGuiApplication::clipboard()->text(), pane.join('\n') + '\n');
    }

    void copyLatexCopiesTheFragment() {
        reduce1234();
        QGuiApplication::clipboard()->clear();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        item(menu, "copyLatex")->trigger();
        menu->close();
        // Compared as bytes, so line ends and the end of the fragment must match the reference
        // file as well.
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(),
                 fileBytes(QStringLiteral(KORVALEN_CLI_EXPECTED "/two_by_two.tex")));
    }

    // With the last column the right side, the blocks are A|B with the bar.
    void copyLatexDrawsTheBarOfTheRightSide() {
        auto* rightSide = part<QAction>(window->form2, "rightSide");
        rightSide->setChecked(true);
        reduce1234();
        QGuiApplication::clipboard()->clear();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        item(menu, "copyLatex")->trigger();
        menu->close();
        // Put back before the checks, which return on failure, so that later runs do not take the
        // last column for a right side.
        rightSide->setChecked(false);
        const QString latex = QGuiApplication::clipboard()->text();
        // The matrix has two columns, so with the last one split off each block is one column on
        // either side of the bar. The run has four blocks, and none may fall back to the plain
        // matrix form.
        QCOMPARE(latex.count(QStringLiteral("\\left[\\begin{array}{c|c}")), 4);
        QVERIFY(!latex.contains(QStringLiteral("bmatrix")));
    }

    // The copy takes the brackets last chosen in "Экспорт в LaTeX…".
    void copyLatexFollowsTheExportsBrackets() {
        reduce1234();
        QTemporaryDir dir;
        // Answers only the dialog named latexDialog and returns false for others. The bracket
        // style is chosen through the name filter, the second in the list.
        window->prompts.onDialog = [&dir](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files || files->objectName() != "latexDialog")
                return false;
            files->selectNameFilter(files->nameFilters().value(1)); // round brackets
            files->selectFile(dir.filePath("steps.tex"));
            return true;
        };
        window->form2.findChild<QAction*>("exportLatex")->trigger();
        // The handler holds a reference to the local dir, so it is removed before dir goes out of
        // scope.
        window->prompts.onDialog = nullptr;
        QVERIFY2(
            window->prompts.boxes.empty(),
            qPrintable(window->prompts.boxes.empty() ? QString() : window->prompts.boxes[0].text));
        QGuiApplication::clipboard()->clear();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        item(menu, "copyLatex")->trigger();
        menu->close();
        QByteArray expected = fileBytes(QStringLiteral(KORVALEN_CLI_EXPECTED "/two_by_two.tex"));
        // The bracket style changes only the environment's name, at both its begin and its end, so
        // the same reference file serves once the name is replaced.
        expected.replace("bmatrix", "pmatrix");
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), expected);
        QCOMPARE(fileBytes(dir.filePath("steps.tex")), expected);
    }

    // Tests before this one have run reductions, so this also requires that the last reduction
    // does not carry over into another test's window.
    void copyItemsAreOffBeforeAReduction() {
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QVERIFY(!item(menu, "copyReport")->isEnabled());
        QVERIFY(!item(menu, "copyLatex")->isEnabled());
        menu->close();
    }

    // A refused reduction leaves the last good one to copy.
    void refusedRunKeepsTheLastReduction() {
        reduce1234();
        // Indexes count from 0, so this is the third row and column, outside the 2 x 2 matrix. The
        // text is not a number, and the run is refused with one box.
        QVERIFY(typeIntoCell(window->grid(), 2, 2, "x"));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        window->prompts.boxes.clear();
        QGuiApplication::clipboard()->clear();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        item(menu, "copyReport")->trigger();
        menu->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), wholeRunOf1234().join('\n') + '\n');
    }

    void copyResultAsTableComesLast() {
        QMenu* before = openMenu();
        QVERIFY(before);
        QVERIFY(item(before, "copyResultTable"));
        QVERIFY(!item(before, "copyResultTable")->isEnabled()); // no reduction yet
        before->close();

        reduce1234();
        QMenu* menu = openMenu();
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QAction* copyTable = item(menu, "copyResultTable");
        QVERIFY(copyTable);
        QCOMPARE(copyTable->text(), QString::fromUtf8("Копировать результат как таблицу"));
        QCOMPARE(actions.indexOf(copyTable), actions.indexOf(item(menu, "copyLatex")) + 1);
        QVERIFY(copyTable->isEnabled());
        copyTable->trigger();
        menu->close();
        // The matrix reduces to the identity. Cells are parted by tabs and each row, the last
        // included, ends with a line end.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1\t0\n0\t1\n"));
    }

    // The same block as numbers in the user's notation, rounded to 15 significant
    // digits: a spreadsheet reads them as numbers, not as texts or dates.
    void copyResultAsNumbersFollowsTheTable_data() {
        // Each entry of cells is one row of the grid, its values parted by blanks. table holds the
        // exact fractions and numbers the decimal form of the same result.
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("integers") << QStringList{"1 2", "3 4"} << "1\t0\n0\t1\n"
                                  << "1\t0\n0\t1\n";
        // 20/3 = 6.666..., its 15th digit rounded up; -1/8 exactly.
        QTest::newRow("fractions") << QStringList{"3 20 -3/8"} << "1\t20/3\t-1/8\n"
                                   << "1\t6,66666666666667\t-0,125\n";
        // A value of more than 15 digits before the separator: mantissa and exponent.
        QTest::newRow("long") << QStringList{"1 1234567890123456789/1000"}
                              << "1\t1234567890123456789/1000\n"
                              << "1\t1,23456789012346E+15\n";
        // Dividing the row by its pivot 1000000 leaves 1/1000000, which as a number is written
        // with an exponent rather than as a row of zeros.
        QTest::newRow("small") << QStringList{"1000000 1"} << "1\t1/1000000\n"
                               << "1\t1E-06\n";
    }
    void copyResultAsNumbersFollowsTheTable() {
        QFETCH(QStringList, cells);
        QFETCH(QString, table);
        QFETCH(QString, numbers);
        // Some rows hold values such as 1000000, beyond the bound, and would be refused with it in
        // force. It is restored right after the run, before the checks, because the setting is
        // remembered.
        part<QAction>(window->form2, "noBound")->setChecked(true);
        setRows(window->grid(), cells);
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        part<QAction>(window->form2, "noBound")->setChecked(false);
        QVERIFY2(
            window->prompts.boxes.empty(),
            qPrintable(window->prompts.boxes.empty() ? QString() : window->prompts.boxes[0].text));
        QMenu* menu = openMenu();
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QAction* copyNumbers = item(menu, "copyResultNumbers");
        QVERIFY(copyNumbers);
        QCOMPARE(actions.indexOf(copyNumbers), actions.indexOf(item(menu, "copyResultTable")) + 1);
        QVERIFY(copyNumbers->isEnabled());
        item(menu, "copyResultTable")->trigger();
        menu->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), table);
        // The menu was closed after the first copy, so it is opened again and its item looked up
        // anew for the second.
        menu = openMenu();
        QVERIFY(menu);
        item(menu, "copyResultNumbers")->trigger();
        menu->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), numbers);
        // Plain text is all that is offered, so a program that prefers HTML cannot paste something
        // other than the digits compared above.
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
    }

    void copyResultAsNumbersIsOffBeforeAReduction() {
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QVERIFY(item(menu, "copyResultNumbers"));
        QVERIFY(!item(menu, "copyResultNumbers")->isEnabled());
        menu->close();
    }
};

QTEST_MAIN(TestPaneMenu)
#include "tst_paneMenu.moc"
