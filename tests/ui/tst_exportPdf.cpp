// "Экспорт в PDF…": the document written straight to a file, all or nothing.
#include "tests/ui/support.h"

#include "tests/ui/documentSupport.h"
#include "ui/report/ReportDocument.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// FileSizeLimit comes from support.h.

class TestExportPdf : public WindowSuite {
    Q_OBJECT

private:
    // One folder serves all the test functions, so each exports under its own name;
    // writesTheDocumentWithItsTitle also counts on running before the others that leave files
    // here.
    QTemporaryDir dir;

    QAction* exportAction() { return window->form2.findChild<QAction*>("exportPdf"); }

    // Chooses the name in the export's file dialog, as the user would type it; returns
    // the file the dialog hands over.
    QString exportTo(const QString& path) {
        // Stays empty if no dialog named pdfDialog comes up during the trigger.
        QString chosen;
        // The hook runs inside trigger() below, and acts only on the export's own dialog; for
        // another dialog it returns false without touching it.
        window->prompts.onDialog = [path, &chosen](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files || files->objectName() != "pdfDialog")
                return false;
            files->selectFile(path);
            // Read back from the dialog rather than copied from path, since the dialog may
            // complete the name, and the error text is compared with this form.
            chosen = files->selectedFiles().value(0);
            return true;
        };
        exportAction()->trigger();
        // The hook holds a reference to the local chosen, so it must not outlive this call.
        window->prompts.onDialog = nullptr;
        return chosen;
    }

    // A failing QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test goes on.
    void reduce1234() {
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        // Starts the callers from no message boxes, so the ones they count afterwards belong to
        // the export.
        QVERIFY(window->prompts.boxes.empty());
    }

    // Hidden is included so that a dot-named temporary file left behind would show up in the list
    // too.
    QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext (poppler-utils) is needed");
    }

    void exportIsInTheFileMenuAfterSave() {
        QAction* action = exportAction();
        QVERIFY(action);
        // The ampersand only marks the keyboard mnemonic, so it is dropped before the comparison.
        QCOMPARE(QString(action->text()).remove('&'), QString::fromUtf8("Экспорт в PDF…"));
        const QList<QAction*> items = part<QMenu>(window->form2, "N4")->actions();
        // An action missing from the menu cannot pass: its index is -1, while the right side is at
        // least 0 even without Save.
        QCOMPARE(items.indexOf(action), items.indexOf(part<QAction>(window->form2, "Save")) + 1);
    }

    void writesTheDocumentWithItsTitle() {
        reduce1234();
        const QString pdf = dir.filePath("report.pdf");
        exportTo(pdf);
        QVERIFY2(window->prompts.boxes.empty(), qPrintable(boxTexts(window->prompts)));
        QCOMPARE(window->prompts.dialogsRun, 1); // the file dialog only, no print dialog
        QCOMPARE(pdfInfoField(pdf, "Title"), QStringLiteral("Korvalen"));
        QCOMPARE(pdfPages(pdf), 1);
        const QStringList text = pdfPageText(pdf);
        const QString all = text.join('\n');
        QVERIFY2(text.first().contains("Korvalen"), qPrintable(all));
        QVERIFY2(text.first().contains(ReportDocument::dateText(QDate::currentDate())),
                 qPrintable(all));
        QVERIFY2(all.contains(QString(66, QLatin1Char('*'))), qPrintable(all));
        QCOMPARE(all.count(separatorLine), 4);
        // The plus repeats the space before it, so the column padding may vary: "0 , -2" and "0 ,
        // -2" both match.
        QVERIFY2(all.contains(QRegularExpression("0 , +-2")), qPrintable(all));
        QVERIFY2(all.contains(QString::fromUtf8("стр. 1 из 1")), qPrintable(all));
        // An exact list, so a leftover temporary file beside the PDF fails the test as well.
        QCOMPARE(filesIn(dir.path()), QStringList{"report.pdf"});
    }

    void nameWithoutSuffixGetsPdf() {
        reduce1234();
        exportTo(dir.filePath("handout"));
        QVERIFY(window->prompts.boxes.empty());
        QVERIFY(QFile::exists(dir.filePath("handout.pdf")));
    }

    void replacesAnOlderFile() {
        reduce1234();
        const QString pdf = dir.filePath("again.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        exportTo(pdf);
        QVERIFY(window->prompts.boxes.empty());
        QVERIFY(fileBytes(pdf).startsWith("%PDF"));
    }

    void failureLeavesNoFileAndSaysWhy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("reason");
        // The parent folders are never created, so this row fails without any size limit.
        QTest::newRow("no such folder") << "no/such/folder/report.pdf" << false
                                        << QString::fromUtf8("нет такого файла или папки");
        QTest::newRow("file too large")
            << "large.pdf" << true << QString::fromUtf8("файл слишком велик");
    }
    void failureLeavesNoFileAndSaysWhy() {
        QFETCH(QString, name);
        QFETCH(bool, fullDisk);
        QFETCH(QString, reason);
        reduce1234();
        // A fresh folder for each row lets the check below expect no files at all.
        QTemporaryDir folder;
        const QStringList panel = window->form2.resultLines();
        QString pdf;
        {
            // A pointer because only one row sets the limit; the block ends its life before the
            // checks run.
            std::unique_ptr<FileSizeLimit> limit;
            if (fullDisk) {
                limit = std::make_unique<FileSizeLimit>(4096);
                QVERIFY(limit->ok());
            }
            pdf = exportTo(folder.filePath(name));
        }
        QVERIFY2(pdf.endsWith(name), qPrintable(pdf));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::Error);
        // Both values go into one arg() call, so a "%2" inside the path would not be taken for a
        // placeholder.
        const QString expected = QString::fromUtf8("Не удалось экспортировать PDF «%1»: %2")
                                     .arg(QDir::toNativeSeparators(pdf), reason);
        QCOMPARE(window->prompts.boxes[0].text, expected);
        QVERIFY(!QFile::exists(pdf));
        // Looks at the top folder for leftovers of any name, where the check above covers only the
        // target itself.
        QCOMPARE(filesIn(folder.path()), QStringList());
        QCOMPARE(window->form2.resultLines(), panel);
    }

    // A failed export leaves an older file of the name as it was.
    void failureKeepsTheOlderFile() {
        reduce1234();
        const QString pdf = dir.filePath("kept.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the older file");
        old.close();
        {
            // Set after the older file is written, and the export fails only as long as the PDF
            // outgrows this limit.
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            exportTo(pdf);
        }
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(fileBytes(pdf), QByteArray("the older file"));
    }

    void cancelledDoesNothing() {
        reduce1234();
        bool asked = false;
        window->prompts.onDialog = [&asked](QDialog& dialog) {
            // Without this record the test would also pass if the action opened no dialog.
            asked = qobject_cast<QFileDialog*>(&dialog) != nullptr;
            return false;
        };
        exportAction()->trigger();
        QVERIFY(asked);
        QVERIFY(window->prompts.boxes.empty());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestExportPdf)
#include "tst_exportPdf.moc"
