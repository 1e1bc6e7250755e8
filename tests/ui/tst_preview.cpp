// Print preview and print: the preview shows the job exactly as "Печать" prints it.
#include "tests/ui/support.h"

#include "tests/ui/documentSupport.h"
#include "ui/Form.h"
#include "ui/report/ReportDocument.h"

#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Checks that the preview and the printed PDF agree in page count, and that the PDF carries the
// expected text. A dialog is driven by a handler in window->prompts.onDialog, whose return value
// closes it (false) or accepts it (true). previewPages() and printTo() install their handler,
// trigger the action and remove the handler again, so the dialog is finished before they return.
// Tests about a report first run "GSV" and wait for the reduction, because there is nothing to
// page before that. The PDFs go to one temporary directory that lasts as long as the suite object.
class TestPreview : public WindowSuite {
    Q_OBJECT

private:
    QTemporaryDir dir;

    // Looked up by object name; null when form2 has no such action, which previewIsInTheFileMenu
    // tests for.
    QAction* previewAction() { return window->form2.findChild<QAction*>("preview"); }

    // Opens the preview and reads how many pages it shows; -1 when it did not open.
    int previewPages() {
        // Stays -1 as well when the dialog is of another type, so a comparison with a real page
        // count then fails.
        int pages = -1;
        window->prompts.onDialog = [&pages](QDialog& dialog) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
            auto* widget = preview ? preview->findChild<QPrintPreviewWidget*>() : nullptr;
            if (!widget)
                return false;
            // updatePreview() builds the pages and pageCount() counts those already built, so the
            // order matters.
            widget->updatePreview();
            pages = widget->pageCount();
            return false; // closed without printing
        };
        previewAction()->trigger();
        // The handler holds a reference to the local `pages` and must not stay installed after
        // this call.
        window->prompts.onDialog = nullptr;
        return pages;
    }

    // Prints through the print dialog into a PDF file.
    void printTo(const QString& pdf) {
        window->prompts.onDialog = [pdf](QDialog& dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
            if (!printDialog)
                return false;
            // Both settings go to the dialog's own printer before the handler accepts, so the job
            // is already directed to the file when printing starts.
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(pdf);
            return true;
        };
        part<QAction>(window->form2, "print")->trigger();
        window->prompts.onDialog = nullptr;
    }

private slots:
    void initTestCase() {
        // Moves the writable QStandardPaths locations to test directories, away from the user's
        // own files.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        // A failure here stops the whole suite before its first test, so a missing tool is
        // reported once and by name.
        QVERIFY2(!QStandardPaths::findExecutable("pdfinfo").isEmpty(),
                 "pdfinfo (poppler-utils) is needed");
    }

    void previewIsInTheFileMenu() {
        QAction* preview = previewAction();
        QVERIFY(preview);
        // '&' only marks the Alt letter; without it the comparison holds whichever letter is
        // chosen.
        QCOMPARE(QString(preview->text()).remove('&'),
                 QString::fromUtf8("Предварительный просмотр"));
        QVERIFY(part<QMenu>(window->form2, "N4")->actions().contains(preview));
    }

    void previewShowsAsManyPagesAsThePrint_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("typedNote");
        QTest::newRow("2 x 2") << 2 << false;
        QTest::newRow("20 x 20") << 20 << false;
        QTest::newRow("20 x 20 and a note") << 20 << true;
    }
    void previewShowsAsManyPagesAsThePrint() {
        QFETCH(int, size);
        QFETCH(bool, typedNote);
        fillLowerOnes(window->form2, size);
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        if (typedNote) {
            window->pane()->setFocus();
            // Puts the note after the report, so the typed text has to be paged behind it.
            window->pane()->moveCursor(QTextCursor::End);
            typeText(window->pane(), QString::fromUtf8("конец отчёта"));
        }
        // Counted before printTo() redirects the printer; the count further down is taken after,
        // so both states are held against the same PDF.
        const int before = previewPages();
        // Named by size alone: both 20 x 20 rows write print-20.pdf, the later over the earlier.
        const QString pdf = dir.filePath(QStringLiteral("print-%1.pdf").arg(size));
        printTo(pdf);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        const int printed = pdfPages(pdf);
        QVERIFY2(printed >= 1, qPrintable(pdf));
        QCOMPARE(before, printed);
        // Once the printer is chosen, the preview follows it.
        QCOMPARE(previewPages(), printed);
        // Makes sure the large rows really cover several pages; equal counts of 1 would say little
        // about page breaks.
        if (size == 20)
            QVERIFY2(printed > 2, qPrintable(QString::number(printed)));
        const QString text = pdfPageText(pdf).join('\n');
        QCOMPARE(text.count(separatorLine), size); // one block per forward step
        // The last page's number, for instance page 3 of 3, shows that numbering runs to the end
        // with the right total.
        QVERIFY(text.contains(ReportDocument::pageNumberText(printed, printed)));
        QCOMPARE(pdfInfoField(pdf, "Title"), QStringLiteral("Korvalen"));
    }

    // Text the user typed, with no report, prints as the pane shows it.
    void typedTextPrintsAsPlainText() {
        // Empties the pane first, so that the typed line is all there is to print.
        part<QAction>(window->form2, "clR")->trigger();
        window->pane()->setFocus();
        typeText(window->pane(), QString::fromUtf8("Задача 1: без отчёта"));
        QCOMPARE(previewPages(), 1);
        const QString pdf = dir.filePath("typed.pdf");
        printTo(pdf);
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfPageText(pdf).join('\n');
        QVERIFY2(text.contains(QString::fromUtf8("Задача 1: без отчёта")), qPrintable(text));
        // No document header: the pane's own print.
        QVERIFY2(!text.contains(QString::fromUtf8("стр. 1 из 1")), qPrintable(text));
    }

    void previewCancelledPrintsNothing() {
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(previewPages(), 1);
        QVERIFY(window->prompts.boxes.empty());
        // Only the preview itself ran: closing it must not lead on to a print dialog.
        QCOMPARE(window->prompts.dialogsRun, 1);
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
