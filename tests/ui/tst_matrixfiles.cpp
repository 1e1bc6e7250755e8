// Matrix files through the real window: "Открыть матрицу…" and "Сохранить матрицу…"
// with the real file dialogs, .tsv and .csv in UTF-8 (with or without a byte-order
// mark) and CP1251, the reasons for files that cannot be opened, a file dropped onto
// the window, and undo of an opening.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/izmRazm.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

using Cells = QList<QStringList>;
// Lets Cells travel inside a QVariant, which addColumn() and QFETCH use to carry test data. It has
// to stand at namespace scope, ahead of the first use.
Q_DECLARE_METATYPE(Cells)

class TestMatrixFiles : public WindowSuite {
    Q_OBJECT

private:
    // One folder for the whole suite, removed with its contents when the object is destroyed.
    // Files stay between tests, so a name used twice, such as "m.csv", is overwritten.
    QTemporaryDir dir;

    QTableWidget* grid() const { return window->grid(); }
    QString cell(int r, int c) const {
        // A cell that was never filled may have no item at all; it reads as an empty string, the
        // same as a cell with empty text.
        const QTableWidgetItem* item = grid()->item(r, c);
        return item ? item->text() : QString();
    }
    // Takes in every row and column, empty cells included, so comparing the result checks the
    // grid's size as well as its text.
    Cells all() const {
        Cells out;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid()->columnCount(); ++c)
                row << cell(r, c);
            out << row;
        }
        return out;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        // The file is opened without the Text flag, so line ends reach the disk exactly as given.
        // A short write counts as a failure, and an empty path reports it. The file is closed on
        // return, before anyone reads it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            return QString();
        return path;
    }
    // Runs the action, choosing the file in its real dialog as the user would.
    void choose(const char* action, const QString& path) {
        // The hook is set before the action is triggered, because the dialog opens and is answered
        // during trigger(). It returns false for a dialog that is not a file dialog.
        window->prompts.onDialog = [path](QDialog& dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
            if (!fileDialog)
                return false;
            fileDialog->selectFile(path);
            return true;
        };
        window->form2.findChild<QAction*>(action)->trigger();
        // Cleared so that a later dialog is not answered with this path.
        window->prompts.onDialog = nullptr;
    }
    // Drags the file's URL onto the widget and drops it there, as a file manager does.
    bool drop(QWidget* target, const QString& path) {
        // The data lives on the stack through both events, which is enough because sendEvent()
        // delivers them before it returns.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        data.setText(path); // file managers offer the path as text too
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Qt drops only onto a target that accepted the drag, so a refusal here ends the attempt
        // without a drop event.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        // Tells that the drop was accepted, not that the file has been opened yet; the caller
        // waits for the grid.
        return dropped.isAccepted();
    }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        // In a helper, a failed QVERIFY marks the test as failed but returns only from the helper;
        // the calling test goes on.
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }

private slots:
    // Runs once before the tests. If the folder could not be made, none of them is run.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void fileMenu() {
        const QList<QAction*> items = part<QMenu>(window->form2, "N4")->actions();
        // Guards the indexes 0 to 3 used below.
        QVERIFY(items.size() >= 4);
        QCOMPARE(items[0]->objectName(), QStringLiteral("openMatrix"));
        // The text may hold an & that marks the access key. It is removed from a copy, as remove()
        // changes the string in place.
        QCOMPARE(QString(items[0]->text()).remove('&'), QString::fromUtf8("Открыть матрицу…"));
        QCOMPARE(items[0]->shortcut().toString(), QStringLiteral("Ctrl+O"));
        // "Недавние матрицы" between the two (tests/ui/tst_recent.cpp).
        QCOMPARE(items[1]->objectName(), QStringLiteral("recentMatricesItem"));
        QCOMPARE(items[2]->objectName(), QStringLiteral("saveMatrix"));
        QCOMPARE(QString(items[2]->text()).remove('&'), QString::fromUtf8("Сохранить матрицу…"));
        QCOMPARE(items[2]->shortcut().toString(), QStringLiteral("Ctrl+Shift+S"));
        QVERIFY(items[3]->isSeparator());
        // Only its presence in the menu matters here, not its position.
        QVERIFY(items.contains(part<QAction>(window->form2, "Save")));
    }

    // Each row is one run of open(): the file's name, its raw bytes and the cells expected in the
    // grid.
    void open_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Cells>("cells");
        QTest::newRow("tsv, UTF-8, CR LF") << "m.tsv" << QByteArray("1\t2\t3\r\n4\t5\t6\r\n")
                                           << Cells{{"1", "2", "3"}, {"4", "5", "6"}};
        // The separator is the semicolon, so "1,5" stays one cell with its decimal comma. The
        // quotes go, and a quoted empty cell becomes an empty string.
        QTest::newRow("csv from a spreadsheet, quoted cells")
            << "m.csv" << QByteArray("\"1,5\";\"-2\"\r\n\"3/4\";\"\"\r\n")
            << Cells{{"1,5", "-2"}, {"3/4", ""}};
        // The literal is split after the mark because a hex escape takes in every hex digit that
        // follows: the 1 would become part of \xBF. The mark must not show up in the first cell.
        QTest::newRow("UTF-8 with a byte-order mark") << "bom.csv"
                                                      << QByteArray("\xEF\xBB\xBF"
                                                                    "1;\xD1\x8F\n")
                                                      << Cells{{"1", QString::fromUtf8("я")}};
        // These bytes are not valid UTF-8: E0 needs a continuation byte after it but has a
        // semicolon, and FF never occurs. Read as CP1251 they are "а" and "я".
        QTest::newRow("CP1251") << "old.txt" << QByteArray("\xE0;1,5\n\xFF;2\n")
                                << Cells{{QString::fromUtf8("а"), "1,5"},
                                         {QString::fromUtf8("я"), "2"}};
        // The widest row sets the column count, and the short row is filled up with empty cells:
        // "4" becomes "4", "", "".
        QTest::newRow("ragged rows, no final line end")
            << "r.txt" << QByteArray("1\t2\t3\n4") << Cells{{"1", "2", "3"}, {"4", "", ""}};
    }
    void open() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(Cells, cells);
        // The editor is left open with 77 in it, so the opening meets text that is not yet
        // committed.
        QVERIFY(typeIntoCell(grid(), 5, 5, "77", true));
        const QString path = write(name, bytes);
        QVERIFY(!path.isEmpty());
        choose("openMatrix", path);
        QVERIFY(window->prompts.boxes.empty());
        // Also proves that the 10 × 10 grid took the size of the file.
        QCOMPARE(all(), cells);
        QCOMPARE(grid()->currentRow(), 0);
        QCOMPARE(grid()->currentColumn(), 0);
        // One undo brings the grid back as it was, the text still being typed included.
        press(Qt::Key_Z, Qt::ControlModifier);
        // The key went to the widget with the focus, so this also needs the focus to be where
        // Ctrl+Z undoes grid changes.
        QCOMPARE(grid()->rowCount(), 10);
        QCOMPARE(grid()->columnCount(), 10);
        QCOMPARE(cell(5, 5), QStringLiteral("77"));
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("firstLine");
        // The cell a;b is quoted in the .tsv too, although the tab is the separator there. D0 B6
        // is "ж" in UTF-8.
        QTest::newRow("tsv") << "saved.tsv" << QByteArray("1/2\t\"a;b\"\t\xD0\xB6\r\n");
        QTest::newRow("csv") << "saved.csv" << QByteArray("1/2;\"a;b\";\xD0\xB6\r\n");
    }
    void roundTrip() {
        QFETCH(QString, name);
        QFETCH(QByteArray, firstLine);
        // A grid of 2 × 3 keeps the expected file down to two lines.
        window->form2.setGridRowCount(2);
        window->form2.setGridColCount(3);
        QVERIFY(typeIntoCell(grid(), 0, 0, "1/2"));
        QVERIFY(typeIntoCell(grid(), 0, 1, "a;b"));
        QVERIFY(typeIntoCell(grid(), 0, 2, QString::fromUtf8("ж")));
        // The spaces around the number must survive the saving, and the editor is left open.
        QVERIFY(typeIntoCell(grid(), 1, 1, " 3,5 ", true));
        const QString path = dir.filePath(name);
        choose("saveMatrix", path);
        QVERIFY(window->prompts.boxes.empty());
        // The text still in the editor is saved too.
        const Cells typed = all();
        // The cells are read after the save, so finding the text here shows that it was committed
        // to the grid and not only written to the file.
        QCOMPARE(typed[1][1], QStringLiteral(" 3,5 "));
        // UTF-8 without a byte-order mark, every cell of the grid, CR LF.
        const QByteArray sep = name.endsWith("csv") ? ";" : "\t";
        // The second row has only its middle cell filled. In the .csv it is a semicolon, " 3,5 ",
        // a semicolon and CR LF, so empty cells still get their separators.
        QCOMPARE(fileBytes(path), firstLine + sep + " 3,5 " + sep + "\r\n");

        part<QAction>(window->form2, "clS")->trigger();
        // Gives the grid another size, so the comparison below can hold only if the file brings
        // back its 2 rows.
        window->form2.setGridRowCount(7);
        choose("openMatrix", path);
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(all(), typed);
    }

    // A CP1251 file saved again is UTF-8, and reads back the same.
    void cp1251FileSavedAsUtf8() {
        // C0 E1 is "Аб" in CP1251 and is not valid UTF-8.
        const QString old = write("old.tsv", "\xC0\xE1\t-1\r\n");
        QVERIFY(window->form2.openMatrixFile(old));
        const QString path = dir.filePath("new.tsv");
        choose("saveMatrix", path);
        // The same two letters now take two bytes each, while the tab and -1 are unchanged.
        QCOMPARE(fileBytes(path), QByteArray("\xD0\x90\xD0\xB1\t-1\r\n"));
        part<QAction>(window->form2, "clS")->trigger();
        QVERIFY(window->form2.openMatrixFile(path));
        QCOMPARE(all(), (Cells{{QString::fromUtf8("Аб"), "-1"}}));
    }

    void openedMatrixIsReduced() {
        QVERIFY(window->form2.openMatrixFile(write("m.csv", "1;2\n3;4\n")));
        part<QAction>(window->form2, "GSV")->trigger();
        // The reduction may still be running when trigger() returns, so the result is read only
        // after this wait.
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(window->form2.resultLines(), QStringList{QString()} + wholeRunOf1234());
    }

    // In each reason %1 stands for the file's path, filled in by the test. An empty name marks the
    // file that is never written.
    void unreadableFileSaysWhy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "" << QByteArray()
                                 << QString::fromUtf8("Не удалось открыть файл «%1»: нет такого "
                                                      "файла или папки");
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end. The 5 bytes are 1, tab, 2, NUL and the line feed.
        QTest::newRow("NUL bytes") << "bin.txt" << QByteArray("1\t2\0\n", 5)
                                   << QString::fromUtf8("Файл «%1» не открыт: это не текстовый "
                                                        "файл (в нём есть нулевые байты)");
        // The bytes FF FE, then 1 and a line feed of two bytes each. The file has zero bytes as
        // well, so the expected text requires UTF-16 to be recognised before the general reason
        // for NUL bytes is given.
        QTest::newRow("UTF-16") << "u16.txt"
                                << QByteArray("\xFF\xFE"
                                              "1\0\n\0",
                                              6)
                                << QString::fromUtf8(
                                       "Файл «%1» не открыт: это не текстовый файл (он в "
                                       "кодировке UTF-16; сохраните его в UTF-8)");
        // The quoted cell runs on to the end of the file; the reason names the line where the
        // quote was opened.
        QTest::newRow("unclosed quote")
            << "q.csv" << QByteArray("1;2\n\"3;4\n")
            << QString::fromUtf8("Файл «%1» не открыт: не закрыта кавычка, открытая в строке 2");
        QTest::newRow("text after a quote")
            << "q2.csv" << QByteArray("\"3\"x;4\n")
            << QString::fromUtf8(
                   "Файл «%1» не открыт: лишние знаки после закрывающей кавычки в строке 1");
        // Two blank lines do not count as a matrix of empty cells.
        QTest::newRow("no matrix") << "empty.tsv" << QByteArray("\r\n\r\n")
                                   << QString::fromUtf8("В файле «%1» нет матрицы");
        // One row past the bound, with a single column, so only the row count is too large.
        QTest::newRow("beyond the bound")
            << "big.tsv" << QByteArray("1\n").repeated(maxGridSize + 1)
            << QString::fromUtf8("Файл «%1» не открыт: в нём матрица ") +
                   QString::number(maxGridSize + 1) +
                   QString::fromUtf8(" × 1, а размерность не больше ") +
                   QString::number(maxGridSize);
        // The size the whole file spells, though the reading stops keeping cells early.
        QTest::newRow("a thousand by a thousand")
            << "huge.tsv"
            << (QByteArray("1") + QByteArray("\t1").repeated(999) + "\n").repeated(1000)
            << QString::fromUtf8("Файл «%1» не открыт: в нём матрица 1000 × 1000, а размерность "
                                 "не больше ") +
                   QString::number(maxGridSize);
    }
    void unreadableFileSaysWhy() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(typeIntoCell(grid(), 0, 0, "5"));
        // This name is used nowhere else in the suite, so the file does not exist.
        const QString path = name.isEmpty() ? dir.filePath("no-such.tsv") : write(name, bytes);
        QVERIFY(!path.isEmpty());
        choose("openMatrix", path);
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        // The path is shown with the platform's separators, so the expected text converts it the
        // same way.
        QCOMPARE(window->prompts.boxes[0].text, reason.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::Error);
        // A refused file must leave both the size and the text of the grid alone.
        QCOMPARE(grid()->rowCount(), 10);
        QCOMPARE(cell(0, 0), QStringLiteral("5"));
        // Called directly, without the dialog, it must report the failure by returning false. It
        // comes after the checks that count exactly one box.
        QVERIFY(!window->form2.openMatrixFile(path));
    }

    void failedSaveKeepsTheOldFile() {
        // The old content is long, so a file cut short or partly overwritten would differ from it.
        const QString path = write("kept.tsv", "old\r\n" + QByteArray(2000, 'x'));
        QVERIFY(typeIntoCell(grid(), 0, 0, "12345"));
        {
            // The limit applies only inside this block, so it is lifted before the results are
            // checked. The first line alone would take 16 bytes: 12345, nine tabs and CR LF.
            FileSizeLimit limit(8);
            QVERIFY(limit.ok());
            choose("saveMatrix", path);
        }
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Не удалось сохранить матрицу в файл «%1»: файл слишком велик")
                     .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(fileBytes(path), "old\r\n" + QByteArray(2000, 'x'));
        // Hidden is needed to list names that begin with a dot. Only the old file may remain: no
        // temporary file is left beside it.
        QCOMPARE(
            QDir(dir.path()).entryList({"kept.tsv*", ".kept.tsv*"}, QDir::Files | QDir::Hidden),
            QStringList{"kept.tsv"});
    }

    void droppedFileOpens_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("onto the grid") << "grid";
        QTest::newRow("onto the result pane") << "pane";
        QTest::newRow("onto the window") << "window";
    }
    void droppedFileOpens() {
        QFETCH(QString, target);
        // The grid and the pane are scroll areas, which receive mouse and drop events through
        // their viewport, so the events are sent there.
        QWidget* widget = target == "grid"   ? grid()->viewport()
                          : target == "pane" ? window->pane()->viewport()
                                             : static_cast<QWidget*>(&window->form2);
        // The extension is in capitals, so its case must not matter.
        const QString path = write("dropped.TSV", "7\t8\n");
        const QString paneBefore = window->pane()->toPlainText();
        QVERIFY(drop(widget, path));
        // The accepted drop may open the file only later, so the grid is polled until it holds the
        // two cells or the time runs out.
        QTRY_COMPARE_WITH_TIMEOUT(all(), (Cells{{"7", "8"}}), waitLimitMs);
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(window->pane()->toPlainText(), paneBefore); // the path was not typed in
    }

    void otherDropsAreNotMatrices() {
        const QString path = write("picture.png", "\x89PNG");
        // The file exists, so the refusal rests on what it is. A refusal at the drag or at the
        // drop both give false.
        QVERIFY(!drop(grid()->viewport(), path));
        QCOMPARE(grid()->rowCount(), 10);
        QVERIFY(window->prompts.boxes.empty());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests.
QTEST_MAIN(TestMatrixFiles)
#include "tst_matrixfiles.moc"
