// The course's methods in the window: the choices of "Расчёты → Метод" and "Ведущий
// элемент", kept between windows; the reduction, the determinant and Cramer's rule run
// on the worker and write into the pane exactly what korvalen-cli writes for them (the
// hand-checked files of the CLI's tests); their refusals; the export to a workbook.
#include "tests/display_value.h"
#include "tests/ui/documentSupport.h"
#include "tests/ui/support.h"

#include "ui/Actions.h"
#include "ui/Form.h"
#include "ui/files/ProgramSettings.h"
#include "ui/steps/StepView.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gmpxx.h>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// The CLI tests' matrices: a 3 x 4 system with x = (2, 3, -1); one whose first pivot
// needs an exchange (det -9); a singular square system.
const QList<QStringList> systemOf3 = {
    {"2", "1", "-1", "8"}, {"-3", "-1", "2", "-11"}, {"-2", "1", "2", "-3"}};
const QList<QStringList> exchange = {{"0", "2", "1"}, {"3", "6", "9"}, {"1", "1", "4"}};
const QList<QStringList> singularSystem = {
    {"1", "2", "3", "1"}, {"4", "5", "6", "2"}, {"7", "8", "9", "3"}};

QStringList expectedLines(const QString& name) {
    QFile file(QStringLiteral(KORVALEN_CLI_EXPECTED "/methods/") + name + ".txt");
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no expected file %1>").arg(name)};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A cell's number exactly: a display text ("-3/2"), or a decimal with either mark
// ("0,5" is how a number cell of the workbook comes back under a comma locale).
mpq_class exactly(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.isEmpty())
        return 0;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return korvalen::testing::displayValue(text.toStdString());
    const QString digits = text.left(point) + text.mid(point + 1);
    const QString ten = QStringLiteral("1") + QString(text.size() - point - 1, QLatin1Char('0'));
    mpq_class value(mpz_class(digits.toStdString()), mpz_class(ten.toStdString()));
    value.canonicalize();
    return value;
}

} // namespace

class TestMethods : public WindowSuite {
    Q_OBJECT

    QTemporaryDir dir;

    QAction* action(const char* name) { return part<QAction>(window->form2, name); }

    // Types the matrix into the grid's top left cells, as the user would.
    bool typeMatrix(const QList<QStringList>& rows) {
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!typeIntoCell(window->grid(), r, c, rows[r][c]))
                    return false;
        return true;
    }

    void setChecked(const char* name, bool on) {
        if (action(name)->isChecked() != on)
            action(name)->trigger();
    }

    // Runs the item and returns what it added to the pane.
    QStringList runAndTakeLines(const char* item) {
        const qsizetype before = window->form2.resultLines().size();
        action(item)->trigger();
        if (!waitForReduction(window->form2))
            return {"<still running>"};
        return window->form2.resultLines().mid(before);
    }

    // The choices are kept between windows: every test starts from the defaults.
    void startFromDefaults() {
        for (const char* name : {"methodClassic", "pivotFirst"})
            setChecked(name, true);
        for (const char* name : {"showOperations", "rightSide"})
            setChecked(name, false);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
    }

    void theChoiceIsKeptForTheNextWindow() {
        startFromDefaults();
        QVERIFY(action("methodClassic")->isChecked());
        action("methodGauss")->trigger();
        action("pivotInteger")->trigger();
        QVERIFY(!action("methodClassic")->isChecked());
        QCOMPARE(programSettings().value("calc/method").toString(), QStringLiteral("gauss"));
        QCOMPARE(programSettings().value("calc/pivot").toString(), QStringLiteral("integer"));
        {
            RecordingPrompts prompts;
            TForm2 next(prompts, QStringLiteral(","));
            QVERIFY(next.findChild<QAction*>("methodGauss")->isChecked());
            QVERIFY(next.findChild<QAction*>("pivotInteger")->isChecked());
            QVERIFY(!next.findChild<QAction*>("pivotFirst")->isChecked());
        }
        // A text no item keeps is the default's.
        programSettings().setValue("calc/method", "gaus");
        programSettings().setValue("calc/pivot", "");
        {
            RecordingPrompts prompts;
            TForm2 next(prompts, QStringLiteral(","));
            QVERIFY(next.findChild<QAction*>("methodClassic")->isChecked());
            QVERIFY(next.findChild<QAction*>("pivotFirst")->isChecked());
            QCOMPARE(next.windowActions().chosen("calc/method"), QStringLiteral("classic"));
        }
    }

    // Ctrl+Enter under a method writes what korvalen-cli writes with the same options.
    void reductionWritesWhatTheCliWrites_data() {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("pivot");
        QTest::addColumn<bool>("solve");
        QTest::addColumn<QList<QStringList>>("matrix");
        QTest::newRow("gauss_first_system_solve") << "gauss_first_system_solve"
                                                  << "methodGauss"
                                                  << "pivotFirst" << true << systemOf3;
        QTest::newRow("gauss_integer_system_solve") << "gauss_integer_system_solve"
                                                    << "methodGauss"
                                                    << "pivotInteger" << true << systemOf3;
        QTest::newRow("jordan_first_exchange") << "jordan_first_exchange"
                                               << "methodJordan"
                                               << "pivotFirst" << false << exchange;
        QTest::newRow("classic_unit_exchange") << "classic_unit_exchange"
                                               << "methodClassic"
                                               << "pivotUnit" << false << exchange;
    }
    void reductionWritesWhatTheCliWrites() {
        startFromDefaults();
        QFETCH(QString, expected);
        QFETCH(QString, method);
        QFETCH(QString, pivot);
        QFETCH(bool, solve);
        QFETCH(QList<QStringList>, matrix);
        setChecked("showOperations", true);
        setChecked("rightSide", solve);
        action(method.toLatin1().constData())->trigger();
        action(pivot.toLatin1().constData())->trigger();
        QVERIFY(typeMatrix(matrix));
        const qsizetype before = window->form2.resultLines().size();
        Window::pressCtrlEnter(window->grid());
        QVERIFY(waitForReduction(window->form2));
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(window->form2.resultLines().mid(before), expectedLines(expected));
    }

    // Under the Gauss method the status bar's determinant is read off the operations,
    // not off an identity the run never reaches.
    void gaussShowsTheDeterminantOfTheMatrix() {
        startFromDefaults();
        action("methodGauss")->trigger();
        QVERIFY(typeMatrix(exchange));
        Window::pressCtrlEnter(window->grid());
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(part<QLabel>(window->form2, "resultField")->text(),
                 QString::fromUtf8("ранг 3; det = -9"));
    }

    // The inverse's A|I under every method that reaches the reduced form: the status
    // bar's determinant is the matrix's whatever the pivots were.
    void inverseUnderTheMethods_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("pivot");
        QTest::newRow("classic unit") << "methodClassic"
                                      << "pivotUnit";
        QTest::newRow("classic integer") << "methodClassic"
                                         << "pivotInteger";
        QTest::newRow("jordan first") << "methodJordan"
                                      << "pivotFirst";
        QTest::newRow("jordan integer") << "methodJordan"
                                        << "pivotInteger";
    }
    void inverseUnderTheMethods() {
        QFETCH(QString, method);
        QFETCH(QString, pivot);
        startFromDefaults();
        action(method.toLatin1().constData())->trigger();
        action(pivot.toLatin1().constData())->trigger();
        QVERIFY(typeMatrix(exchange));
        const QStringList written = runAndTakeLines("inverse");
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(part<QLabel>(window->form2, "resultField")->text(),
                 QString::fromUtf8("ранг 3; det = -9"));
        // The same inverse as the program's own two passes find.
        startFromDefaults();
        const QStringList classic = runAndTakeLines("inverse");
        QCOMPARE(classic.value(classic.size() - 4), QString::fromUtf8("обратная матрица:"));
        QCOMPARE(written.mid(written.size() - 4), classic.mid(classic.size() - 4));
    }

    void determinantWritesWhatTheCliWrites_data() {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("pivot");
        QTest::newRow("det_first_exchange") << "det_first_exchange"
                                            << "methodClassic"
                                            << "pivotFirst";
        QTest::newRow("det_integer_exchange") << "det_integer_exchange"
                                              << "methodGauss"
                                              << "pivotInteger";
        QTest::newRow("det_jordan_exchange") << "det_jordan_exchange"
                                             << "methodJordan"
                                             << "pivotFirst";
    }
    void determinantWritesWhatTheCliWrites() {
        startFromDefaults();
        QFETCH(QString, expected);
        QFETCH(QString, method);
        QFETCH(QString, pivot);
        action(method.toLatin1().constData())->trigger();
        action(pivot.toLatin1().constData())->trigger();
        // Read from the typed part: the rest of the 10 x 10 grid is empty.
        QVERIFY(typeMatrix(exchange));
        const QStringList written = runAndTakeLines("determinant");
        QCOMPARE(written, expectedLines(expected));
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        // The step view walks the derivation's blocks, one for each block written, and
        // shows the value under them.
        auto* view = part<StepView>(window->form2, "StepView");
        QCOMPARE(view->count(), int(written.count(separatorLine)));
        QVERIFY(view->count() > 1);
        view->last();
        QCOMPARE(part<QLabel>(*view, "solution")->text(), QStringLiteral("det A = -9"));
        QCOMPARE(part<QLabel>(window->form2, "resultField")->text(),
                 QString::fromUtf8("ранг 3; det = -9"));
        // The determinant's run leaves the last reduction alone: nothing to export yet.
        QVERIFY(window->form2.lastSteps().empty());
        QVERIFY(!action("exportXlsx")->isEnabled());
    }

    void cramerWritesWhatTheCliWrites_data() {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<QStringList>>("matrix");
        QTest::newRow("cramer_system") << "cramer_system" << systemOf3;
        QTest::newRow("cramer_singular") << "cramer_singular" << singularSystem;
    }
    void cramerWritesWhatTheCliWrites() {
        startFromDefaults();
        QFETCH(QString, expected);
        QFETCH(QList<QStringList>, matrix);
        QVERIFY(typeMatrix(matrix));
        QCOMPARE(runAndTakeLines("cramer"), expectedLines(expected));
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
    }

    // A matrix of the wrong shape is refused with the CLI's message, and nothing runs.
    void wrongShapesAreRefused_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QList<QStringList>>("matrix");
        QTest::addColumn<QString>("message");
        QTest::newRow("determinant of 3 x 4")
            << "determinant"
            << "methodClassic" << systemOf3 << QString::fromUtf8("матрица не квадратная");
        QTest::newRow("cramer of 3 x 3")
            << "cramer"
            << "methodClassic" << exchange << QString::fromUtf8("нужна матрица n × (n+1)");
        QTest::newRow("inverse under gauss")
            << "inverse"
            << "methodGauss" << exchange
            << QString::fromUtf8(korvalen::ui::texts::inverseNeedsReducedForm);
    }
    void wrongShapesAreRefused() {
        startFromDefaults();
        QFETCH(QString, item);
        QFETCH(QString, method);
        QFETCH(QList<QStringList>, matrix);
        QFETCH(QString, message);
        action(method.toLatin1().constData())->trigger();
        QVERIFY(typeMatrix(matrix));
        const QStringList before = window->form2.resultLines();
        action(item.toLatin1().constData())->trigger();
        QVERIFY(!window->form2.reductionRunning());
        QCOMPARE(window->prompts.boxes.size(), qsizetype(1));
        QCOMPARE(window->prompts.boxes[0].text, message);
        QCOMPARE(window->form2.resultLines(), before);
    }

    // While a run is under way the choices and the methods' items wait for it.
    void theChoicesWaitForARun() {
        startFromDefaults();
        fillHardGrid(window->form2);
        action("GSV")->trigger();
        QVERIFY(window->form2.reductionRunning());
        for (const char* name :
             {"methodClassic", "methodGauss", "methodJordan", "pivotFirst", "pivotUnit",
              "pivotInteger", "determinant", "cramer", "exportXlsx"})
            QVERIFY2(!action(name)->isEnabled(), name);
        window->form2.cancelReduction();
        QVERIFY(waitForReduction(window->form2));
        for (const char* name :
             {"methodClassic", "methodGauss", "pivotInteger", "determinant", "cramer"})
            QVERIFY2(action(name)->isEnabled(), name);
        QVERIFY(!action("exportXlsx")->isEnabled()); // the run was cancelled: nothing to export
    }

    // The determinant runs on the worker like the reduction: Отмена stops it, and
    // nothing of it reaches the pane.
    void theDeterminantCanBeCancelled() {
        startFromDefaults();
        fillHardGrid(window->form2);
        const QStringList before = window->form2.resultLines();
        action("determinant")->trigger();
        QVERIFY(window->form2.reductionRunning());
        QVERIFY(part<QWidget>(window->form2, "ReductionCancel")->isVisible());
        QVERIFY(!action("GSV")->isEnabled());
        part<QToolButton>(window->form2, "ReductionCancel")->click();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->form2.resultLines(), before);
        QCOMPARE(window->form2.statusBar()->currentMessage(), QString::fromUtf8("Отменено"));
        QVERIFY(window->prompts.boxes.empty());
    }

    // The export writes the last matrix, and with the second filter the report, as a
    // workbook the window opens again through its own reader.
    void exportWritesAWorkbookThatOpensAgain_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("sheets");
        QTest::newRow("result alone") << 0 << QStringList{};
        QTest::newRow("with the report")
            << 1 << QStringList{QString::fromUtf8("результат"), QString::fromUtf8("отчёт")};
    }
    void exportWritesAWorkbookThatOpensAgain() {
        startFromDefaults();
        QFETCH(int, filter);
        QFETCH(QStringList, sheets);
        QVERIFY(!action("exportXlsx")->isEnabled());
        action("methodGauss")->trigger();
        QVERIFY(typeMatrix(systemOf3));
        Window::pressCtrlEnter(window->grid());
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(action("exportXlsx")->isEnabled());
        const korvalen::Step last = window->form2.lastSteps().back();

        const QString path = dir.filePath(QStringLiteral("result%1").arg(filter));
        QStringList filters;
        bool asksBeforeReplacing = false;
        window->prompts.onDialog = [&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files || files->objectName() != "xlsxDialog")
                return false;
            filters = files->nameFilters();
            asksBeforeReplacing = !files->testOption(QFileDialog::DontConfirmOverwrite);
            files->selectNameFilter(files->nameFilters().value(filter));
            files->selectFile(path);
            return true;
        };
        action("exportXlsx")->trigger();
        window->prompts.onDialog = nullptr;
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(filters, (QStringList{QString::fromUtf8("книга Excel (*.xlsx)"),
                                       QString::fromUtf8("книга Excel с листом отчёта (*.xlsx)")}));
        QVERIFY(asksBeforeReplacing);
        QVERIFY(QFile::exists(path + ".xlsx"));

        QStringList offered;
        window->prompts.onDialog = [&offered](QDialog& dialog) {
            auto* ask = qobject_cast<QInputDialog*>(&dialog);
            if (ask)
                offered = ask->comboBoxItems();
            return ask != nullptr;
        };
        QVERIFY(window->form2.openMatrixFile(path + ".xlsx"));
        window->prompts.onDialog = nullptr;
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(offered, sheets);
        // The Gauss method's echelon form, cell for cell.
        QCOMPARE(window->grid()->rowCount(), last.rows);
        QCOMPARE(window->grid()->columnCount(), last.cols);
        for (int r = 0; r < last.rows; ++r)
            for (int c = 0; c < last.cols; ++c) {
                const QTableWidgetItem* item = window->grid()->item(r, c);
                const QString text = item ? item->text() : QString();
                QVERIFY2(exactly(text) == exactly(QString::fromStdString(last.cell(r, c))),
                         qPrintable(QStringLiteral("%1 / %2").arg(text).arg(
                             QString::fromStdString(last.cell(r, c)))));
            }
    }

    // After the inverse's run the workbook holds its A|I and the inverse.
    void exportAfterTheInverse() {
        startFromDefaults();
        QVERIFY(typeMatrix(exchange));
        runAndTakeLines("inverse");
        QVERIFY(window->form2.lastSteps().empty());
        QVERIFY(action("exportXlsx")->isEnabled());
        const QString path = dir.filePath("inverse.xlsx");
        window->chooseFile(path);
        action("exportXlsx")->trigger();
        QStringList offered;
        window->prompts.onDialog = [&offered](QDialog& dialog) {
            auto* ask = qobject_cast<QInputDialog*>(&dialog);
            if (!ask)
                return false;
            offered = ask->comboBoxItems();
            // The inverse's own sheet.
            ask->setTextValue(offered.value(1));
            return true;
        };
        QVERIFY(window->form2.openMatrixFile(path));
        window->prompts.onDialog = nullptr;
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(offered, (QStringList{QString::fromUtf8("результат"),
                                       QString::fromUtf8("обратная матрица")}));
        // A^-1 = adj(A) / det A, by hand: det A = -9 and adj(A) rows 15 -7 12 / -3 -1 3 /
        // -3 2 -6.
        const QList<QStringList> inverse = {
            {"-5/3", "7/9", "-4/3"}, {"1/3", "1/9", "-1/3"}, {"1/3", "-2/9", "2/3"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const QTableWidgetItem* item = window->grid()->item(r, c);
                const QString text = item ? item->text() : QString();
                QVERIFY2(exactly(text) == exactly(inverse[r][c]),
                         qPrintable(QStringLiteral("%1 %2: %3").arg(r).arg(c).arg(text)));
            }
    }

    // A file that cannot be written is reported with its reason; nothing is claimed.
    void aFailedExportSaysWhy() {
        startFromDefaults();
        QVERIFY(typeMatrix(exchange));
        Window::pressCtrlEnter(window->grid());
        QVERIFY(waitForReduction(window->form2));
        const QString path = dir.filePath("no/such/folder/r.xlsx");
        window->chooseFile(path);
        action("exportXlsx")->trigger();
        window->prompts.onDialog = nullptr;
        QCOMPARE(window->prompts.boxes.size(), qsizetype(1));
        QVERIFY2(window->prompts.boxes[0].text.startsWith(
                     QString::fromUtf8("Не удалось экспортировать «%1»: ")
                         .arg(QDir::toNativeSeparators(path))),
                 qPrintable(window->prompts.boxes[0].text));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestMethods)
#include "tst_methods.moc"
