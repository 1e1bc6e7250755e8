// What the window remembers between runs: its layout, each file dialog's folder, and
// the grid when the user asks for it; a first run looks as the window is built. Each
// "run" is a window made anew in this process, with the settings file of this process
// alone (tests/ui/support.h).
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/files/DialogFolders.h"
#include "ui/files/ProgramSettings.h"
#include "ui/files/WindowMemory.h"
#include "ui/grid/GridHistory.h"
#include "ui/izmRazm.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QUndoStack>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// Builds a window, ends it, and builds another in the same process to see what crossed over
// through the settings store. init() empties that store before each test, so whatever the next
// window shows was kept by an earlier one or written by the test itself. Tests of the layout and
// the grid end a run with endRun(), except the one about quitting, which runs the event loop; the
// menu choice and the dialog folders are checked without an explicit save. Dialogs are answered by
// the window's prompts.onDialog hook, which returns true to accept and false to cancel.
WindowMemory& memoryOf(TForm2& form) {
    auto* memory = form.findChild<WindowMemory*>("windowMemory");
    Q_ASSERT(memory);
    return *memory;
}

QSplitter* splitterOf(TForm2& form) {
    return form.findChild<QSplitter*>("Splitter1");
}

// A cell that never got an item reads as an empty text, so isEmpty() in the tests covers both a
// missing item and an item without text.
QString cellText(TForm2& form, int r, int c) {
    const QTableWidgetItem* item = part<QTableWidget>(form, "s")->item(r, c);
    return item ? item->text() : QString();
}

// What a run leaves behind: the window's memory saved, as at the application's end.
void endRun(std::unique_ptr<Window>& window) {
    // The memory is looked up among the form's children, so it has to be saved before reset()
    // destroys the form. The caller's pointer is null afterwards.
    memoryOf(window->form2).save();
    window.reset();
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well, so the row "item off" cannot see the matrix
    // that "item on" kept.
    void init() { programSettings().clear(); }

    void firstRunLooksAsBuilt() {
        Window plain;
        QVERIFY(plain.active());
        // The first window serves as the reference instead of fixed numbers, because the sizes
        // depend on the platform's style and fonts.
        const QRect built = plain.form2.geometry();
        const QList<int> sizes = splitterOf(plain.form2)->sizes();
        QVERIFY(!memoryOf(plain.form2).restoreMatrixAction->isChecked());
        QCOMPARE(plain.form2.gridRowCount(), 10);
        QCOMPARE(plain.form2.gridColCount(), 10);
        // A run that saved nothing changes nothing for the next.
        programSettings().clear();
        // The window plain is still alive here and save() was not called on it, so the second one
        // is built over an empty store.
        Window again;
        QVERIFY(again.active());
        QCOMPARE(again.form2.geometry(), built);
        QCOMPARE(splitterOf(again.form2)->sizes(), sizes);
    }

    void restoreMatrixItemIsInTheViewMenu() {
        Window window;
        QAction* item = memoryOf(window.form2).restoreMatrixAction;
        QMenu* view = window.form2.findChild<QMenu*>("viewMenu");
        QVERIFY(view);
        // The last of the choices kept between runs; the sizes of the font follow.
        const QList<QAction*> items = view->actions();
        // indexOf() gives -1 for an item that is not in the menu, so the position is checked
        // before it serves as an index.
        const qsizetype at = items.indexOf(item);
        QVERIFY(at >= 0 && at + 1 < items.size());
        QVERIFY(items[at + 1]->isSeparator());
        QCOMPARE(items[at + 2]->objectName(), QStringLiteral("zoomIn"));
        // The '&' of the Alt letter is taken out first, so the check holds whichever letter
        // carries it.
        QCOMPARE(QString(item->text()).remove('&'),
                 QString::fromUtf8("Восстанавливать матрицу при запуске"));
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        // Remembered as soon as it is changed, like the other items of "Вид".
        item->trigger();
        // No endRun() before this: the first window is still open and unsaved, so the choice must
        // have reached the settings at the trigger itself.
        Window next;
        QVERIFY(memoryOf(next.form2).restoreMatrixAction->isChecked());
    }

    void layoutIsRemembered() {
        // Held by pointer so that endRun() can destroy this window before the second one is built.
        auto first = std::make_unique<Window>();
        QVERIFY(first->active());
        first->form2.resize(600, 360);
        first->form2.move(40, 50);
        // QSplitter fits these numbers to the width it has, so they need not come back as 180 and
        // 400. The sizes really reached are read below and compared instead.
        splitterOf(first->form2)->setSizes({180, 400});
        // A window system may apply a new size later, and the splitter shares out whatever width
        // there is, so its sizes are read only after the form has its 600 x 360.
        QTRY_VERIFY_WITH_TIMEOUT(first->form2.size() == QSize(600, 360), waitLimitMs);
        const QList<int> sizes = splitterOf(first->form2)->sizes();
        // The position reached is kept, not (40, 50), since a window system may place the window
        // elsewhere.
        const QPoint place = first->form2.pos();
        endRun(first);

        Window second;
        QVERIFY(second.active());
        QCOMPARE(second.form2.size(), QSize(600, 360));
        QCOMPARE(second.form2.pos(), place);
        QCOMPARE(splitterOf(second.form2)->sizes(), sizes);
        // The grid is not part of the layout.
        QCOMPARE(second.form2.gridRowCount(), 10);
        QVERIFY(cellText(second.form2, 0, 0).isEmpty());
    }

    // The application's end saves, however it ends: here the exit action.
    void savedWhenTheApplicationQuits() {
        auto first = std::make_unique<Window>();
        QVERIFY(first->active());
        splitterOf(first->form2)->setSizes({150, 450});
        const QList<int> sizes = splitterOf(first->form2)->sizes();
        bool timedOut = false;
        // A guard against hanging: if the exit action does not end the loop in time, this ends it
        // with code 1 and the test fails. The form is the timer's context, so first.reset() also
        // drops the timer, before the flag it writes to goes out of scope.
        QTimer::singleShot(waitLimitMs, &first->form2, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        // The zero timer fires once exec() handles events. Quitting before the loop runs would
        // have no effect, and exec() would then wait for the guard.
        QTimer::singleShot(0, &first->form2,
                           [&first] { part<QAction>(first->form2, "exit")->trigger(); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
        // A plain reset() and not endRun(): the test itself never calls save(), so the key checked
        // next was written by the program's own code.
        first.reset();
        QVERIFY(programSettings().contains("window/geometry"));
        Window second;
        QVERIFY(second.active());
        QCOMPARE(splitterOf(second.form2)->sizes(), sizes);
    }

    void gridRestoredWhenAsked_data() {
        QTest::addColumn<bool>("on");
        QTest::newRow("item on") << true;
        QTest::newRow("item off") << false;
    }
    void gridRestoredWhenAsked() {
        QFETCH(bool, on);
        auto first = std::make_unique<Window>();
        QVERIFY(first->active());
        memoryOf(first->form2).restoreMatrixAction->setChecked(on);
        // The grid shrinks from 10 x 10 before the typing. Cell (2, 3) is the last corner of 3 x
        // 4, so a restore that loses the last row or column shows up.
        first->form2.setGridRowCount(3);
        first->form2.setGridColCount(4);
        QVERIFY(typeIntoCell(first->grid(), 0, 0, "1/2"));
        QVERIFY(typeIntoCell(first->grid(), 2, 3, "3,8"));
        // Still being typed at exit: it counts.
        QVERIFY(typeIntoCell(first->grid(), 1, 2, "-7", true));
        endRun(first);

        Window second;
        QVERIFY(second.active());
        // The choice is compared for both rows, before the branch, because it is kept apart from
        // the matrix it governs.
        QCOMPARE(memoryOf(second.form2).restoreMatrixAction->isChecked(), on);
        if (!on) {
            QCOMPARE(second.form2.gridRowCount(), 10);
            QCOMPARE(second.form2.gridColCount(), 10);
            QVERIFY(cellText(second.form2, 0, 0).isEmpty());
            // Nothing of the matrix was kept.
            QVERIFY(!programSettings().contains("matrix/cells"));
            return;
        }
        QCOMPARE(second.form2.gridRowCount(), 3);
        QCOMPARE(second.form2.gridColCount(), 4);
        QCOMPARE(cellText(second.form2, 0, 0), QStringLiteral("1/2"));
        QCOMPARE(cellText(second.form2, 2, 3), QStringLiteral("3,8"));
        QCOMPARE(cellText(second.form2, 1, 2), QStringLiteral("-7"));
        // Nothing was typed here. An empty text shows that the kept cells return to their own
        // places and are not packed together.
        QVERIFY(cellText(second.form2, 0, 1).isEmpty());
        // The dimension dialog shows the restored size; restoring is no step to undo.
        QCOMPARE(second.form1.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("3"));
        QCOMPARE(second.form1.findChild<QLineEdit*>("Edit2")->text(), QStringLiteral("4"));
        QVERIFY(!second.form2.gridHistory().stack().canUndo());
        // And the restored matrix reduces as typed.
        part<QAction>(second.form2, "GSV")->trigger();
        QVERIFY(waitForReduction(second.form2));
        // No message box means that "1/2", "3,8" and "-7" were all taken as numbers after the
        // restore.
        QVERIFY(second.prompts.boxes.empty());
        QVERIFY(second.form2.resultLines().size() > 2);
    }

    // The settings file is the user's to edit: a kept grid that the grid would refuse
    // leaves a first start's grid.
    void keptGridThatDoesNotFitIsIgnored_data() {
        // The sizes travel as QVariant and not int, so that a row can store a text such as "x"
        // where a number belongs.
        QTest::addColumn<QVariant>("rows");
        QTest::addColumn<QVariant>("cols");
        QTest::addColumn<QStringList>("cells");
        // The one row that must be accepted: 1 x 2 with exactly two texts. It proves that the keys
        // written below are those the window reads, so the other rows fail for their values and
        // not for a wrong key.
        QTest::newRow("fits") << QVariant(1) << QVariant(2) << QStringList{"5", "6"};
        // There are as many texts as cells, maxGridSize + 1 of each, so only the size can be the
        // ground for refusing it.
        QTest::newRow("too many rows")
            << QVariant(maxGridSize + 1) << QVariant(1) << QStringList(maxGridSize + 1, "1");
        // Zero columns and zero texts agree with each other, so comparing the counts would not
        // catch this; the size needs a lower bound.
        QTest::newRow("no columns") << QVariant(2) << QVariant(0) << QStringList{};
        // -1 times -2 is 2, just the number of texts, so a check of the product alone would let
        // this through.
        QTest::newRow("negative") << QVariant(-1) << QVariant(-2) << QStringList{"1", "2"};
        // 2 x 2 needs four texts and gets two; the next row gives two where 1 x 1 needs one. A
        // count that is off either way is refused.
        QTest::newRow("texts missing") << QVariant(2) << QVariant(2) << QStringList{"1", "2"};
        QTest::newRow("texts over") << QVariant(1) << QVariant(1) << QStringList{"1", "2"};
        QTest::newRow("not a number") << QVariant("x") << QVariant(2) << QStringList{"1", "2"};
    }
    void keptGridThatDoesNotFitIsIgnored() {
        QFETCH(QVariant, rows);
        QFETCH(QVariant, cols);
        QFETCH(QStringList, cells);
        {
            QSettings settings = programSettings();
            // Restoring is on for each row, so a 10 x 10 grid below means that the kept one was
            // refused, not that nobody asked for it.
            settings.setValue("view/restoreMatrix", true);
            settings.setValue("matrix/rows", rows);
            settings.setValue("matrix/columns", cols);
            settings.setValue("matrix/cells", cells);
        }
        Window window;
        QVERIFY(window.active());
        // currentDataTag() returns a char pointer; the QByteArray makes this compare the
        // characters and not two addresses.
        if (QTest::currentDataTag() == QByteArray("fits")) {
            QCOMPARE(window.form2.gridRowCount(), 1);
            QCOMPARE(window.form2.gridColCount(), 2);
            QCOMPARE(cellText(window.form2, 0, 1), QStringLiteral("6"));
            return;
        }
        QCOMPARE(window.form2.gridRowCount(), 10);
        QCOMPARE(window.form2.gridColCount(), 10);
        QVERIFY(cellText(window.form2, 0, 0).isEmpty());
    }

    // A 1 x 1 grid with an empty cell is a grid too.
    void oneEmptyCellIsKept() {
        // What is kept here is a single empty text. If it came back as no texts at all, it would
        // not match the one cell of 1 x 1, and the grid would stay 10 x 10.
        auto first = std::make_unique<Window>();
        memoryOf(first->form2).restoreMatrixAction->setChecked(true);
        first->form2.setGridRowCount(1);
        first->form2.setGridColCount(1);
        endRun(first);
        // active() is not called: the restored size is there as soon as the window is built.
        Window second;
        QCOMPARE(second.form2.gridRowCount(), 1);
        QCOMPARE(second.form2.gridColCount(), 1);
    }

    void saveDialogOpensInItsLastFolder() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath("reports");
        QVERIFY(QDir().mkpath(folder));
        auto first = std::make_unique<Window>();
        QVERIFY(first->active());
        first->saveAs(folder + "/a.txt");
        QVERIFY(QFile::exists(folder + "/a.txt"));
        QCOMPARE(programSettings().value(folderKey("SaveDialog1")).toString(), folder);
        // No save() is needed, since the line above has already found the folder in the settings
        // while the window was open.
        first.reset();

        Window second;
        QVERIFY(second.active());
        QString offered;
        // The hook notes where the dialog was opened and returns false, so this second run writes
        // no file.
        second.prompts.onDialog = [&offered](QDialog& dialog) {
            offered = static_cast<QFileDialog&>(dialog).directory().absolutePath();
            return false;
        };
        part<QAction>(second.form2, "Save")->trigger();
        QCOMPARE(second.prompts.dialogsRun, 1);
        QCOMPARE(offered, folder);
        // Cancelled: the folder stays the one last chosen.
        QCOMPARE(programSettings().value(folderKey("SaveDialog1")).toString(), folder);
    }

    void folderThatHasGoneIsNotOffered() {
        QString gone;
        {
            // QTemporaryDir deletes its folder at the end of this block, which leaves the settings
            // naming a directory that no longer exists.
            QTemporaryDir dir;
            gone = dir.path();
            programSettings().setValue(folderKey("SaveDialog1"), gone);
        }
        QVERIFY(!QFileInfo::exists(gone));
        Window window;
        QString offered;
        window.prompts.onDialog = [&offered](QDialog& dialog) {
            offered = static_cast<QFileDialog&>(dialog).directory().absolutePath();
            return false;
        };
        part<QAction>(window.form2, "Save")->trigger();
        QCOMPARE(window.prompts.dialogsRun, 1);
        // Which folder is offered instead is left open; it only has to be some folder other than
        // the lost one.
        QVERIFY(!offered.isEmpty());
        QVERIFY(offered != gone);
    }

    // Each dialog has its own folder: the PDF export's is not the text file's.
    void eachDialogHasItsOwnFolder() {
        QTemporaryDir dir;
        const QString texts = dir.filePath("texts");
        const QString pdfs = dir.filePath("pdfs");
        QVERIFY(QDir().mkpath(texts) && QDir().mkpath(pdfs));
        {
            Window first;
            QVERIFY(first.active());
            first.saveAs(texts + "/a.txt");
            auto* exportPdf = first.form2.findChild<QAction*>("exportPdf");
            QVERIFY(exportPdf);
            first.prompts.onDialog = [&pdfs](QDialog& dialog) {
                // The hook is called for whichever dialog the export runs; one that is not a file
                // dialog is cancelled, and the wait for the PDF then fails.
                auto* files = qobject_cast<QFileDialog*>(&dialog);
                if (!files)
                    return false;
                files->selectFile(pdfs + "/a.pdf");
                return true;
            };
            exportPdf->trigger();
            // The file is waited for inside the block, so that the window lives until the export
            // has written it.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pdfs + "/a.pdf"), waitLimitMs);
        }
        QCOMPARE(programSettings().value(folderKey("SaveDialog1")).toString(), texts);
        QCOMPARE(programSettings().value(folderKey("pdfDialog")).toString(), pdfs);
        Window second;
        // A list and not one text, because two dialogs run and the comparison also checks which
        // folder went to which.
        QStringList offered;
        second.prompts.onDialog = [&offered](QDialog& dialog) {
            offered << static_cast<QFileDialog&>(dialog).directory().absolutePath();
            return false;
        };
        part<QAction>(second.form2, "Save")->trigger();
        second.form2.findChild<QAction*>("exportPdf")->trigger();
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(offered, (QStringList{texts, pdfs}));
    }

    // The matrix files' dialogs too: the folder of the matrix opened last.
    void openMatrixDialogOpensInItsLastFolder() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("matrices");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + "/m.tsv");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One row of two cells with a tab between them, so cell (0, 1) must read "2" once the file
        // is open.
        file.write("1\t2\n");
        file.close();
        {
            Window first;
            first.prompts.onDialog = [&folder](QDialog& dialog) {
                auto* files = qobject_cast<QFileDialog*>(&dialog);
                if (!files)
                    return false;
                files->selectFile(folder + "/m.tsv");
                return true;
            };
            first.form2.findChild<QAction*>("openMatrix")->trigger();
            // Checked before the second run, so that the folder offered there belongs to a matrix
            // that really opened.
            QCOMPARE(cellText(first.form2, 0, 1), QStringLiteral("2"));
        }
        Window second;
        QString offered;
        second.prompts.onDialog = [&offered](QDialog& dialog) {
            offered = static_cast<QFileDialog&>(dialog).directory().absolutePath();
            return false;
        };
        second.form2.findChild<QAction*>("openMatrix")->trigger();
        QCOMPARE(offered, folder);
    }
};

// Supplies a main() with a QApplication, which the widgets and the exec() call above need.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
