// Spreadsheets in the window: LibreOffice's CSV of either locale, .xlsx and .ods open
// through "Открыть матрицу…", a drop and the path `korvalen FILE` and "Недавние
// матрицы" take, to the grid korvalen-cli reads; a workbook of several sheets asks
// which one; a date or a damaged file says why and leaves the grid alone.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/files/MatrixFiles.h"
#include "ui/report/XlsxExport.h"
#include "ui/steps/ResultViews.h"

#include "command/matrix_file.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

using Cells = QList<QStringList>;

// Opens table files through the window and compares the grid, as text, with what each file should
// give. Fixtures come from the folder named by KORVALEN_SHEETS, while files the tests write go
// into one temporary folder shared by the class. The prompts hook answers the file and sheet
// dialogs and has to be set before the call that runs them; message boxes collect in
// prompts.boxes, so an empty list means nothing was said. Two further tests export a reduction and
// open it again, and check which file names a drop accepts.
class TestSpreadsheetFiles : public WindowSuite {
    Q_OBJECT

private:
    QTemporaryDir dir;

    // The macro must be a string literal, since the compiler joins it to "/". The name is added as
    // Latin-1, so fixture names have to stay within that set.
    static QString sheet(const char* name) {
        return QStringLiteral(KORVALEN_SHEETS "/") + QLatin1String(name);
    }
    // Asks the current window at each call, because aPointSeparatorGetsPoints() replaces the
    // window during a test.
    QTableWidget* grid() const { return window->grid(); }
    // Reads the grid in full, so comparing the result checks its size too: a spare row or column
    // makes the lists differ. A cell without an item counts as an empty text.
    Cells all() const {
        Cells out;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid()->columnCount(); ++c) {
                const QTableWidgetItem* item = grid()->item(r, c);
                row << (item ? item->text() : QString());
            }
            out << row;
        }
        return out;
    }
    // Triggers the real menu action and lets the hook pick the file. The hook is cleared
    // afterwards, so a later dialog of the same test does not meet a leftover answer.
    void chooseInOpenDialog(const QString& path) {
        window->prompts.onDialog = [path](QDialog& dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
            if (!fileDialog)
                return false;
            // value(0) is an empty text when the dialog has no filters, so that case is declined
            // as well, and the caller's comparison of the grid then fails.
            if (!fileDialog->nameFilters().value(0).contains("*.xlsx *.ods"))
                return false; // the workbooks are not offered: the file stays unopened
            fileDialog->selectFile(path);
            return true;
        };
        window->form2.findChild<QAction*>("openMatrix")->trigger();
        window->prompts.onDialog = nullptr;
    }

    // The one sheet every fixture was made from, with the window's separator ",".
    const Cells sameSheet{
        {"2", "-1", "0,5", "8"}, {"1,25", "", "1/2", "-3"}, {"0", "4", "-0,75", "10"}};

private slots:
    // When this check fails, Qt Test runs none of the test functions, so they can use the folder
    // without checking it again.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void everyFixtureOpensToTheSameGrid_data() {
        QTest::addColumn<QString>("file");
        for (const char* name :
             {"matrix-c-comma.csv", "matrix-c-semicolon.csv", "matrix-ru-comma.csv",
              "matrix-ru-semicolon.csv", "matrix.xlsx", "matrix.ods"})
            QTest::newRow(name) << sheet(name);
    }
    void everyFixtureOpensToTheSameGrid() {
        QFETCH(QString, file);
        chooseInOpenDialog(file);
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(all(), sameSheet);
        // The path of `korvalen FILE` and of "Недавние матрицы".
        part<QAction>(window->form2, "clS")->trigger();
        // The input was cleared just before, so a second opening that did nothing could not pass
        // on the cells left by the first.
        QVERIFY(window->form2.openMatrixFile(file));
        QCOMPARE(all(), sameSheet);
    }

    void severalSheetsAskWhichOne() {
        QStringList offered;
        window->prompts.onDialog = [&offered](QDialog& dialog) {
            // A dialog of another kind or name is declined; the list of offered sheets then stays
            // empty and the comparison below fails.
            auto* ask = qobject_cast<QInputDialog*>(&dialog);
            if (!ask || ask->objectName() != QStringLiteral("chooseSheetDialog"))
                return false;
            offered = ask->comboBoxItems();
            // The second sheet is chosen, so the cells compared below cannot come from a reader
            // that simply takes the first.
            ask->setTextValue(QString::fromUtf8("второй"));
            return true;
        };
        QVERIFY(window->form2.openMatrixFile(sheet("two-sheets.ods")));
        QCOMPARE(offered, (QStringList{QString::fromUtf8("первый"), QString::fromUtf8("второй")}));
        QCOMPARE(all(), (Cells{{"0,1", "-2/3", "5"}}));
        // Declined: the grid stays as it was, and nothing is said.
        window->prompts.onDialog = [](QDialog&) { return false; };
        // The call still returns true when the user declines; false is for a file that was
        // refused, as in refusedFilesSayWhy().
        QVERIFY(window->form2.openMatrixFile(sheet("two-sheets.ods")));
        window->prompts.onDialog = nullptr;
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(all(), (Cells{{"0,1", "-2/3", "5"}}));
    }

    void aPointSeparatorGetsPoints() {
        // The argument is the decimal separator, a point here where sameSheet relies on a comma.
        // The new window is built before the assignment destroys the old one.
        window = std::make_unique<Window>(QStringLiteral("."));
        QVERIFY(window->form2.openMatrixFile(sheet("matrix-ru-semicolon.csv")));
        // This row holds each case: 1,25 becomes "1.25", while the empty cell and the fraction
        // "1/2" stay as they are.
        QCOMPARE(all().value(1), (QStringList{"1.25", "", "1/2", "-3"}));
    }

    void refusedFilesSayWhy_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        // The rows hold the message with %1 in it; the test puts the file's path there.
        QTest::newRow("date in xlsx")
            << sheet("date.xlsx")
            << QString::fromUtf8("Файл «%1» не открыт: ячейка B3: дата, а не число");
        QTest::newRow("date in ods")
            << sheet("date.ods")
            << QString::fromUtf8("Файл «%1» не открыт: ячейка B3: дата, а не число");
        QFile whole(sheet("matrix.xlsx"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // An .xlsx is a zip archive with its directory at the end, so the first 2000 bytes begin
        // correctly but cannot be read. left() returns everything when there is less, so the
        // fixture has to stay longer than that.
        const QByteArray half = whole.readAll().left(2000);
        const QString broken = dir.filePath("broken.xlsx");
        QFile out(broken);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(half) == half.size());
        out.close();
        // The expected text stops at the bracket, because the check uses startsWith() and leaves
        // the detail after it open.
        QTest::newRow("damaged xlsx")
            << broken << QString::fromUtf8("Файл «%1» не открыт: файл повреждён (");
    }
    void refusedFilesSayWhy() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        // This 5 is the witness: if the grid is still 10 x 10 and still holds it at the end, the
        // refused file changed nothing.
        QVERIFY(typeIntoCell(grid(), 0, 0, "5"));
        QVERIFY(!window->form2.openMatrixFile(file));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QVERIFY2(
            window->prompts.boxes[0].text.startsWith(reason.arg(QDir::toNativeSeparators(file))),
            qPrintable(window->prompts.boxes[0].text));
        QCOMPARE(grid()->rowCount(), 10);
        QCOMPARE(grid()->item(0, 0)->text(), QStringLiteral("5"));
    }

    // The export the window's menu calls: the last block of the window's own run, read
    // back by the reader the window opens files with.
    void resultExportsAndOpensAgain() {
        QVERIFY(window->form2.openMatrixFile(sheet("matrix.xlsx")));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        // A reference to the window's own record, read again after the export has been opened
        // below, so the test relies on opening a file leaving the last run in place.
        const korvalen::StepRecord& steps = window->form2.lastSteps();
        QVERIFY(!steps.empty());
        const auto* results = window->form2.findChild<ResultViews*>("resultViews");
        QVERIFY(results);
        const ResultViews::RunValues& values = results->reductionValues();
        korvalen::XlsxResult result;
        result.entered = values.entered;
        result.last = values.last;
        result.report = steps.all();
        const QString path = dir.filePath("result.xlsx");
        // The returned value is the reason for a failure; an empty optional means that the file
        // was written.
        const std::optional<QString> failed = exportXlsx(path, result);
        QVERIFY2(!failed, qPrintable(failed.value_or(QString())));
        // Offered both sheets, the user keeps the first: the result as the pane shows it.
        QStringList offered;
        window->prompts.onDialog = [&offered](QDialog& dialog) {
            auto* ask = qobject_cast<QInputDialog*>(&dialog);
            if (ask)
                offered = ask->comboBoxItems();
            // Accepting without setting a value takes the sheet the dialog has preselected; a
            // dialog of another kind is declined.
            return ask != nullptr;
        };
        QVERIFY(window->form2.openMatrixFile(path));
        window->prompts.onDialog = nullptr;
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(offered,
                 (QStringList{QString::fromUtf8("результат"), QString::fromUtf8("отчёт")}));
        const korvalen::Step& last = steps.back();
        QCOMPARE(grid()->rowCount(), last.rows);
        QCOMPARE(grid()->columnCount(), last.cols);
        for (int r = 0; r < last.rows; ++r)
            for (int c = 0; c < last.cols; ++c) {
                const QTableWidgetItem* item = grid()->item(r, c);
                QCOMPARE(item ? item->text() : QString(), QString::fromStdString(last.cell(r, c)));
            }
        // The folders no/such were not made, so the export has to return a reason instead of
        // ending as if it had worked.
        const std::optional<QString> nowhere = exportXlsx(dir.filePath("no/such/r.xlsx"), result);
        QVERIFY(nowhere.has_value());
    }

    void workbooksAreTakenFromADrop() {
        // None of these files is created, so the name alone decides, and "m.ODS" shows that the
        // case of the extension does not matter.
        for (const char* name : {"m.xlsx", "m.ODS", "m.csv"}) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(dir.filePath(name))});
            QCOMPARE(MatrixFiles::droppedFile(&data), dir.filePath(name));
        }
        QMimeData other;
        // An extension that is not accepted gives an empty path, even though it differs from .xlsx
        // by one letter.
        other.setUrls({QUrl::fromLocalFile(dir.filePath("m.xls"))});
        QVERIFY(MatrixFiles::droppedFile(&other).isEmpty());
    }
};

QTEST_MAIN(TestSpreadsheetFiles)
#include "tst_spreadsheetFiles.moc"
