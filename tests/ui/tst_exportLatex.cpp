// "Экспорт в LaTeX…": the last reduction as a LaTeX fragment in a file, UTF-8 with LF,
// square or round brackets as the dialog's choice.
#include "tests/ui/cliOutput.h"
#include "tests/ui/support.h"

#include "tests/ui/documentSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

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
        window->prompts.onDialog = [&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files || files->objectName() != "latexDialog")
                return false;
            files->selectNameFilter(files->nameFilters().value(filter));
            files->selectFile(path);
            chosen = files->selectedFiles().value(0);
            return true;
        };
        exportAction()->trigger();
        window->prompts.onDialog = nullptr;
        return chosen;
    }

    void reduce1234() {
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
        QCOMPARE(QString(action->text()).remove('&'), QString::fromUtf8("Экспорт в LaTeX…"));
        const QList<QAction*> items = part<QMenu>(window->form2, "N4")->actions();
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
            return false;
        };
        exportAction()->trigger();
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
        if (shown->isChecked())
            shown->trigger();
        reduce1234();
        if (operations)
            shown->trigger();
        const QString file = exportTo(dir.filePath("steps"), filter);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(file, dir.filePath("steps.tex"));
        QByteArray expected = expectedFile(name);
        QVERIFY(!expected.isEmpty());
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
        const QStringList student{"1 2 -1 3 1", "2 4 0 2 6", "1 2 1 -1 5"};
        QTest::newRow("two free unknowns") << student << false << 0 << false;
        QTest::newRow("round brackets, operations") << student << false << 1 << true;
        QTest::newRow("homogeneous") << student << true << 0 << false;
        QTest::newRow("unique") << QStringList{"2 1 -1 8", "-3 -1 2 -11", "-2 1 2 -3"} << false << 1
                                << false;
        // Ranks 2 and 3.
        QTest::newRow("inconsistent")
            << QStringList{"1 1 1 1", "1 2 3 2", "2 3 4 4"} << false << 0 << false;
        QTest::newRow("homogeneous, only zero") << QStringList{"2 1", "1 3"} << true << 0 << true;
    }
    void systemAnswersAsTheCliWritesThem() {
        QFETCH(QStringList, cells);
        QFETCH(bool, homogeneous);
        QFETCH(int, filter);
        QFETCH(bool, operations);
        part<QAction>(window->form2, homogeneous ? "homogeneous" : "rightSide")->setChecked(true);
        part<QAction>(window->form2, "showOperations")->setChecked(operations);
        for (int r = 0; r < cells.size(); ++r) {
            const QStringList row = cells[r].split(QLatin1Char(' '));
            for (int c = 0; c < row.size(); ++c)
                window->grid()->setItem(r, c, new QTableWidgetItem(row[c]));
        }
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        const QString file = exportTo(dir.filePath("system.tex"), filter);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QStringList options{filter == 1 ? "--latex=pmatrix" : "--latex", "--solve"};
        if (homogeneous)
            options << "--homogeneous";
        if (operations)
            options << "--explain";
        const QByteArray expected = cliOutput(options, cells);
        QVERIFY(expected.contains("проверка") || expected.contains("несовместна") ||
                expected.contains("только нулевое решение"));
        QCOMPARE(fileBytes(file), expected);

        // A refused entry leaves the last system's answers to export.
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "x"));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        window->prompts.boxes.clear();
        QVERIFY(QFile::remove(file));
        exportTo(file, filter);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(fileBytes(file), expected);
        // Remembered between windows: leave them off.
        for (const char* item : {"homogeneous", "rightSide", "showOperations"})
            part<QAction>(window->form2, item)->setChecked(false);
    }

    // The last reduction is the one exported, not what the pane holds.
    void exportsTheLastReduction() {
        reduce1234();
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
        QVERIFY2(text.contains("1 & -\\frac{3}{2}\n"), qPrintable(text));
        QVERIFY(!text.contains('\r'));
    }

    void withoutAReductionSaysSo() {
        exportAction()->trigger();
        QCOMPARE(window->prompts.dialogsRun, 0);
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Нет приведения: сначала приведите матрицу к ГСВ"));
    }

    void failureLeavesNoFileAndSaysWhy() {
        reduce1234();
        QTemporaryDir folder;
        const QString file = exportTo(folder.filePath("no/such/folder/steps.tex"));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::Error);
        QCOMPARE(
            window->prompts.boxes[0].text,
            QString::fromUtf8("Не удалось экспортировать LaTeX «%1»: нет такого файла или папки")
                .arg(QDir::toNativeSeparators(file)));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }
};

QTEST_MAIN(TestExportLatex)
#include "tst_exportLatex.moc"
