// The dimension dialog through its real fields and buttons.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/izmRazm.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Drives the size dialog against a real main form. init builds the prompts, then form2 on them and
// form1 on form2, and cleanup takes them down in reverse. A test opens the dialog through the
// form's changeDim action, types into the two fields and presses a button, then reads the table,
// the recorded message boxes and the field texts. Values flow both ways: OK sends the fields to
// the grid, and a size changed by an opened file, a paste or an undo comes back into the fields.
class TestDimension : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ModalWatchdog> watchdog;
    std::unique_ptr<RecordingPrompts> prompts;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm1> form1;

    QLineEdit* rows() const { return form1->findChild<QLineEdit*>("Edit1"); }
    QLineEdit* cols() const { return form1->findChild<QLineEdit*>("Edit2"); }
    QPushButton* ok() const { return form1->findChild<QPushButton*>("Button1"); }
    QPushButton* cancel() const { return form1->findChild<QPushButton*>("Button2"); }
    void open() {
        part<QAction>(*form2, "changeDim")->trigger();
        QVERIFY(form1->isVisible());
        // Showing a window is asynchronous; the keys and focus changes that follow need it exposed
        // and active, hence the two waits.
        QVERIFY(QTest::qWaitForWindowExposed(form1.get(), waitLimitMs));
        form1->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), form1.get(), waitLimitMs);
    }
    // Replaces a field's text by typing, as the user does.
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // Delete after selecting empties the field, so an empty text leaves it blank rather than
        // holding the old number.
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }

private slots:
    void init() {
        watchdog = std::make_unique<ModalWatchdog>();
        prompts = std::make_unique<RecordingPrompts>();
        form2 = std::make_unique<TForm2>(*prompts, QStringLiteral(","));
        form1 = std::make_unique<TForm1>(*form2);
        form2->show();
        QVERIFY(QTest::qWaitForWindowActive(form2.get(), waitLimitMs));
    }
    void cleanup() {
        QCOMPARE(watchdog->closed, 0);
        // form1 was given a reference to form2, and form2 one to prompts, so the dependent object
        // goes first.
        form1.reset();
        form2.reset();
        prompts.reset();
    }

    void startsHiddenWithTheGridsSize() {
        QVERIFY(form1->isHidden());
        QCOMPARE(form1->windowTitle(), QString::fromUtf8("изменение размерности"));
        QCOMPARE(rows()->text(), QStringLiteral("10"));
        QCOMPARE(cols()->text(), QStringLiteral("10"));
    }

    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label1") << "Label1"
                                << "введите размерность матрицы";
        QTest::newRow("Label2") << "Label2"
                                << "*";
        QTest::newRow("Label3") << "Label3"
                                << "строк";
        QTest::newRow("Label4") << "Label4"
                                << "столбцов";
    }
    void labels() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        auto* label = form1->findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
    }

    void layout() {
        open();
        QCOMPARE(ok()->text(), QStringLiteral("OK"));
        QCOMPARE(cancel()->text(), QStringLiteral("Cancel"));
        // Rows above "строк", columns above "столбцов", the star between the fields,
        // the buttons below.
        auto* rowsLabel = form1->findChild<QLabel*>("Label3");
        auto* colsLabel = form1->findChild<QLabel*>("Label4");
        auto* star = form1->findChild<QLabel*>("Label2");
        // QRect::right is the last pixel inside, left + width - 1. Adding 1 on the other side
        // turns the test into right <= left, so the edges may share one pixel column.
        QVERIFY(rows()->geometry().right() < star->geometry().left() + 1);
        QVERIFY(star->geometry().right() < cols()->geometry().left() + 1);
        QVERIFY(rowsLabel->geometry().bottom() <= rows()->geometry().top());
        QVERIFY(colsLabel->geometry().bottom() <= cols()->geometry().top());
        QVERIFY(ok()->geometry().top() >= rows()->geometry().bottom());
        QVERIFY(ok()->geometry().right() < cancel()->geometry().left());
        // Every text fits its label.
        for (QLabel* l : form1->findChildren<QLabel*>())
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(),
                     qPrintable(l->objectName()));
    }

    void tabOrderStartsWithColumns() {
        open();
        // Rows stand to the left of columns, yet Tab goes from columns to rows, then to OK and
        // Cancel.
        cols()->setFocus();
        QCOMPARE(QApplication::focusWidget(), cols());
        QTest::keyClick(cols(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rows());
        QTest::keyClick(rows(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ok());
        QTest::keyClick(ok(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cancel());
    }

    void okApplies_data() {
        QTest::addColumn<QString>("rowsText");
        QTest::addColumn<QString>("colsText");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("colsAfter");
        QTest::addColumn<QString>("message");
        const QString bad = QString::fromUtf8("Неверный ввод");
        const QString large = QString::fromUtf8("Размерность не больше 90");
        // An empty field keeps that dimension, without a message.
        QTest::newRow("both empty") << ""
                                    << "" << 10 << 10 << "";
        QTest::newRow("5 rows, columns empty") << "5"
                                               << "" << 5 << 10 << "";
        QTest::newRow("rows empty, 7 columns") << ""
                                               << "7" << 10 << 7 << "";
        QTest::newRow("3 x 4") << "3"
                               << "4" << 3 << 4 << "";
        // Rows are handled first: when they are rejected, the valid 7 for columns isn't applied
        // either.
        QTest::newRow("rows not a number") << "abc"
                                           << "7" << 10 << 10 << bad;
        // The reverse case is not rolled back: rows have already become 5 when the columns are
        // found to be bad.
        QTest::newRow("5 rows, columns not a number") << "5"
                                                      << "x" << 5 << 10 << bad;
        QTest::newRow("decimal rows") << "2,5"
                                      << "3" << 10 << 10 << bad;
        // Zero and negative numbers are raised to 1 instead of being refused, down to -2147483648,
        // the smallest 32-bit value.
        QTest::newRow("zero rows") << "0"
                                   << "" << 1 << 10 << "";
        QTest::newRow("negative columns") << ""
                                          << "-3" << 10 << 1 << "";
        QTest::newRow("zero and negative") << "0"
                                           << "-2147483648" << 1 << 1 << "";
        QTest::newRow("leading blanks") << " 6"
                                        << "  2" << 6 << 2 << "";
        // Too large for a 32-bit integer, so it counts as unreadable input and gets that message,
        // not the one about the limit of 90.
        QTest::newRow("beyond 32 bits") << "99999999999"
                                        << "" << 10 << 10 << bad;
        QTest::newRow("upper bound") << "90"
                                     << "90" << 90 << 90 << "";
        // The limit follows the same order: 91 rows stop both changes, while 91 columns are
        // refused after the 5 rows were applied.
        QTest::newRow("rows above the bound") << "91"
                                              << "5" << 10 << 10 << large;
        QTest::newRow("columns above the bound") << "5"
                                                 << "91" << 5 << 10 << large;
    }
    void okApplies() {
        QFETCH(QString, rowsText);
        QFETCH(QString, colsText);
        QFETCH(int, rowsAfter);
        QFETCH(int, colsAfter);
        QFETCH(QString, message);
        open();
        retype(rows(), rowsText);
        retype(cols(), colsText);
        QTest::mouseClick(ok(), Qt::LeftButton);
        QCOMPARE(part<QTableWidget>(*form2, "s")->rowCount(), rowsAfter);
        QCOMPARE(part<QTableWidget>(*form2, "s")->columnCount(), colsAfter);
        if (message.isEmpty()) {
            QVERIFY(prompts->boxes.empty());
        } else {
            QCOMPARE(prompts->boxes.size(), size_t(1));
            QCOMPARE(prompts->boxes[0].text, message);
            QCOMPARE(prompts->boxes[0].title, QString());
            QCOMPARE(prompts->boxes[0].icon, Prompts::Icon::None);
        }
        QVERIFY(form1->isHidden());
        // The fields keep what the user left in them.
        open();
        QCOMPARE(rows()->text(), rowsText);
        QCOMPARE(cols()->text(), colsText);
    }

    // Whatever else changes the grid's size, the fields show the new size: OK then keeps
    // the grid as it is.
    void followsTheGridResizedElsewhere_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("colsAfter");
        QTest::newRow("a 30 x 30 file opened") << "open" << 30 << 30;
        // A block of 3 rows and 2 columns pasted at row 9, column 9 needs 9 + 3 = 12 rows and 9 +
        // 2 = 11 columns.
        QTest::newRow("a paste that grows the grid") << "paste" << 12 << 11;
        QTest::newRow("undo of the dialog's resize") << "undo" << 10 << 10;
        QTest::newRow("undo of an opened file") << "undo open" << 10 << 10;
    }
    void followsTheGridResizedElsewhere() {
        QFETCH(QString, how);
        QFETCH(int, rowsAfter);
        QFETCH(int, colsAfter);
        auto* grid = part<QTableWidget>(*form2, "s");
        QTemporaryDir folder;
        const QString file = folder.filePath("m.txt");
        QByteArray text;
        // Builds a 30 x 30 tab-separated text, each line ending in a line feed. It is prepared for
        // every case, though the paste case and the dialog case don't open it.
        for (int r = 0; r < 30; ++r) {
            for (int c = 0; c < 30; ++c)
                text += (c ? "\t" : "") + QByteArray::number(r + c);
            text += "\n";
        }
        {
            // The inner scope closes the file, which flushes the text to disk before
            // openMatrixFile reads it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
        if (how == "open" || how == "undo open") {
            QVERIFY(form2->openMatrixFile(file));
            if (how == "undo open")
                part<QAction>(*form2, "editUndo")->trigger();
        } else if (how == "paste") {
            QApplication::clipboard()->setText(QStringLiteral("1\t2\n3\t4\n5\t6"));
            grid->setFocus();
            // The last cell of the 10 x 10 grid: a block of several rows and columns placed here
            // must grow it.
            grid->setCurrentCell(9, 9);
            part<QAction>(*form2, "editPaste")->trigger();
        } else if (how == "undo") {
            open();
            retype(rows(), "4");
            retype(cols(), "3");
            QTest::mouseClick(ok(), Qt::LeftButton);
            QCOMPARE(grid->rowCount(), 4);
            QCOMPARE(rows()->text(), QStringLiteral("4")); // OK keeps the user's texts
            // The fields hold 4 and 3 now, so showing 10 and 10 afterwards proves that undo
            // updates them.
            part<QAction>(*form2, "editUndo")->trigger();
        }
        QCOMPARE(grid->rowCount(), rowsAfter);
        QCOMPARE(grid->columnCount(), colsAfter);
        open();
        // A stale field would do harm here: a 10 left over from before the 30 x 30 file would make
        // the OK below cut the grid to 10.
        QCOMPARE(rows()->text(), QString::number(rowsAfter));
        QCOMPARE(cols()->text(), QString::number(colsAfter));
        // OK leaves the grid as it is: nothing is cut.
        QTest::mouseClick(ok(), Qt::LeftButton);
        QCOMPARE(grid->rowCount(), rowsAfter);
        QCOMPARE(grid->columnCount(), colsAfter);
        QVERIFY(prompts->boxes.empty());
    }

    void resizingKeepsTheCellsInside() {
        QVERIFY(typeIntoCell(part<QTableWidget>(*form2, "s"), 0, 0, "1"));
        QVERIFY(typeIntoCell(part<QTableWidget>(*form2, "s"), 1, 1, "2"));
        // Row and column 4 lie outside the coming 2 x 2 size, so this 3 has to go with them.
        QVERIFY(typeIntoCell(part<QTableWidget>(*form2, "s"), 4, 4, "3"));
        open();
        retype(rows(), "2");
        retype(cols(), "2");
        QTest::mouseClick(ok(), Qt::LeftButton);
        QCOMPARE(part<QTableWidget>(*form2, "s")->item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(part<QTableWidget>(*form2, "s")->item(1, 1)->text(), QStringLiteral("2"));
        part<QAction>(*form2, "GSV")->trigger();
        QVERIFY(waitForReduction(*form2));
        QCOMPARE(form2->resultLines().value(2), QStringLiteral("1 ,       0      "));
    }

    void cancelKeepsTheGridAndTheTexts() {
        open();
        retype(rows(), "3");
        // OK would refuse this text; Cancel gives no message about it, and it is still in the
        // field at the next open.
        retype(cols(), "oops");
        QTest::mouseClick(cancel(), Qt::LeftButton);
        QVERIFY(form1->isHidden());
        QCOMPARE(part<QTableWidget>(*form2, "s")->rowCount(), 10);
        QCOMPARE(part<QTableWidget>(*form2, "s")->columnCount(), 10);
        QVERIFY(prompts->boxes.empty());
        open();
        QCOMPARE(rows()->text(), QStringLiteral("3"));
        QCOMPARE(cols()->text(), QStringLiteral("oops"));
    }

    void closeBoxHides() {
        open();
        // Closing has to hide the form and not delete it: form1 is owned by the test, and the
        // second open shows the same object again.
        form1->close();
        QVERIFY(form1->isHidden());
        open();
        QVERIFY(form1->isVisible());
    }

    void enterAndEscPressNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        // Keys and modifiers travel as int and are cast back in the test. The keypad's Enter is a
        // key of its own and carries KeypadModifier.
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return in rows") << "Edit1" << int(Qt::Key_Return) << 0;
        QTest::newRow("Return in columns") << "Edit2" << int(Qt::Key_Return) << 0;
        QTest::newRow("keypad Enter in rows")
            << "Edit1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("keypad Enter in columns")
            << "Edit2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Esc in rows") << "Edit1" << int(Qt::Key_Escape) << 0;
        QTest::newRow("Esc in columns") << "Edit2" << int(Qt::Key_Escape) << 0;
    }
    void enterAndEscPressNothing() {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        open();
        // 4 differs from the grid's 10, so an OK pressed by accident would show in the row count.
        retype(rows(), "4");
        retype(cols(), "4");
        // The spies are attached after typing and before the key, so they count clicks caused by
        // that key alone.
        QSignalSpy okClicks(ok(), &QPushButton::clicked);
        QSignalSpy cancelClicks(cancel(), &QPushButton::clicked);
        auto* edit = form1->findChild<QLineEdit*>(field);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(okClicks.count(), 0);
        QCOMPARE(cancelClicks.count(), 0);
        QVERIFY(form1->isVisible());
        QCOMPARE(part<QTableWidget>(*form2, "s")->rowCount(), 10);
        // In a QDialog, Enter can press an autoDefault button while a field has the focus, so the
        // properties are checked as well as the clicks.
        QVERIFY(!ok()->isDefault());
        QVERIFY(!ok()->autoDefault());
        QVERIFY(!cancel()->autoDefault());
    }
};

QTEST_MAIN(TestDimension)
#include "tst_dimension.moc"
