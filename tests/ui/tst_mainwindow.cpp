// The main window driven through its real widgets: typing into the grid, Ctrl+Enter,
// the pane's lines, saving, printing, clearing, menus and toolbar.
#include "support.h"

#include "command/reduction.h"
#include "command/report_writer.h"
#include "ui/Form.h"
#include "ui/izmRazm.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Drives a new main window in each test through its widgets and actions, and checks the pane's
// lines, the files written and the boxes shown. init() builds the prompts, the main form on them
// and the dimension dialog on the form; cleanup() takes them down the other way round. Boxes are
// recorded in prompts->boxes, and a file or print dialog is answered by the handler in
// prompts->onDialog, which returns true to accept and false to cancel. Expected reports come from
// wholeRunOf1234() for the 2 x 2 example, and otherwise from reportLines() or literal text.
class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ModalWatchdog> watchdog;
    // The form is built on the prompts and form1 on the form, so the order of these three also
    // gives the right order of destruction.
    std::unique_ptr<RecordingPrompts> prompts;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm1> form1;
    // One folder for the whole run, so each test that saves uses a file name of its own; a file
    // left by another test would blur the checks that a file exists.
    QTemporaryDir dir;

    QTableWidget* grid() const { return form2->findChild<QTableWidget*>("s"); }
    QPlainTextEdit* pane() const { return form2->findChild<QPlainTextEdit*>("res"); }
    // Fills the top left corner with 1 2 / 3 4, whose report is wholeRunOf1234(). With
    // leaveLastOpen the 4 stays in an open editor instead of being committed by leaving the cell.
    void type1234(bool leaveLastOpen) {
        QVERIFY(typeIntoCell(grid(), 0, 0, "1"));
        QVERIFY(typeIntoCell(grid(), 0, 1, "2"));
        QVERIFY(typeIntoCell(grid(), 1, 0, "3"));
        QVERIFY(typeIntoCell(grid(), 1, 1, "4", leaveLastOpen));
    }
    // Qt gives the main Return key and the keypad's Enter different key codes, so Ctrl with each
    // is a separate way to the reduction and needs its own press.
    void pressCtrlEnter(QWidget* target, bool keypad = false) {
        if (keypad)
            QTest::keyClick(target, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        else
            QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    }
    // Chooses the file in the real save dialog, as the user would type its name.
    void saveAs(const QString& path) {
        // A dialog of another kind is cancelled, so that it cannot pass for the save dialog.
        prompts->onDialog = [path](QDialog& dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
            if (!fileDialog)
                return false;
            fileDialog->selectFile(path);
            return true;
        };
        form2->Save->trigger();
        // Cleared so that a later dialog in the same test is not answered with this path. This
        // relies on trigger() coming back only after the dialog has been dealt with.
        prompts->onDialog = nullptr;
    }
    // A file that cannot be opened gives a marker instead of no bytes; otherwise a missing file
    // would compare equal to the empty one that saveAfterStartAndOneRun() expects after clearing.
    QByteArray fileBytes(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return f.readAll();
    }
    // The last line gets its \r\n too, as in the saved files. toLatin1() turns letters outside
    // Latin-1 into question marks, so Cyrillic text needs its bytes written out, as in
    // saveCyrillicAsCp1251().
    static QByteArray crlfJoined(const QStringList& lines) {
        QByteArray out;
        for (const QString& l : lines)
            out += l.toLatin1() + "\r\n";
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init() {
        watchdog = std::make_unique<ModalWatchdog>();
        prompts = std::make_unique<RecordingPrompts>();
        form2 = std::make_unique<TForm2>(*prompts, QStringLiteral(","));
        form1 = std::make_unique<TForm1>(*form2);
        form2->show();
        form2->activateWindow();
        // The typed keys and the focus checks depend on the window being active, so no test starts
        // before it is.
        QVERIFY(QTest::qWaitForWindowActive(form2.get()));
    }

    void cleanup() {
        // Dialogs are meant to go through prompts; one that the watchdog had to close fails the
        // test that opened it.
        QCOMPARE(watchdog->closed, 0);
        form1.reset();
        form2.reset();
        prompts.reset();
    }

    void startsAsDesigned() {
        QCOMPARE(form2->windowTitle(), QString::fromUtf8("Korvalen v 1.0"));
        QCOMPARE(grid()->rowCount(), 10);
        QCOMPARE(grid()->columnCount(), 10);
        QVERIFY(grid()->horizontalHeader()->isHidden());
        QVERIFY(grid()->verticalHeader()->isHidden());
        // One empty line is not the same as no lines: a new pane has the first, a cleared pane the
        // second, and the saved files differ by it, \r\n against zero bytes.
        QCOMPARE(form2->resultLines(), QStringList{QString()});
        QCOMPARE(pane()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(pane()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(pane()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!pane()->isReadOnly());
        auto* splitter = form2->findChild<QSplitter*>("Splitter1");
        QVERIFY(splitter);
        QCOMPARE(splitter->widget(0), grid());
        QCOMPARE(splitter->widget(1), pane());
        // The grid has the focus, its first cell open for typing.
        QVERIFY(grid()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(cellEditor(grid()));
        QVERIFY(!form2->windowIcon().isNull());
    }

    void wholeRun_data() {
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<bool>("leaveLastOpen");
        QTest::newRow("Return, all cells committed") << false << false;
        QTest::newRow("Return, last cell still being edited") << false << true;
        QTest::newRow("keypad Enter, all cells committed") << true << false;
        QTest::newRow("keypad Enter, last cell still being edited") << true << true;
    }
    // Runs the same matrix by both keys, with the 4 committed or still in its editor. All four
    // rows expect the same report, so a reduction that read only the committed cells would miss
    // the open 4 and fail the second and fourth.
    void wholeRun() {
        QFETCH(bool, keypad);
        QFETCH(bool, leaveLastOpen);
        type1234(leaveLastOpen);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (leaveLastOpen)
            QCOMPARE(focus, cellEditor(grid()));
        pressCtrlEnter(focus, keypad);
        QVERIFY(prompts->boxes.empty());
        QCOMPARE(form2->resultLines(), QStringList{QString()} + wholeRunOf1234());
        // The grid keeps what was typed, and an open editor stays open.
        QCOMPARE(grid()->item(1, 1)->text(), QStringLiteral("4"));
        if (leaveLastOpen)
            QVERIFY(cellEditor(grid()));
    }

    void ctrlEnterFromAnywhere_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("result pane") << "res";
        QTest::newRow("grid, no editor") << "s";
        QTest::newRow("toolbar button") << "go";
    }
    // The key is sent straight to each widget once it has been given the focus: the pane, where a
    // plain Return starts a new line, the grid with no editor open, and a toolbar button.
    void ctrlEnterFromAnywhere() {
        QFETCH(QString, where);
        type1234(false);
        QWidget* target = form2->findChild<QWidget*>(where);
        QVERIFY(target);
        target->setFocus();
        pressCtrlEnter(target);
        QCOMPARE(form2->resultLines(), QStringList{QString()} + wholeRunOf1234());
    }

    void decimalSeparatorIsTheWindows() {
        // With "," a decimal comma is a number; with "." the same text is refused.
        QVERIFY(typeIntoCell(grid(), 0, 0, "0,5"));
        form2->GSV->trigger();
        QVERIFY(prompts->boxes.empty());
        QCOMPARE(form2->resultLines().value(2), QStringLiteral("1/2  "));

        // The second window gets prompts of its own, declared first so that they outlive it; the
        // boxes of the two windows cannot mix.
        RecordingPrompts otherPrompts;
        TForm2 dotted(otherPrompts, QStringLiteral("."));
        dotted.show();
        QVERIFY(typeIntoCell(dotted.s, 0, 0, "0,5"));
        dotted.GSV->trigger();
        QCOMPARE(otherPrompts.boxes.size(), size_t(1));
        QCOMPARE(dotted.resultLines(), QStringList{QString()});
    }

    // Blanks only is refused although an untouched cell is accepted: type1234() fills 4 of the 100
    // cells and the reduction still runs. 99999999 is well formed but out of range, so it gets the
    // other message.
    void refusedEntry_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString bad = QString::fromUtf8("Неверный ввод");
        const QString range = QString::fromUtf8("Слишком большое/маленькое число в матрице");
        QTest::newRow("letters") << "abc" << bad;
        QTest::newRow("empty denominator") << "1/" << bad;
        QTest::newRow("blanks only") << "  " << bad;
        QTest::newRow("too large") << "99999999" << range;
    }
    void refusedEntry() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        type1234(false);
        // Cell (2, 3) lies outside the valid 2 x 2 corner and its editor is still open, so the run
        // has to take in the text before it can refuse it.
        QVERIFY(typeIntoCell(grid(), 2, 3, text, true));
        QWidget* editor = cellEditor(grid());
        QVERIFY(editor);
        pressCtrlEnter(editor);
        QCOMPARE(prompts->boxes.size(), size_t(1));
        QCOMPARE(prompts->boxes[0].text, message);
        QCOMPARE(prompts->boxes[0].title, QString()); // the platform's own title
        QCOMPARE(prompts->boxes[0].icon, Prompts::Icon::None);
        // The refusal comes before any output: not even the report's asterisks reach the pane.
        QCOMPARE(form2->resultLines(), QStringList{QString()});
        QCOMPARE(grid()->item(2, 3)->text(), text);
    }

    void twoRunsFollowEachOther() {
        type1234(false);
        form2->GSV->trigger();
        form2->GSV->trigger();
        QCOMPARE(form2->resultLines(),
                 QStringList{QString()} + wholeRunOf1234() + wholeRunOf1234());
        // The pane shows the newest report from its header; the caret has not moved.
        QCOMPARE(pane()->verticalScrollBar()->value(), 1 + 21);
        // A point just inside the top left corner picks the first visible line, which should be
        // the header of 66 asterisks.
        QCOMPARE(pane()->cursorForPosition(QPoint(2, 2)).block().text(),
                 QString(66, QLatin1Char('*')));
        QCOMPARE(pane()->textCursor().position(), 0);
    }

    void reportFollowsTypedTextOnItsOwnLine() {
        form2->clR->trigger();
        pane()->setFocus();
        // The note has no line end, so the report has to begin a new line itself; the cleared pane
        // also leaves no empty line in front of the note.
        typeText(pane(), QString::fromUtf8("заметка"));
        type1234(false);
        form2->GSV->trigger();
        QCOMPARE(form2->resultLines(),
                 QStringList{QString::fromUtf8("заметка")} + wholeRunOf1234());
    }

    void largeReportArrivesWhole() {
        const int n = 40;
        form2->setGridRowCount(n);
        form2->setGridColCount(n);
        // The same texts go to reportLines() directly and into the grid. They run from -6 to 6 off
        // the diagonal and from 34 to 46 on it: at (0, 0) 1 * 2 % 13 - 6 + 40 = 36, at (0, 1) 1 *
        // 3 % 13 - 6 = -3.
        korvalen::GridTexts texts(korvalen::rasm{n, n});
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // Diagonally dominant, so of full rank: every pivot step is reported.
                std::string t = std::to_string((r + 1) * (c + 2) % 13 - 6 + (r == c ? 40 : 0));
                texts.text(r, c) = t;
                // The table takes ownership of the item. Setting items directly avoids typing 1600
                // cells key by key.
                grid()->setItem(r, c, new QTableWidgetItem(QString::fromStdString(t)));
            }
        QStringList expected{QString()};
        for (const std::string& l : korvalen::reportLines(texts))
            expected << QString::fromStdString(l);
        QElapsedTimer timer;
        timer.start();
        form2->GSV->trigger();
        // Only a note in the log, with no time limit to keep; the count includes the pane's first
        // empty line.
        qInfo("40 x 40: %lld lines in %lld ms", static_cast<long long>(expected.size()),
              static_cast<long long>(timer.elapsed()));
        QVERIFY(prompts->boxes.empty());
        QCOMPARE(form2->resultLines(), expected);
    }

    void saveAfterStartAndOneRun() {
        type1234(true);
        pressCtrlEnter(cellEditor(grid()));
        const QString path = dir.filePath("run.txt");
        saveAs(path);
        QVERIFY(prompts->boxes.empty());
        // The leading \r\n is the pane's first empty line, saved like the others.
        QCOMPARE(fileBytes(path), "\r\n" + crlfJoined(wholeRunOf1234()));
        QVERIFY(fileBytes(path).startsWith("\r\n*****"));
        // Saving again replaces the file, with no question.
        form2->clR->trigger();
        saveAs(path);
        QCOMPARE(fileBytes(path), QByteArray());
        // One dialog for each save: a question about replacing the file, run as a dialog, would
        // raise the count.
        QCOMPARE(prompts->dialogsRun, 2);
    }

    void saveAfterClearIsEmpty() {
        form2->clR->trigger();
        QCOMPARE(form2->resultLines(), QStringList());
        const QString path = dir.filePath("empty.txt");
        saveAs(path);
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFile(path).size(), 0);
        // The next report's asterisks become the first line.
        type1234(false);
        form2->GSV->trigger();
        QCOMPARE(form2->resultLines(), wholeRunOf1234());
    }

    void saveCyrillicAsCp1251() {
        form2->clR->trigger();
        pane()->setFocus();
        typeText(pane(), QString::fromUtf8("Ответ: ёЁ №1"));
        // Splits the text into two lines, the second with blanks at both ends, which have to
        // survive the save.
        QTest::keyClick(pane(), Qt::Key_Return);
        typeText(pane(), QString::fromUtf8("  хвост  "));
        const QString path = dir.filePath("cyr.txt");
        saveAs(path);
        QVERIFY(prompts->boxes.empty());
        // One byte for each character. The literal is broken before the 1 because a hex escape
        // takes in all the hex digits that follow it: \xb91 would be read as one character, too
        // large for a byte.
        QCOMPARE(fileBytes(path), QByteArray("\xce\xf2\xe2\xe5\xf2: \xb8\xa8 \xb9"
                                             "1\r\n  \xf5\xe2\xee\xf1\xf2  \r\n"));
    }

    void saveRefusesWhatCp1251CannotHold() {
        const QString path = dir.filePath("kept.txt");
        // Saves the fresh pane, a single empty line, to have known bytes on disk that the refused
        // save must leave alone.
        saveAs(path);
        const QByteArray before = fileBytes(path);
        QCOMPARE(before, QByteArray("\r\n"));
        pane()->setFocus();
        typeText(pane(), QString::fromUtf8("x≠y"));
        saveAs(path);
        QCOMPARE(prompts->boxes.size(), size_t(1));
        QCOMPARE(prompts->boxes[0].icon, Prompts::Icon::Error);
        // The box has to name the character that does not fit, so that the user can find it in the
        // text.
        QVERIFY2(prompts->boxes[0].text.contains(QString::fromUtf8("«≠»")),
                 qPrintable(prompts->boxes[0].text));
        // Unchanged bytes mean that the refusal has to come before the old file is emptied or
        // replaced.
        QCOMPARE(fileBytes(path), before);
        QVERIFY(form2->resultLines().last().endsWith(QString::fromUtf8("x≠y")));
    }

    void saveFailureShowsTheReason() {
        type1234(false);
        form2->GSV->trigger();
        const QStringList before = form2->resultLines();
        // The folder is missing, so the file cannot be created whatever rights the test runs with.
        const QString path = dir.filePath("no/such/folder/out.txt");
        saveAs(path);
        QCOMPARE(prompts->boxes.size(), size_t(1));
        QCOMPARE(prompts->boxes[0].icon, Prompts::Icon::Error);
        // A failure carries the program's name and the error icon; the box in refusedEntry() has
        // neither.
        QCOMPARE(prompts->boxes[0].title, QCoreApplication::applicationName());
        QVERIFY2(prompts->boxes[0].text.contains("out.txt"), qPrintable(prompts->boxes[0].text));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(form2->resultLines(), before);
    }

    void saveDialogAsDesigned() {
        // These start at values that the checks below reject, so a handler that is never called
        // fails the test.
        QString suffix;
        QStringList filters;
        bool saving = false;
        prompts->onDialog = [&](QDialog& dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
            if (!fileDialog)
                return false;
            suffix = fileDialog->defaultSuffix();
            filters = fileDialog->nameFilters();
            saving = fileDialog->acceptMode() == QFileDialog::AcceptSave;
            return false; // cancelled
        };
        form2->Save->trigger();
        QCOMPARE(suffix, QStringLiteral("txt"));
        QCOMPARE(filters, lines({"текстовый (*.txt)", "все файлы (*)"}));
        QVERIFY(saving);
        QVERIFY(prompts->boxes.empty());
        // A name typed without a suffix gets .txt.
        saveAs(dir.filePath("nosuffix"));
        QVERIFY(QFile::exists(dir.filePath("nosuffix.txt")));
        // The next save opens with the name chosen last time.
        QString offered;
        // Reads the name on offer and cancels, so this last save writes nothing.
        prompts->onDialog = [&](QDialog& dialog) {
            if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog))
                offered = fileDialog->selectedFiles().value(0);
            return false;
        };
        form2->Save->trigger();
        // Compared as files rather than as strings, so a different spelling of the same path does
        // not count. The remembered name includes the suffix the dialog added.
        QCOMPARE(QFileInfo(offered), QFileInfo(dir.filePath("nosuffix.txt")));
    }

    void printsTheWholePane() {
        // Fails rather than skips without the tool, so that a run cannot pass with the printing
        // unchecked. pdfinfo, used further down, comes in the same package.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed");
        type1234(false);
        form2->GSV->trigger();
        pane()->setFocus();
        typeText(pane(), QString::fromUtf8("конец отчёта"));
        const QString pdf = dir.filePath("print.pdf");
        prompts->onDialog = [pdf](QDialog& dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
            if (!printDialog)
                return false;
            // Turns the dialog's own printer to a PDF file before accepting, so no real printer is
            // needed and the output can be read back.
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(pdf);
            return true;
        };
        form2->print->trigger();
        QVERIFY(prompts->boxes.empty());
        QVERIFY(QFile::exists(pdf));

        QProcess text;
        // -layout keeps the lines as they stand on the page, and the final - sends the text to
        // standard output.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(20000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // The 66 asterisks must be found unbroken, so a header wrapped on the page would fail.
        QVERIFY2(printed.contains(QString(66, QLatin1Char('*'))), qPrintable(printed));
        // One rule for each of the four steps of this matrix. count() includes overlapping
        // matches, so a rule longer than these nine dashes would count more than once and fail.
        QCOMPARE(printed.count(QStringLiteral("---------")), 4);
        QVERIFY2(printed.contains(QString::fromUtf8("конец отчёта")), qPrintable(printed));
        QVERIFY2(printed.contains("-2"), qPrintable(printed));

        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(20000));
        const QString meta = QString::fromUtf8(info.readAllStandardOutput());
        // With the multiline option ^ and $ match at each line, so the title must be exactly
        // Korvalen and not merely begin with it.
        QVERIFY2(meta.contains(
                     QRegularExpression("^Title: +Korvalen$", QRegularExpression::MultilineOption)),
                 qPrintable(meta));
    }

    void printFailureIsShown() {
        const QString pdf = dir.filePath("no/such/folder/print.pdf");
        prompts->onDialog = [pdf](QDialog& dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
            if (!printDialog)
                return false;
            // Set up as in printsTheWholePane(), but with a file in a missing folder, so the
            // printer cannot open its output.
            printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog->printer()->setOutputFileName(pdf);
            return true;
        };
        const QStringList before = form2->resultLines();
        form2->print->trigger();
        QCOMPARE(prompts->boxes.size(), size_t(1));
        QCOMPARE(prompts->boxes[0].icon, Prompts::Icon::Error);
        QCOMPARE(prompts->boxes[0].text, QString::fromUtf8("Не удалось напечатать результат"));
        QCOMPARE(form2->resultLines(), before);
    }

    void printCancelledDoesNothing() {
        // Shows that the print dialog really came up; without it, an action that did nothing would
        // pass too.
        bool asked = false;
        prompts->onDialog = [&](QDialog& dialog) {
            asked = qobject_cast<QPrintDialog*>(&dialog) != nullptr;
            return false;
        };
        form2->print->trigger();
        QVERIFY(asked);
        QVERIFY(prompts->boxes.empty());
    }

    void clearInputAfterShrinking() {
        // Enters r * 3 + c + 1, so 1 at (0, 0) and 9 at (2, 2), with the 5 in the middle left out.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (r != 1 || c != 1) // left for the open editor below, a cell never typed in
                    QVERIFY(typeIntoCell(grid(), r, c, QString::number(r * 3 + c + 1)));
        // Drops the third row and column together with their numbers, so the clearing meets a grid
        // smaller than the one that was filled.
        form2->setGridRowCount(2);
        form2->setGridColCount(2);
        QVERIFY(typeIntoCell(grid(), 1, 1, "7", true));
        form2->clS->trigger();
        QCOMPARE(grid()->rowCount(), 2);
        QCOMPARE(grid()->columnCount(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                const QTableWidgetItem* item = grid()->item(r, c);
                // A cell never typed in may have no item at all; that counts as empty too.
                QVERIFY(!item || item->text().isEmpty());
            }
        // The open editor was emptied too: the reduction sees an empty grid.
        form2->GSV->trigger();
        // An empty grid is reduced to a single 0 in one step. A 7 left in the editor would be
        // taken in by the run, as in wholeRun(), and show up here. mid(1) skips the pane's first
        // empty line, which is checked on its own below.
        QCOMPARE(form2->resultLines().mid(1),
                 lines({"******************************************************************",
                        "0      ", "", "---------", ""}));
        QCOMPARE(form2->resultLines().value(0), QString());
    }

    void clearResultLeavesNoLines() {
        type1234(false);
        form2->GSV->trigger();
        QVERIFY(form2->resultLines().size() > 1);
        const QString before = grid()->item(0, 0)->text();
        form2->clR->trigger();
        QCOMPARE(form2->resultLines(), QStringList());
        QCOMPARE(grid()->item(0, 0)->text(), before);
    }

    void menus() {
        struct Item {
            const char* menu;
            const char* menuCaption;
            std::vector<std::pair<const char*, const char*>> items; // action, caption
        };
        // Object names and captions stand in menu order and are compared by position, so a moved,
        // renamed or added entry fails. The sizes are compared before each loop, which keeps the
        // indexes into this table within range.
        const std::vector<Item> expected = {
            {"N4", "Файл", {{"Save", "Сохранить"}, {"print", "Печать"}, {"exit", "Выход"}}},
            {"N5", "Расчёты", {{"GSV", "Привести к ГСВ"}, {"changeDim", "Размерность"}}},
            {"N11", "Очистка", {{"clS", "очистить ввод"}, {"clR", "очистить результат"}}},
            {"N6", "Справка", {{"help", "Справка"}, {"about", "О программе"}}},
        };
        auto* bar = form2->findChild<QMenuBar*>("MainMenu1");
        QVERIFY(bar);
        const QList<QAction*> menus = bar->actions();
        QCOMPARE(menus.size(), qsizetype(expected.size()));
        for (size_t m = 0; m < expected.size(); ++m) {
            QMenu* menu = menus[m]->menu();
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QString(expected[m].menu));
            QCOMPARE(menu->title(), QString::fromUtf8(expected[m].menuCaption));
            const QList<QAction*> items = menu->actions();
            QCOMPARE(items.size(), qsizetype(expected[m].items.size()));
            for (qsizetype i = 0; i < items.size(); ++i) {
                QCOMPARE(items[i]->objectName(), QString(expected[m].items[size_t(i)].first));
                QCOMPARE(items[i]->text(), QString::fromUtf8(expected[m].items[size_t(i)].second));
                // Some of these actions carry a picture for the toolbar, which the menus must not
                // show.
                QVERIFY(!items[i]->isIconVisibleInMenu());
            }
        }
        // Qt writes the keypad's key as Enter and the main one as Return, so the action needs both
        // sequences; shortcut() gives the first of them.
        QCOMPARE(form2->GSV->shortcut().toString(), QStringLiteral("Ctrl+Enter"));
        QVERIFY(form2->GSV->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
        for (QAction* a : form2->actions())
            if (a != form2->GSV)
                QVERIFY2(a->shortcuts().isEmpty(), qPrintable(a->objectName()));
    }

    // The six actions with a picture are the ones that toolbar() expects on the bar; exit, about
    // and help have none and are not there.
    void actionHints_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("changeDim") << "changeDim"
                                   << "изменение размерности матрицы" << true;
        QTest::newRow("GSV") << "GSV"
                             << "привести к главному ступенчатому виду" << true;
        QTest::newRow("Save") << "Save"
                              << "сохранить результат в файл" << true;
        QTest::newRow("print") << "print"
                               << "печать результата" << true;
        QTest::newRow("exit") << "exit"
                              << "выход" << false;
        QTest::newRow("about") << "about"
                               << "о программе" << false;
        QTest::newRow("help") << "help"
                              << "справка" << false;
        QTest::newRow("clS") << "clS"
                             << "очистить исходную матрицу" << true;
        QTest::newRow("clR") << "clR"
                             << "очистить окно результата" << true;
    }
    void actionHints() {
        QFETCH(QString, action);
        QFETCH(QString, hint);
        QFETCH(bool, hasIcon);
        auto* a = form2->findChild<QAction*>(action);
        QVERIFY(a);
        QCOMPARE(a->toolTip(), hint);
        QCOMPARE(!a->icon().isNull(), hasIcon);
        QVERIFY(a->isEnabled());
    }

    void toolbar() {
        auto* bar = form2->findChild<QToolBar*>("ToolBar1");
        QVERIFY(bar);
        const QList<QAction*> actions = bar->actions();
        const QStringList expected = {"Save",      "print",       "ToolButton5", "GSV",
                                      "changeDim", "ToolButton3", "clS",         "clR"};
        QStringList names;
        for (QAction* a : actions)
            names << a->objectName();
        QCOMPARE(names, expected);
        QVERIFY(actions[2]->isSeparator());
        QVERIFY(actions[5]->isSeparator());
        // Runs parallel to the actions, with empty names at places 2 and 5 for the separators. The
        // comparison of names above has made sure that there are eight actions, so i stays within
        // this list.
        const QStringList buttons = {"ToolButton1", "ToolButton2", "", "go", "ToolButton4", "",
                                     "ToolButton6", "ToolButton7"};
        for (int i = 0; i < actions.size(); ++i)
            if (!buttons[i].isEmpty()) {
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(actions[i]));
                QVERIFY(button);
                QCOMPARE(button->objectName(), buttons[i]);
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            }
    }

    void toolTips_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        QTest::newRow("Save shows none") << "ToolButton1"
                                         << "";
        QTest::newRow("print") << "ToolButton2"
                               << "печать результата";
        QTest::newRow("GSV") << "go"
                             << "привести к главному ступенчатому виду";
        QTest::newRow("changeDim") << "ToolButton4"
                                   << "изменение размерности матрицы";
        QTest::newRow("clS") << "ToolButton6"
                             << "очистить исходную матрицу";
        QTest::newRow("clR") << "ToolButton7"
                             << "очистить окно результата";
    }
    // The action's hint and the button's tip are separate matters: Save has a hint in
    // actionHints(), yet its button has to show no tip.
    void toolTips() {
        QFETCH(QString, button);
        QFETCH(QString, tip);
        auto* widget = form2->findChild<QToolButton*>(button);
        QVERIFY(widget);
        QToolTip::hideText();
        // A tip may take a moment to go after hideText(), so the test waits for it; one left from
        // the row before could be mistaken for a new one.
        QTRY_VERIFY(!QToolTip::isVisible());
        QPoint at(widget->width() / 2, widget->height() / 2);
        // Sent directly, with the button's centre in both widget and screen coordinates, so the
        // test needs neither a resting mouse pointer nor the usual delay before a tip.
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        if (tip.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
        } else {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), tip);
        }
        QToolTip::hideText();
    }

    void aboutAndHelpBoxes_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("about") << "about"
                               << "О программе"
                               << "               Korvalen" << 4;
        QTest::newRow("help") << "help"
                              << "Справка"
                              << "вы можете использовать обыкновенные и десятичные дроби " << 3;
    }
    // Of the about text only the first line and the count of four lines are fixed; the help text
    // is checked whole, its first line from the data row and the other two below.
    void aboutAndHelpBoxes() {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, firstLine);
        QFETCH(int, lineCount);
        form2->findChild<QAction*>(action)->trigger();
        QCOMPARE(prompts->boxes.size(), size_t(1));
        QCOMPARE(prompts->boxes[0].title, title);
        QCOMPARE(prompts->boxes[0].icon, Prompts::Icon::None);
        const QStringList textLines = prompts->boxes[0].text.split('\n');
        QCOMPARE(textLines.size(), lineCount);
        QCOMPARE(textLines[0], firstLine);
        if (action == "help")
            QCOMPARE(textLines.mid(1),
                     lines({"например: 1/2 или 3,8 или 3,8/4,2", "ctrl+enter - приведение к ГСВ"}));
    }

    void changeDimShowsTheDialogModeless() {
        // form1 was built on the main form in init() and stays hidden until the action asks for
        // it.
        QVERIFY(form1->isHidden());
        form2->changeDim->trigger();
        QVERIFY(form1->isVisible());
        QVERIFY(!form1->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        // The main window still works while the dialog is open.
        type1234(false);
        form2->GSV->trigger();
        // 1 empty line and the 21 of the report, so the run went through with the dialog open.
        QCOMPARE(form2->resultLines().size(), 22);
        // Asking again while the dialog is open must leave it open, not toggle it.
        form2->changeDim->trigger();
        QVERIFY(form1->isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
