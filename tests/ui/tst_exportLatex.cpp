// "Экспорт в LaTeX…": the last run (a reduction, the inverse, the determinant, Cramer's
// rule) as a LaTeX fragment in a file, UTF-8 with LF, square or round brackets as the
// dialog's choice.
#include "tests/ui/cliOutput.h"
#include "tests/ui/support.h"

#include "tests/ui/documentSupport.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Runs the matrix tools from the window, exports the result through the file dialog and compares
// the file byte for byte with a stored fragment or with the output of the command line program. A
// test fills the grid, triggers a run, waits for it to end and calls exportTo(); some also copy
// the LaTeX from the pane's context menu, which must give the same text. prompts records the
// message boxes, so a success is checked by finding none. Some menu settings are remembered
// between windows, so tests that change them switch them back.
class TestExportLatex : public WindowSuite {
    Q_OBJECT

private:
    QTemporaryDir dir;

    QAction* exportAction() { return window->form2.findChild<QAction*>("exportLatex"); }

    static QByteArray expectedFile(const QString& name) {
        return fileBytes(QStringLiteral(KORVALEN_CLI_EXPECTED "/") + name);
    }

    // Chooses the name and the filter (0 square brackets, 1 round) in the export's file
    // dialog; returns the file the dialog hands over.
    QString exportTo(const QString& path, int filter = 0) {
        QString chosen;
        // The handler holds references to local variables, so it is removed before this method
        // returns. It gives false for any other dialog; then chosen stays empty and the caller's
        // comparison of the file fails.
        window->prompts.onDialog = [&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files || files->objectName() != "latexDialog")
                return false;
            files->selectNameFilter(files->nameFilters().value(filter));
            files->selectFile(path);
            // Read back after the name is set, since the dialog may complete it: "steps" comes
            // back as "steps.tex".
            chosen = files->selectedFiles().value(0);
            return true;
        };
        exportAction()->trigger();
        window->prompts.onDialog = nullptr;
        return chosen;
    }

    // Copies the LaTeX through the pane's context menu, as a right click offers it;
    // "<disabled>" when the item is off.
    QString copyLatexFromThePane() {
        // A scroll area gets its mouse and context menu events through the viewport, so the event
        // is sent there, with the same point in global coordinates for the menu.
        QWidget* viewport = window->pane()->viewport();
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QMenu* menu = nullptr;
        // The menu may open only after some events, so the condition looks for the active popup
        // again each time and keeps it once found.
        if (!QTest::qWaitFor(
                [&menu] {
                    return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()));
                },
                waitLimitMs))
            return QStringLiteral("<no menu>");
        // The texts in angle brackets are never valid LaTeX output, so a failed comparison tells a
        // missing menu, a missing item and a disabled item apart.
        QString copied = QStringLiteral("<no item>");
        for (QAction* item : menu->actions())
            if (item->objectName() == "copyLatex") {
                // Cleared first, so that text left by an earlier copy cannot pass for this one.
                // Triggering a disabled action does nothing.
                QGuiApplication::clipboard()->clear();
                item->trigger();
                copied = item->isEnabled() ? QGuiApplication::clipboard()->text()
                                           : QStringLiteral("<disabled>");
            }
        // Closed so that the next call waits for a menu of its own and does not find this one.
        menu->close();
        return copied;
    }

    void fillGrid(const QStringList& rows) { setRows(window->grid(), rows); }

    // A failed QVERIFY in here records the failure but returns only from this helper, not from the
    // test that called it.
    void reduce1234() {
        // The setting changes the exported text, so the callers count on it being off at the
        // start.
        QVERIFY(!part<QAction>(window->form2, "showOperations")->isChecked());
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
    }

    void exportFollowsThePdfExportInTheFileMenu() {
        QAction* action = exportAction();
        QVERIFY(action);
        // The ampersand marks the keyboard shortcut and is not part of the visible name.
        QCOMPARE(QString(action->text()).remove('&'), QString::fromUtf8("Экспорт в LaTeX…"));
        const QList<QAction*> items = part<QMenu>(window->form2, "N4")->actions();
        // Exactly one item stands between the two. An action missing from the menu has index -1,
        // so the comparison fails whichever of them is absent.
        QCOMPARE(items.indexOf(action), items.indexOf(part<QAction>(window->form2, "Save")) + 2);
    }

    void dialogOffersBothBrackets() {
        QStringList filters;
        QString suffix;
        reduce1234();
        window->prompts.onDialog = [&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (files) {
                filters = files->nameFilters();
                suffix = files->defaultSuffix();
            }
            // false declines the dialog. Nothing is exported then, and the empty list of boxes
            // below shows that cancelling is silent.
            return false;
        };
        exportAction()->trigger();
        // The order matters as well as the text: exportTo() picks the brackets by index, 0 for
        // square and 1 for round.
        QCOMPARE(filters,
                 QStringList({QString::fromUtf8("LaTeX, квадратные скобки — bmatrix (*.tex)"),
                              QString::fromUtf8("LaTeX, круглые скобки — pmatrix (*.tex)")}));
        QCOMPARE(suffix, QStringLiteral("tex"));
        QVERIFY(window->prompts.boxes.empty());
    }

    // The window writes what korvalen-cli --latex writes, byte for byte.
    void writesTheHandWrittenFragment_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("operations");
        QTest::newRow("square brackets") << 0 << "two_by_two.tex" << false;
        QTest::newRow("round brackets") << 1 << "two_by_two.tex" << false;
        QTest::newRow("operations shown") << 0 << "two_by_two_explain.tex" << true;
    }
    void writesTheHandWrittenFragment() {
        QFETCH(int, filter);
        QFETCH(QString, name);
        QFETCH(bool, operations);
        // "Вид → Показывать операции" labels the arrows.
        QAction* shown = part<QAction>(window->form2, "showOperations");
        // Switched off before the reduction because reduce1234() insists on it.
        if (shown->isChecked())
            shown->trigger();
        reduce1234();
        // Switched on only after the reduction has ended, so the export has to label the arrows of
        // steps that are already there.
        if (operations)
            shown->trigger();
        const QString file = exportTo(dir.filePath("steps"), filter);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(file, dir.filePath("steps.tex"));
        QByteArray expected = expectedFile(name);
        // Keeps an empty expected text from matching an empty export.
        QVERIFY(!expected.isEmpty());
        // The two kinds of brackets differ only in the name of the environment, so one stored file
        // serves both.
        if (filter == 1)
            expected.replace("bmatrix", "pmatrix");
        QCOMPARE(fileBytes(file), expected);
        if (operations)
            shown->trigger(); // remembered between windows: leave it off
    }

    // A system read off the grid: the chain of A|B (a homogeneous system's A has no bar)
    // and its answers, byte for byte as korvalen-cli --latex --solve writes them.
    void systemAnswersAsTheCliWritesThem_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("homogeneous");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("operations");
        // With the last column as the right side there are four unknowns. Taking twice the first
        // row from the second, and the first from the third, leaves 0 0 2 -4 4 both times: rank 2,
        // so two unknowns are free. The homogeneous row reads the same cells as five unknowns.
        const QStringList student{"1 2 -1 3 1", "2 4 0 2 6", "1 2 1 -1 5"};
        QTest::newRow("two free unknowns") << student << false << 0 << false;
        QTest::newRow("round brackets, operations") << student << false << 1 << true;
        QTest::newRow("homogeneous") << student << true << 0 << false;
        // The solution is 2, 3, -1; the first equation gives 4 + 3 + 1 = 8.
        QTest::newRow("unique") << QStringList{"2 1 -1 8", "-3 -1 2 -11", "-2 1 2 -3"} << false << 1
                                << false;
        // Ranks 2 and 3.
        QTest::newRow("inconsistent")
            << QStringList{"1 1 1 1", "1 2 3 2", "2 3 4 4"} << false << 0 << false;
        // The determinant is 2 * 3 - 1 * 1 = 5, so zero is the only solution.
        QTest::newRow("homogeneous, only zero") << QStringList{"2 1", "1 3"} << true << 0 << true;
    }
    void systemAnswersAsTheCliWritesThem() {
        QFETCH(QStringList, cells);
        QFETCH(bool, homogeneous);
        QFETCH(int, filter);
        QFETCH(bool, operations);
        // Chosen before the run, since it decides whether the last column is read as the right
        // side or as one more unknown.
        part<QAction>(window->form2, homogeneous ? "homogeneous" : "rightSide")->setChecked(true);
        part<QAction>(window->form2, "showOperations")->setChecked(operations);
        setRows(window->grid(), cells);
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        const QString file = exportTo(dir.filePath("system.tex"), filter);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        // The same choices as in the window, given as options: the brackets, the kind of system
        // and the operations.
        QStringList options{filter == 1 ? "--latex=pmatrix" : "--latex", "--solve"};
        if (homogeneous)
            options << "--homogeneous";
        if (operations)
            options << "--explain";
        const QByteArray expected = cliOutput(options, cells);
        // Each kind of answer has its own words: a check of the solution, "inconsistent" or "only
        // the zero solution". Without them the two programs could agree on a text that holds no
        // answer at all.
        QVERIFY(expected.contains("проверка") || expected.contains("несовместна") ||
                expected.contains("только нулевое решение"));
        QCOMPARE(fileBytes(file), expected);

        // A refused entry leaves the last system's answers to export.
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "x"));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        // Exactly one box for the refused cell. It is cleared so that the check after the next
        // export sees only new ones.
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        window->prompts.boxes.clear();
        // The old file is removed, so the comparison below can only pass on a file written after
        // the refusal.
        QVERIFY(QFile::remove(file));
        exportTo(file, filter);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(fileBytes(file), expected);
        // Remembered between windows: leave them off.
        for (const char* item : {"homogeneous", "rightSide", "showOperations"})
            part<QAction>(window->form2, item)->setChecked(false);
    }

    // After "Обратная матрица", "Определитель" or "Метод Крамера" the export and the copy
    // write what korvalen-cli --latex writes with --inverse, --det or --cramer and the
    // same method, pivot rule and operations, byte for byte, though a reduction of the
    // grid came before. A refused run after it, of either kind, and the grid edited
    // since leave that run's LaTeX, as the pane still shows it; a reduction that ends
    // takes its place.
    void runsAsTheCliWritesThem_data() {
        // Each row names the action, the grid, the method, the pivot rule, the brackets and the
        // operations setting. The last column is a piece of text that shows the intended answer
        // was reached.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("pivot");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("operations");
        QTest::addColumn<QString>("answer"); // what the CLI's answer must hold
        // The zero in the corner cannot be a pivot, so the rows have to be exchanged. The
        // determinant is -2 * (12 - 9) + (3 - 6) = -9.
        const QStringList exchange{"0 2 1", "3 6 9", "1 1 4"};
        const QStringList system{"2 1 -1 8", "-3 -1 2 -11", "-2 1 2 -3"};
        QTest::newRow("inverse") << "inverse" << exchange << "classic"
                                 << "first" << 0 << false << "A^{-1} =";
        QTest::newRow("inverse, Jordan-Gauss, integer pivots, round brackets, operations")
            << "inverse" << exchange << "jordan"
            << "integer" << 1 << true << "A^{-1} =";
        // The determinant is 1/2 - 1/12 = 5/12, so the inverse exists and has fractions on the
        // way.
        QTest::newRow("inverse of fractions, unit pivots")
            << "inverse" << QStringList{"1/2 1/3", "1/4 1"} << "classic"
            << "unit" << 1 << false << "A^{-1} =";
        // 1 * 4 - 2 * 2 = 0: the export then holds the statement that the matrix is singular, and
        // no inverse.
        QTest::newRow("inverse of a singular matrix")
            << "inverse" << QStringList{"1 2", "2 4"} << "classic"
            << "first" << 0 << true << "матрица вырождена";
        QTest::newRow("determinant") << "determinant" << exchange << "classic"
                                     << "first" << 0 << false << "\\det A = -9";
        QTest::newRow("determinant, Gauss, integer pivots, round brackets, operations")
            << "determinant" << exchange << "gauss"
            << "integer" << 1 << true << "\\det A = -9";
        // Expanding along the first row gives 2 * (-4) - 1 * (-2) - 1 * (-5) = -1.
        QTest::newRow("determinant, Jordan-Gauss, operations")
            << "determinant" << QStringList{"2 1 -1", "-3 -1 2", "-2 1 2"} << "jordan"
            << "first" << 0 << true << "\\det A = -1";
        QTest::newRow("determinant of a singular matrix")
            << "determinant" << QStringList{"1 2 3", "4 5 6", "7 8 9"} << "classic"
            << "unit" << 0 << false << "\\det A = 0";
        QTest::newRow("cramer") << "cramer" << system << "classic"
                                << "first" << 0 << false << "x_{3} = ";
        // The determinant is -1/6 - 1 = -7/6, and the one for the second unknown is 1 - 3 = -2, so
        // the second unknown is 12/7.
        QTest::newRow("cramer of fractions, Gauss, round brackets, operations")
            << "cramer" << QStringList{"1/2 1 3", "1 -1/3 2"} << "gauss"
            << "unit" << 1 << true << "x_{2} = ";
        // The first three columns have determinant 0, so the rule gives no solution and the text
        // must say so.
        QTest::newRow("cramer, D = 0")
            << "cramer" << QStringList{"1 2 3 1", "4 5 6 2", "7 8 9 3"} << "classic"
            << "first" << 0 << false << "\\Delta = 0";
    }
    void runsAsTheCliWritesThem() {
        QFETCH(QString, item);
        QFETCH(QStringList, cells);
        QFETCH(QString, method);
        QFETCH(QString, pivot);
        QFETCH(int, filter);
        QFETCH(bool, operations);
        QFETCH(QString, answer);
        auto action = [this](const QString& name) {
            // The temporary byte array lives until the end of the whole expression, so the pointer
            // stays valid during the call.
            return part<QAction>(window->form2, name.toLatin1().constData());
        };
        auto choose = [&](const QString& m, const QString& p, bool shown) {
            // Builds the action's name from the option's word: "jordan" gives "methodJordan" and
            // "first" gives "pivotFirst".
            action("method" + m.left(1).toUpper() + m.mid(1))->trigger();
            action("pivot" + p.left(1).toUpper() + p.mid(1))->trigger();
            action("showOperations")->setChecked(shown);
        };
        auto run = [&](const QString& name) {
            action(name)->trigger();
            return waitForReduction(window->form2);
        };
        choose(method, pivot, operations);
        fillGrid(cells);
        // The plain reduction comes first, so the export can only match if the run after it has
        // taken its place.
        QVERIFY(run("GSV"));
        QVERIFY(run(item));
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        const QString file = exportTo(dir.filePath("run.tex"), filter);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));

        const QString option = item == "inverse"       ? "--inverse"
                               : item == "determinant" ? "--det"
                                                       : "--cramer";
        // The method and pivot words are used as they stand for the command line and, through
        // choose(), for the menu, so both sides work the same way.
        const QStringList common{filter == 1 ? "--latex=pmatrix" : "--latex", "--method", method,
                                 "--pivot", pivot};
        const QStringList explain = operations ? QStringList{"--explain"} : QStringList{};
        const QByteArray expected = cliOutput(common + explain + QStringList{option}, cells);
        // Guards the expected text itself: the command line must have reached the answer named in
        // the data row.
        QVERIFY2(expected.contains(answer.toUtf8()), expected.constData());
        QCOMPARE(fileBytes(file), expected);
        QCOMPARE(copyLatexFromThePane().toUtf8(), expected);

        // The refused runs change nothing the pane shows, nor the LaTeX: a cell refused
        // by the reduction and by the same run, and the other run refused for the
        // grid's shape before it starts.
        const QString first = cells[0].section(QLatin1Char(' '), 0, 0);
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "x"));
        // Cramer's rule is run here on grids with one column more than rows, and the other two on
        // square ones, so each kind of grid is the wrong shape for the other.
        const QString wrongShape = item == "cramer" ? "determinant" : "cramer";
        for (const QString& refused : {QStringLiteral("GSV"), item, wrongShape}) {
            // run() must return true for a refused run too, including one that is turned away
            // before any work starts.
            QVERIFY(run(refused));
            QCOMPARE(window->prompts.boxes.size(), size_t(1));
            window->prompts.boxes.clear();
            // The file is removed on each pass, so each refusal is followed by a fresh export. The
            // boxes are emptied for the same reason: one refusal, one box.
            QVERIFY(QFile::remove(file));
            exportTo(file, filter);
            QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
            // Names the refused action in the failure message, which a plain comparison in this
            // loop would not show.
            QVERIFY2(fileBytes(file) == expected, qPrintable(refused));
        }
        QCOMPARE(copyLatexFromThePane().toUtf8(), expected);

        // The next reduction is the one exported. The refused cell's editor is open on
        // its text: the user selects it all and types the number again.
        if (QWidget* editor = cellEditor(window->grid()))
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(typeIntoCell(window->grid(), 0, 0, first));
        QVERIFY(run("GSV"));
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        exportTo(file, filter);
        // The same options without the one for the run: now the plain steps of the reduction are
        // expected.
        const QByteArray reduction = cliOutput(common + explain, cells);
        // Makes sure that the command line gave a real fragment before the two are compared.
        QVERIFY(reduction.startsWith("% Korvalen"));
        QCOMPARE(fileBytes(file), reduction);
        choose("classic", "first", false); // remembered between windows
    }

    // Cramer's rule, which has no blocks, has LaTeX to export and copy without a
    // reduction before it.
    void aRunWithoutAReductionExports() {
        fillGrid({"2 1 -1 8", "-3 -1 2 -11", "-2 1 2 -3"});
        part<QAction>(window->form2, "cramer")->trigger();
        QVERIFY(waitForReduction(window->form2));
        // No steps are stored, so the exported text can only come from the run itself.
        QVERIFY(window->form2.lastSteps().empty());
        const QString file = exportTo(dir.filePath("cramer.tex"));
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        const QByteArray expected =
            cliOutput({"--latex", "--cramer"}, {"2 1 -1 8", "-3 -1 2 -11", "-2 1 2 -3"});
        QVERIFY(expected.contains("x_{1} = "));
        QCOMPARE(fileBytes(file), expected);
        QCOMPARE(copyLatexFromThePane().toUtf8(), expected);
    }

    // The last reduction is the one exported, not what the pane holds.
    void exportsTheLastReduction() {
        reduce1234();
        // Two actions and a new matrix stand between the first reduction and the second, whose
        // numbers are the ones the file must show.
        part<QAction>(window->form2, "clR")->trigger();
        part<QAction>(window->form2, "clS")->trigger();
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "-1/2"));
        QVERIFY(typeIntoCell(window->grid(), 0, 1, "3/4"));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        const QString file = exportTo(dir.filePath("fractions.tex"));
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        const QString text = QString::fromUtf8(fileBytes(file));
        QVERIFY2(text.startsWith("% Korvalen 1.0\n"), qPrintable(text));
        QVERIFY2(text.contains("-\\frac{1}{2} & \\frac{3}{4}\n"), qPrintable(text));
        // Dividing the row by -1/2 gives 1 and 3/4 / (-1/2) = -3/2.
        QVERIFY2(text.contains("1 & -\\frac{3}{2}\n"), qPrintable(text));
        QVERIFY(!text.contains('\r'));
    }

    void withoutAReductionSaysSo() {
        exportAction()->trigger();
        // The message comes before any file dialog, so the user is not asked for a name when there
        // is nothing to write.
        QCOMPARE(window->prompts.dialogsRun, 0);
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Нет приведения: сначала приведите матрицу к ГСВ"));
    }

    void failureLeavesNoFileAndSaysWhy() {
        reduce1234();
        QTemporaryDir folder;
        // The folders in this path do not exist. The dialog still hands over the name, so the
        // failure comes from writing the file.
        const QString file = exportTo(folder.filePath("no/such/folder/steps.tex"));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::Error);
        // The message must name the file as the dialog returned it, with the separators of the
        // platform.
        QCOMPARE(
            window->prompts.boxes[0].text,
            QString::fromUtf8("Не удалось экспортировать LaTeX «%1»: нет такого файла или папки")
                .arg(QDir::toNativeSeparators(file)));
        QVERIFY(!QFile::exists(file));
        // Hidden entries are listed too, so neither a temporary file nor a newly made folder may
        // be left behind.
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }
};

QTEST_MAIN(TestExportLatex)
#include "tst_exportLatex.moc"
