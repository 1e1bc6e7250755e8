// Printing the pane, to a PDF file read back as text.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Prints the result pane through the print dialog and checks three outcomes: a complete PDF, a
// failed print and a cancelled one. A handler in window->prompts.onDialog plays the user, pointing
// the dialog's printer at a file and accepting, or refusing. For the complete print, a reduction
// fills the pane, a note is typed in, and pdftotext and pdfinfo read the resulting file back. The
// other two tests look at the recorded message boxes instead.
class TestPrint : public WindowSuite {
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void printsTheWholePane() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed");
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        window->pane()->setFocus();
        typeText(window->pane(), QString::fromUtf8("конец отчёта"));
        const QString pdf = dir.filePath("print.pdf");
        // Takes `pdf` by value, so the handler does not depend on the lifetime of the local
        // string.
        window->prompts.onDialog = [pdf](QDialog& dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
            if (!printDialog)
                return false;
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(pdf);
            return true;
        };
        part<QAction>(window->form2, "print")->trigger();
        QVERIFY(window->prompts.boxes.empty());
        QVERIFY(QFile::exists(pdf));

        QProcess text;
        // "-layout" keeps the text placed as on the page, and the final "-" sends it to standard
        // output, where it is read below.
        text.start("pdftotext", {"-layout", pdf, "-"});
        // False on a timeout and also when the program could not be started, so both end the test
        // here.
        QVERIFY(text.waitForFinished(waitLimitMs));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // The row of 66 asterisks is the report's header line.
        QVERIFY2(printed.contains(QString(66, QLatin1Char('*'))), qPrintable(printed));
        // An exact count, so a block lost in printing fails the test and so does one printed
        // twice.
        QCOMPARE(printed.count(separatorLine), 4);
        QVERIFY2(printed.contains(QString::fromUtf8("конец отчёта")), qPrintable(printed));
        QVERIFY2(printed.contains("-2"), qPrintable(printed));

        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(waitLimitMs));
        const QString meta = QString::fromUtf8(info.readAllStandardOutput());
        // With MultilineOption, ^ and $ match at each line of pdfinfo's output, so "Korvalen" must
        // be the whole title; " +" takes up the column padding.
        QVERIFY2(meta.contains(
                     QRegularExpression("^Title: +Korvalen$", QRegularExpression::MultilineOption)),
                 qPrintable(meta));
    }

    void printFailureIsShown() {
        // Only `dir` exists, not the folders below it, so the file cannot be created and the print
        // has to fail.
        const QString pdf = dir.filePath("no/such/folder/print.pdf");
        window->prompts.onDialog = [pdf](QDialog& dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
            if (!printDialog)
                return false;
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(pdf);
            return true;
        };
        // Kept to show that a failed print leaves the pane's text untouched.
        const QStringList before = window->form2.resultLines();
        part<QAction>(window->form2, "print")->trigger();
        // Exactly one box: the failure is neither silent nor reported twice.
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::Error);
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Не удалось напечатать результат"));
        QCOMPARE(window->form2.resultLines(), before);
    }

    void printCancelledDoesNothing() {
        // Without this flag the test would also pass if the action opened no dialog at all, since
        // that shows no box either.
        bool asked = false;
        window->prompts.onDialog = [&](QDialog& dialog) {
            asked = qobject_cast<QPrintDialog*>(&dialog) != nullptr;
            return false;
        };
        part<QAction>(window->form2, "print")->trigger();
        QVERIFY(asked);
        QVERIFY(window->prompts.boxes.empty());
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
