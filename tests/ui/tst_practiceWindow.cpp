// "Решаю сам" and "Варианты для контрольной…" in the main window, through its real
// widgets and keys: Ctrl+R opens the panel on the grid's typed part; the panel's steps
// leave the grid alone; the one undo pair follows the focus between the panel and the
// grid; "Перенести в сетку" is one step of the grid's; the chain in the pane is what the
// exports take; the run and the panel's own reductions wait for each other; the variants
// dialog opens from "Файл".
#include "tests/ui/support.h"

#include "tests/ui/documentSupport.h"
#include "ui/Actions.h"
#include "ui/practice/PracticeView.h"
#include "ui/variants/Variants.h"

#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoStack>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

class TestPracticeWindow : public WindowSuite {
    Q_OBJECT

private:
    QTemporaryDir dir;

    TForm2& form() { return window->form2; }
    QTableWidget* grid() { return window->grid(); }
    QDockWidget* dock() { return part<QDockWidget>(form(), "PracticeView"); }
    PracticeView* panel() { return part<PracticeView>(form(), "practicePanel"); }
    QLineEdit* operationLine() { return part<QLineEdit>(*panel(), "operationLine"); }
    QTableWidget* panelTable() { return part<QTableWidget>(*panel(), "practiceTable"); }

    QString cell(int r, int c) {
        const QTableWidgetItem* item = grid()->item(r, c);
        return item ? item->text() : QString();
    }
    QStringList panelRow(int r) {
        QStringList row;
        for (int c = 0; c < panelTable()->columnCount(); ++c)
            row << panelTable()->item(r, c)->text();
        return row;
    }
    QString undoCaption() { return part<QAction>(form(), "editUndo")->text().remove('&'); }

    // A key as the user presses it, to whatever has the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    // Ctrl+R from the grid: the panel opens with the focus in its operation line.
    bool openWithCtrlR() {
        grid()->setFocus();
        press(Qt::Key_R, Qt::ControlModifier);
        return dock()->isVisible() && QApplication::focusWidget() == operationLine();
    }
    void typeStep(const QString& text) {
        operationLine()->setFocus();
        typeText(operationLine(), text);
        QTest::keyClick(operationLine(), Qt::Key_Return);
    }
    void click(const char* button) {
        QTest::mouseClick(part<QPushButton>(*panel(), button), Qt::LeftButton);
    }
    // x + 2y with 2x + 4y and x + 3y: korvalen-cli --apply's example of an echelon form.
    bool typeRankTwo() {
        return typeIntoCell(grid(), 0, 0, "1") && typeIntoCell(grid(), 0, 1, "2") &&
               typeIntoCell(grid(), 1, 0, "2") && typeIntoCell(grid(), 1, 1, "4") &&
               typeIntoCell(grid(), 2, 0, "1") && typeIntoCell(grid(), 2, 1, "3");
    }
    QString expected(const char* name) {
        QFile file(QStringLiteral(KORVALEN_CLI_EXPECTED "/") + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                              : QStringLiteral("<unreadable>");
    }
    // Chooses the name in a save dialog of that object name; false when none was run.
    bool exportThrough(const char* action, const char* dialogName, const QString& path) {
        bool chosen = false;
        window->prompts.onDialog = [&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files || files->objectName() != QLatin1String(dialogName))
                return false;
            files->selectFile(path);
            chosen = true;
            return true;
        };
        part<QAction>(form(), action)->trigger();
        window->prompts.onDialog = nullptr;
        return chosen;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void ctrlROpensThePanelOnTheTypedPart() {
        QVERIFY(window->type1234(false));
        QVERIFY(!dock()->isVisible());
        QVERIFY(openWithCtrlR());
        // Tabbed with the step view, on the right.
        QCOMPARE(form().dockWidgetArea(dock()), Qt::RightDockWidgetArea);
        QVERIFY(form().tabifiedDockWidgets(dock()).contains(part<QDockWidget>(form(), "StepView")));
        // The 10 x 10 grid cut to its typed 2 x 2.
        QCOMPARE(panelTable()->rowCount(), 2);
        QCOMPARE(panelTable()->columnCount(), 2);
        QCOMPARE(panelRow(0), (QStringList{"1", "2"}));
        QCOMPARE(panelRow(1), (QStringList{"3", "4"}));
        // Closed again, nothing of it stands between the grid and the pane: Ctrl+Tab
        // goes from one to the other.
        dock()->close();
        grid()->setFocus();
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), window->pane());
        // The toolbar's button is the same item.
        QCOMPARE(part<QToolBar>(form(), "ToolBar1")->actions().last(),
                 part<QAction>(form(), "practice"));
    }

    void stepsChangeThePanelNotTheGrid() {
        QVERIFY(window->type1234(false));
        QUndoStack& gridStack = form().gridHistory().stack();
        const int gridSteps = gridStack.count();
        QVERIFY(openWithCtrlR());
        typeStep("R2 - 3R1");
        QCOMPARE(operationLine()->text(), QString());
        QCOMPARE(panelRow(1), (QStringList{"0", "-2"}));
        QCOMPARE(cell(1, 0), QStringLiteral("3"));
        QCOMPARE(cell(1, 1), QStringLiteral("4"));
        QCOMPARE(gridStack.count(), gridSteps);
        QVERIFY(!part<QLabel>(*panel(), "gridNote")->isVisible());
        // Ctrl+R again keeps the student's work.
        grid()->setFocus();
        press(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(panelRow(1), (QStringList{"0", "-2"}));
        // A change of the grid is only reported; "Начать заново с сетки" takes it.
        QVERIFY(typeIntoCell(grid(), 0, 2, "5"));
        QCOMPARE(panelTable()->columnCount(), 2);
        QVERIFY(part<QLabel>(*panel(), "gridNote")->isVisible());
        click("restartButton");
        QCOMPARE(panelRow(0), (QStringList{"1", "2", "5"}));
        QCOMPARE(panel()->undoStack()->count(), 0);
    }

    void undoFollowsTheFocus() {
        QVERIFY(window->type1234(false));
        QVERIFY(openWithCtrlR());
        typeStep("R2 - 3R1");
        // Focus in the panel: the pair names the panel's step, Ctrl+Z takes it back.
        QCOMPARE(undoCaption(), QString::fromUtf8("Отменить «R₂ → R₂ − 3·R₁»"));
        QCOMPARE(QApplication::focusWidget(), operationLine());
        // Typing in the line is undone there first.
        typeText(operationLine(), QStringLiteral("R1"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(operationLine()->text(), QString());
        QCOMPARE(panel()->undoStack()->index(), 1);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(panelRow(1), (QStringList{"3", "4"}));
        QCOMPARE(panel()->undoStack()->index(), 0);
        QCOMPARE(cell(1, 1), QStringLiteral("4")); // the grid's last edit stays
        // The line would redo its typing; from the panel's table, the step comes back.
        panelTable()->setFocus();
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(panelRow(1), (QStringList{"0", "-2"}));
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // nothing to redo
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(panel()->undoStack()->index(), 0);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(panel()->undoStack()->index(), 1);

        // Focus in the grid: the grid's edit, the panel's step stays.
        QVERIFY(typeIntoCell(grid(), 2, 0, "7"));
        QCOMPARE(cell(2, 0), QStringLiteral("7"));
        QCOMPARE(undoCaption(), QString::fromUtf8("Отменить «правка ячейки»"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(2, 0), QString());
        QCOMPARE(cell(1, 1), QStringLiteral("4"));
        QCOMPARE(panel()->undoStack()->index(), 1);
        QCOMPARE(panelRow(1), (QStringList{"0", "-2"}));
        // And once more the grid's, never the panel's.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(panel()->undoStack()->index(), 1);
        // A panel closed with the focus in it undoes nothing more.
        operationLine()->setFocus();
        QCOMPARE(undoCaption(), QString::fromUtf8("Отменить «R₂ → R₂ − 3·R₁»"));
        dock()->close();
        part<QAction>(form(), "editUndo")->trigger();
        QCOMPARE(panel()->undoStack()->index(), 1);
        QCOMPARE(cell(1, 0), QString());
    }

    void toGridIsOneStepOfTheGrid() {
        QVERIFY(window->type1234(false));
        QVERIFY(openWithCtrlR());
        typeStep("R2 - 3R1");
        typeStep("R2 / -2");
        typeStep("R1 - 2R2");
        QCOMPARE(part<QLabel>(*panel(), "verdict")->text(),
                 QStringLiteral("итог: главный ступенчатый вид; совпадает с ответом"));
        QUndoStack& gridStack = form().gridHistory().stack();
        const int gridSteps = gridStack.count();
        click("toGridButton");
        QCOMPARE(gridStack.count(), gridSteps + 1);
        QCOMPARE(cell(0, 0), QStringLiteral("1"));
        QCOMPARE(cell(0, 1), QStringLiteral("0"));
        QCOMPARE(cell(1, 0), QStringLiteral("0"));
        QCOMPARE(cell(1, 1), QStringLiteral("1"));
        QCOMPARE(grid()->rowCount(), 10);
        // One Ctrl+Z in the grid gives the grid back as it was.
        grid()->setFocus();
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(0, 1), QStringLiteral("2"));
        QCOMPARE(cell(1, 0), QStringLiteral("3"));
        QCOMPARE(cell(1, 1), QStringLiteral("4"));
        QCOMPARE(gridStack.count(), gridSteps + 1); // undone, not dropped
        QCOMPARE(gridStack.index(), gridSteps);
        QCOMPARE(panel()->undoStack()->index(), 3);
    }

    // "В отчёт" writes the chain into the pane as a report; the pane's PDF prints it
    // and "Экспорт в LaTeX…" writes it as korvalen-cli --apply --latex does, until a
    // run of the program's own comes after it.
    void exportsTakeTheChainFromThePane() {
        QVERIFY(typeRankTwo());
        QVERIFY(openWithCtrlR());
        typeStep("R2 - 2R1, R3 - R1");
        typeStep("R2 <-> R3");
        click("toReportButton");
        const QStringList chain = panel()->chainLines();
        QCOMPARE(chain.last(), QStringLiteral("итог: ступенчатый вид, ранг 2"));
        QCOMPARE(form().resultLines().mid(form().resultLines().size() - chain.size()), chain);

        const QString tex = dir.filePath("chain.tex");
        QVERIFY(exportThrough("exportLatex", "latexDialog", tex));
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(QString::fromUtf8(fileBytes(tex)), expected("apply_echelon.tex"));

        const QString pdf = dir.filePath("chain.pdf");
        QVERIFY(exportThrough("exportPdf", "pdfDialog", pdf));
        const QString printed = pdfPageText(pdf).join('\n');
        QVERIFY2(printed.contains(QStringLiteral("> R2 <-> R3")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("итог: ступенчатый вид, ранг 2")),
                 qPrintable(printed));

        // A step made after "В отчёт" is not in the pane, nor in its LaTeX.
        typeStep("R1 - 2R2");
        QVERIFY(exportThrough("exportLatex", "latexDialog", tex));
        QCOMPARE(QString::fromUtf8(fileBytes(tex)), expected("apply_echelon.tex"));

        // After a reduction the export is the reduction's again.
        part<QAction>(form(), "GSV")->trigger();
        QVERIFY(waitForReduction(form()));
        QVERIFY(exportThrough("exportLatex", "latexDialog", tex));
        const QString reduced = QString::fromUtf8(fileBytes(tex));
        QVERIFY2(!reduced.contains(QStringLiteral("итог")), qPrintable(reduced));
        QVERIFY2(reduced.contains(QStringLiteral("1 & 0 \\\\")), qPrintable(reduced));
    }

    void paneMenuCopiesTheChainWhileThereAreSteps() {
        QVERIFY(window->type1234(false));
        QVERIFY(openWithCtrlR());
        QAction* copy = part<QAction>(form(), "copyChain");
        {
            QMenu menu;
            form().windowActions().addPaneItems(menu);
            QVERIFY(menu.actions().contains(copy));
            QVERIFY(!copy->isEnabled());
        }
        typeStep("R1 <-> R2");
        QMenu menu;
        form().windowActions().addPaneItems(menu);
        QVERIFY(copy->isEnabled());
        QApplication::clipboard()->clear();
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), panel()->chainLines().join('\n') + '\n');
    }

    // The hint and the solution run reductions, which share the process's memory budget
    // with the window's run; "В отчёт" and "Перенести в сетку" would change what the run
    // writes and reads. They wait for it; the steps themselves do not.
    void panelsReductionsWaitForTheRun() {
        QVERIFY(window->type1234(false));
        QVERIFY(openWithCtrlR());
        typeStep("R1 <-> R2");
        fillHardGrid(form());
        part<QAction>(form(), "GSV")->trigger();
        QVERIFY(form().reductionRunning());
        for (const char* name : {"hintButton", "solutionButton", "toReportButton", "toGridButton"})
            QVERIFY2(!part<QPushButton>(*panel(), name)->isEnabled(), name);
        // A hint asked for anyway shows nothing.
        panel()->showHint();
        QVERIFY(!part<QLabel>(*panel(), "hint")->isVisible());
        typeStep("R1 <-> R2");
        QCOMPARE(panel()->undoStack()->count(), 2);
        form().cancelReduction();
        QVERIFY(waitForReduction(form()));
        for (const char* name : {"hintButton", "solutionButton", "toReportButton", "toGridButton"})
            QVERIFY2(part<QPushButton>(*panel(), name)->isEnabled(), name);
        click("hintButton");
        QVERIFY(part<QLabel>(*panel(), "hint")->isVisible());
    }

    void variantsItemOpensTheDialog() {
        QAction* item = part<QAction>(form(), "variants");
        QString opened;
        window->prompts.onDialog = [&](QDialog& dialog) {
            if (qobject_cast<Variants*>(&dialog))
                opened = dialog.objectName();
            return false; // closed, as "Закрыть" does
        };
        item->trigger();
        QCOMPARE(opened, QStringLiteral("Variants"));
        QCOMPARE(window->prompts.dialogsRun, 1);
        // The same dialog again, with what was chosen in it.
        auto* dialog = part<Variants>(form(), "Variants");
        part<QSpinBox>(*dialog, "count")->setValue(3);
        item->trigger();
        QCOMPARE(window->prompts.dialogsRun, 2);
        QCOMPARE(part<Variants>(form(), "Variants")->params().count, 3);
        window->prompts.onDialog = nullptr;
    }

    // Ctrl+K opens the chain's check; "Открыть в «Решаю сам»" starts the panel at the
    // last right matrix of the chain (the third is not equivalent to the second), not at
    // the grid.
    void checkOpensAndHandsItsLastRightMatrixToThePanel() {
        QVERIFY(window->type1234(false));
        bool checked = false;
        window->prompts.onDialog = [&](QDialog& dialog) {
            if (dialog.objectName() != QLatin1String("CheckSolution"))
                return false;
            part<QPlainTextEdit>(dialog, "chainText")
                ->setPlainText(
                    QStringLiteral("1 2 3\n3 4 5\n\n1 2 3\n0 -2 -4\n\n1 2 3\n0 -2 -3\n"));
            part<QPushButton>(dialog, "check")->click();
            auto* practice = part<QPushButton>(dialog, "openPractice");
            checked = QTest::qWaitFor([practice] { return practice->isEnabled(); }, waitLimitMs);
            if (checked)
                practice->click();
            return checked;
        };
        QTest::keyClick(&form(), Qt::Key_K, Qt::ControlModifier);
        window->prompts.onDialog = nullptr;
        QVERIFY(checked);
        QCOMPARE(window->prompts.dialogsRun, 1);
        QTRY_VERIFY_WITH_TIMEOUT(dock()->isVisible(), waitLimitMs);
        QCOMPARE(panelTable()->rowCount(), 2);
        QCOMPARE(panelRow(0),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(panelRow(1),
                 (QStringList{QStringLiteral("0"), QStringLiteral("-2"), QStringLiteral("-4")}));
    }
};

QTEST_MAIN(TestPracticeWindow)
#include "tst_practiceWindow.moc"
