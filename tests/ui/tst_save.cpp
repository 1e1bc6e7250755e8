// Saving the pane: the real save dialog, the bytes written (CP1251, CR LF), failures.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Drives saving through the whole window: a test fills the pane by a run or by typing, saves it
// through the dialog, then compares the file's bytes and the recorded message boxes. The pane's
// lines are checked as well, since a save must leave them as they were. The temporary folder is
// shared by the tests, so each one uses file names of its own.
class TestSave : public WindowSuite {
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void saveAfterStartAndOneRun() {
        QVERIFY(window->type1234(true));
        // The key goes to the open cell editor, so the run has to take in a cell that is still
        // being edited.
        Window::pressCtrlEnter(cellEditor(window->grid()));
        QVERIFY(waitForReduction(window->form2));
        const QString path = dir.filePath("run.txt");
        window->saveAs(path);
        QVERIFY(window->prompts.boxes.empty());
        // The leading CR LF is the one empty line the pane holds before its first run; the report
        // is appended below it.
        QCOMPARE(fileBytes(path), "\r\n" + crlfJoined(wholeRunOf1234()));
        QVERIFY(fileBytes(path).startsWith("\r\n*****"));
        // Saving again replaces the file, with no question.
        part<QAction>(window->form2, "clR")->trigger();
        window->saveAs(path);
        QCOMPARE(fileBytes(path), QByteArray());
        // One dialog for each of the two saves; a question asked in a further dialog would make it
        // 3.
        QCOMPARE(window->prompts.dialogsRun, 2);
    }

    void saveAfterClearIsEmpty() {
        part<QAction>(window->form2, "clR")->trigger();
        // No lines at all is not the same as one empty line: the first saves as 0 bytes, the
        // second as CR LF, 2 bytes.
        QCOMPARE(window->form2.resultLines(), QStringList());
        const QString path = dir.filePath("empty.txt");
        window->saveAs(path);
        // Has to be checked separately, because the size of a missing file is also 0.
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFile(path).size(), 0);
        // The next report's asterisks become the first line.
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->form2.resultLines(), wholeRunOf1234());
    }

    void saveCyrillicAsCp1251() {
        part<QAction>(window->form2, "clR")->trigger();
        window->pane()->setFocus();
        typeText(window->pane(), QString::fromUtf8("Ответ: ёЁ №1"));
        QTest::keyClick(window->pane(), Qt::Key_Return);
        // No Return follows this line, yet the file must end it with CR LF. The blanks at both
        // ends show that nothing is trimmed.
        typeText(window->pane(), QString::fromUtf8("  хвост  "));
        const QString path = dir.filePath("cyr.txt");
        window->saveAs(path);
        QVERIFY(window->prompts.boxes.empty());
        // CP1251, a byte per character: "Ответ: ёЁ №1" CR LF, "  хвост  " CR LF.
        QCOMPARE(fileBytes(path), QByteArray::fromHex("ce f2 e2 e5 f2 3a 20 b8 a8 20 b9 31 0d 0a"
                                                      "20 20 f5 e2 ee f1 f2 20 20 0d 0a"));
    }

    void saveRefusesWhatCp1251CannotHold() {
        const QString path = dir.filePath("kept.txt");
        // Puts a known file in place first, so that a refused save can be told from one that wrote
        // something.
        window->saveAs(path);
        const QByteArray before = fileBytes(path);
        QCOMPARE(before, QByteArray("\r\n"));
        window->pane()->setFocus();
        // Only the middle character is missing from CP1251. The save is refused as a whole; the
        // character is neither dropped nor replaced by another.
        typeText(window->pane(), QString::fromUtf8("x≠y"));
        window->saveAs(path);
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::Error);
        QVERIFY2(window->prompts.boxes[0].text.contains(QString::fromUtf8("«≠»")),
                 qPrintable(window->prompts.boxes[0].text));
        QCOMPARE(fileBytes(path), before);
        QVERIFY(window->form2.resultLines().last().endsWith(QString::fromUtf8("x≠y")));
    }

    void saveFailureShowsTheReason() {
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        const QStringList before = window->form2.resultLines();
        // None of these folders exist, and the save must not create them.
        const QString path = dir.filePath("no/such/folder/out.txt");
        window->saveAs(path);
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::Error);
        QCOMPARE(window->prompts.boxes[0].title, QCoreApplication::applicationName());
        QVERIFY2(window->prompts.boxes[0].text.contains("out.txt"),
                 qPrintable(window->prompts.boxes[0].text));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(window->form2.resultLines(), before);
    }

    void saveDialogWithItsDefaults() {
        QString suffix;
        QStringList filters;
        bool saving = false;
        // Copies the settings out while the dialog is up. If no file dialog appears, the strings
        // stay empty and the flag false, so the checks below fail.
        window->prompts.onDialog = [&](QDialog& dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
            if (!fileDialog)
                return false;
            suffix = fileDialog->defaultSuffix();
            filters = fileDialog->nameFilters();
            saving = fileDialog->acceptMode() == QFileDialog::AcceptSave;
            return false; // cancelled
        };
        part<QAction>(window->form2, "Save")->trigger();
        QCOMPARE(suffix, QStringLiteral("txt"));
        QCOMPARE(filters, lines({"текстовый (*.txt)", "все файлы (*)"}));
        QVERIFY(saving);
        // Cancelling the dialog is not a failure and brings no box.
        QVERIFY(window->prompts.boxes.empty());
        // A name typed without a suffix gets .txt.
        window->saveAs(dir.filePath("nosuffix"));
        QVERIFY(QFile::exists(dir.filePath("nosuffix.txt")));
        // The next save opens with the name chosen last time.
        QString offered;
        window->prompts.onDialog = [&](QDialog& dialog) {
            if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog))
                offered = fileDialog->selectedFiles().value(0);
            return false;
        };
        part<QAction>(window->form2, "Save")->trigger();
        // Compared as files, not as text, so another spelling of the same path still matches.
        QCOMPARE(QFileInfo(offered), QFileInfo(dir.filePath("nosuffix.txt")));
    }
};

QTEST_MAIN(TestSave)
#include "tst_save.moc"
