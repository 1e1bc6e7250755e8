// The "Проверить решение" dialog through its real widgets: a chain typed into the text
// area, "Проверить" clicked, the verdicts and the marked cells read back; the practice
// mode asked for at the last correct matrix; a long check stopped with "Отмена"; what a
// screen reader and a keyboard-only user find in it.
#include "ui/practice/CheckSolution.h"

#include "arith/compl.h"
#include "tests/ui/support.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace korvalen;
using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// Gathers the texts in row order so that a single comparison covers the list's length, order and
// wording; an empty widget gives an empty list.
QStringList itemTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Needs no main window, so it derives from QObject directly; each test makes its own dialog on the
// stack, and no text or verdict passes from one test to the next.
class TestCheckSolution : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so initConstants has been called by the time
    // a dialog checks its first chain.
    void initTestCase() { initConstants(); }

    void typedChainShowsItsFirstMistakeAndItsCell() {
        CheckSolution dialog(",");
        dialog.show();
        auto* text = dialog.findChild<QPlainTextEdit*>("chainText");
        QVERIFY(text);
        text->setFocus();
        // Typed as a student types it: blanks between cells, a bar, "> " operations.
        QTest::keyClicks(text, "2 1 -1 | 8");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "-3 -1 2 | -11");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "-2 1 2 | -3");
        QTest::keyClick(text, Qt::Key_Return);
        // The second Return in a row leaves an empty line, which is what ends one matrix of the
        // chain and starts the next.
        QTest::keyClick(text, Qt::Key_Return);
        // These operations do lead to the next matrix: -3 -1 2 -11 plus 3/2 of 2 1 -1 8 is 0 1/2
        // 1/2 1, and -2 1 2 -3 plus 2 1 -1 8 is 0 2 1 5. No operations are typed before the third
        // matrix, so there the dialog has to find the nearest one itself.
        QTest::keyClicks(text, "> R2 + 3/2 R1, R3 + R1");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "2 1 -1 | 8");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "0 1/2 1/2 | 1");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "0 2 1 | 5");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "2 1 -1 | 8");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "0 1/2 1/2 | 1");
        QTest::keyClick(text, Qt::Key_Return);
        // The mistake is planted here. Row 3 minus 4 times row 2 is 0 0 -1 and 5 - 4 = 1, but -1
        // is typed in the last cell.
        QTest::keyClicks(text, "0 0 -1 | -1");

        auto* check = dialog.findChild<QPushButton*>("check");
        QTest::mouseClick(check, Qt::LeftButton);
        // The click only starts the check, so the results may be read once running() is false. The
        // macro keeps the event loop turning meanwhile and fails after waitLimitMs instead of
        // hanging.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), waitLimitMs);

        auto* verdicts = dialog.findChild<QListWidget*>("verdicts");
        // Three matrices give four items: one for each matrix, the first without a verdict as no
        // step leads to it, and one for the outcome.
        QCOMPARE(itemTexts(verdicts),
                 QStringList({QString::fromUtf8("матрица 1"),
                              QString::fromUtf8("матрица 2 — шаг 1: верно (R2 + 3/2 R1, R3 + R1)"),
                              QString::fromUtf8("матрица 3 — шаг 2: неверно: строка 3, столбец 4: "
                                                "должно быть 1, а не -1; ближайшее "
                                                "преобразование: R3 - 4R2"),
                              QString::fromUtf8("итог: ступенчатый вид, ранг 3; не эквивалентен "
                                                "исходной матрице")}));
        QCOMPARE(dialog.findChild<QLabel*>("status")->text(),
                 QString::fromUtf8("Первая ошибка: шаг 2"));
        // The wrong step is the one shown, its wrong cell marked with the right value.
        QCOMPARE(verdicts->currentRow(), 2);
        QVERIFY(verdicts->item(2)->font().bold());
        auto* matrix = dialog.findChild<QTableWidget*>("matrix");
        QCOMPARE(matrix->rowCount(), 3);
        // The right side counts as an ordinary fourth column; the typed bar takes no cell.
        QCOMPARE(matrix->columnCount(), 4);
        // Widget indices start at 0 and the verdict counts from 1, so the cell at 2, 3 is the one
        // called row 3, column 4. It keeps the typed value, with the right one only in the
        // tooltip.
        QCOMPARE(matrix->item(2, 3)->text(), QString("-1"));
        QCOMPARE(matrix->item(2, 3)->toolTip(), QString::fromUtf8("должно быть 1"));
        // Compared with its neighbour rather than with a fixed colour, so the test holds whatever
        // colour marks the cell.
        QVERIFY(matrix->item(2, 3)->background() != matrix->item(2, 2)->background());
        QVERIFY(matrix->item(2, 2)->toolTip().isEmpty());

        // Another matrix chosen in the list shows its own cells, nothing marked.
        verdicts->setCurrentRow(0);
        // -11 stands in the second row of the first matrix only, which shows that the table was
        // refilled for the new row.
        QCOMPARE(matrix->item(1, 3)->text(), QString("-11"));
        QVERIFY(matrix->item(1, 3)->toolTip().isEmpty());

        // The practice mode starts from the last correct matrix, the one before the mistake.
        auto* practice = dialog.findChild<QPushButton*>("openPractice");
        QVERIFY(practice->isEnabled());
        // The spy has to exist before the click, since it records only signals sent after it was
        // attached.
        QSignalSpy asked(&dialog, &CheckSolution::practiceRequested);
        QTest::mouseClick(practice, Qt::LeftButton);
        QCOMPARE(asked.count(), 1);
        // The second matrix, sent as text: tabs between cells, a newline after each row, fractions
        // kept as 1/2 and the bar left out.
        QCOMPARE(asked.at(0).at(0).toString(),
                 QString("2\t1\t-1\t8\n0\t1/2\t1/2\t1\n0\t2\t1\t5\n"));
    }

    // Every part is named and described; Ctrl+Tab leaves the chain's text (where Tab is a
    // cell separator) for the buttons, so the check runs from the keyboard; its outcome
    // is heard from the dialog itself, the wrong cell told with its right value.
    void theDialogIsNamedKeyboardReachableAndHeard() {
        CheckSolution dialog(",");
        dialog.show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks below need the dialog to be active first.
        QVERIFY(QTest::qWaitForWindowActive(&dialog, waitLimitMs));
        // Pairs of a widget's object name and the name a screen reader must give for it, the
        // latter held in UTF-8.
        const struct {
            const char* object;
            const char* name;
        } named[] = {
            {"chainText", "Цепочка матриц"},
            {"openFile", "Открыть файл…"},
            {"check", "Проверить"},
            {"cancel", "Отмена"},
            {"openPractice", "Открыть в «Решаю сам»"},
            {"close", "Закрыть"},
            {"progress", "Ход проверки"},
            {"verdicts", "Шаги и оценки"},
            {"matrix", "Матрица шага"},
        };
        for (const auto& n : named) {
            QAccessibleInterface* iface =
                QAccessible::queryAccessibleInterface(part<QWidget>(dialog, n.object));
            QVERIFY2(iface->text(QAccessible::Name) == QString::fromUtf8(n.name),
                     qPrintable(iface->text(QAccessible::Name)));
            // Only the presence of a description is required, so its wording can change without
            // touching the test.
            QVERIFY2(!iface->text(QAccessible::Description).isEmpty(), n.object);
        }
        // The status label is held only to having a description; it is not in the table above, so
        // its name is not checked.
        QVERIFY(!QAccessible::queryAccessibleInterface(part<QWidget>(dialog, "status"))
                     ->text(QAccessible::Description)
                     .isEmpty());

        auto* text = part<QPlainTextEdit>(dialog, "chainText");
        text->setFocus();
        // The first matrix as a spreadsheet copies it, tabs typed between its cells.
        for (const char* line : {"1\t2\t3", "3\t4\t5", "", "1 2 3", "0 -1 -4"}) {
            // Only the first two lines contain tabs. The others come back from split as one piece
            // with its blanks inside, and the empty line as one empty piece, so that nothing but
            // Return is typed for it.
            for (const QString& cell : QString::fromLatin1(line).split(QLatin1Char('\t'))) {
                // Presses Tab before a cell unless the cursor is at the start of a line: "1\t2\t3"
                // is typed as 1, Tab, 2, Tab, 3.
                if (!cell.isEmpty() && !text->textCursor().atBlockStart())
                    QTest::keyClick(text, Qt::Key_Tab);
                // The temporary byte array lives until the end of this full expression, long
                // enough for keyClicks to read it.
                QTest::keyClicks(text, cell.toLatin1().constData());
            }
            QTest::keyClick(text, Qt::Key_Return);
        }
        const QString typed = QStringLiteral("1\t2\t3\n3\t4\t5\n\n1 2 3\n0 -1 -4\n");
        // Proves that the Tab presses put tab characters into the text and did not move the focus;
        // the last newline comes from the Return after the final row.
        QCOMPARE(text->toPlainText(), typed);
        // Ctrl+Shift+Tab leaves it backwards, Ctrl+Tab forwards.
        QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        // Which widget comes before the text is left open; it only has to be another one inside
        // the dialog.
        QVERIFY(QApplication::focusWidget() != text &&
                dialog.isAncestorOf(QApplication::focusWidget()));
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), part<QWidget>(dialog, "openFile"));
        // Outside the text area plain Tab moves the focus again, here from one button to the next.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), part<QWidget>(dialog, "check"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), waitLimitMs);
        // Neither leaving by Ctrl+Tab in both directions nor running the check may have changed
        // the chain.
        QCOMPARE(text->toPlainText(), typed);

        auto* verdicts = part<QListWidget>(dialog, "verdicts");
        // Two matrices and the outcome.
        QCOMPARE(verdicts->count(), 3);
        // Cuts off the part before the first dash, "матрица 2", and keeps the rest, which must
        // also be what the announcement ends with. Row 2 minus 3 times row 1 is 0 -2 -4, so the
        // typed -1 in column 2 is wrong.
        const QString step = verdicts->item(1)->text().section(QString::fromUtf8(" — "), 1);
        QVERIFY2(step.startsWith(QString::fromUtf8("шаг 1: неверно: строка 2, столбец 2: "
                                                   "должно быть -2, а не -1")),
                 qPrintable(step));
        QAccessibleInterface* heard =
            QAccessible::queryAccessibleInterface(part<QWidget>(dialog, "Announcement"));
        // The announcement joins the status text and the verdict of the wrong step, so a listener
        // need not go looking through the list.
        QCOMPARE(heard->text(QAccessible::Name),
                 QString::fromUtf8("Первая ошибка: шаг 1. ") + step);
        auto* matrix = part<QTableWidget>(dialog, "matrix");
        // Bold and underline mark the wrong cell as well, and its neighbour in the same row must
        // have neither.
        QVERIFY(matrix->item(1, 1)->font().bold() && matrix->item(1, 1)->font().underline());
        QVERIFY(!matrix->item(1, 0)->font().bold() && !matrix->item(1, 0)->font().underline());
        // Goes through the table's accessible interface, the way a screen reader reaches a cell,
        // not through the QTableWidgetItem used above.
        QCOMPARE(
            QAccessible::queryAccessibleInterface(matrix)->tableInterface()->cellAt(1, 1)->text(
                QAccessible::Description),
            QString::fromUtf8("неверно, должно быть -2"));

        // A right chain is heard with its end.
        dialog.setChainText("1 2\n3 4\n\n1 2\n0 -2\n\n1 0\n0 1\n");
        QTest::mouseClick(part<QPushButton>(dialog, "check"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), waitLimitMs);
        // The same interface is read a second time, so the new result must replace the earlier
        // announcement.
        QCOMPARE(heard->text(QAccessible::Name),
                 QString::fromUtf8("Все шаги верны. итог: главный ступенчатый вид; ответ верен"));
    }

    void rightChainSaysSoAndAnUnreadableOneSaysWhere() {
        CheckSolution dialog(",");
        dialog.show();
        // Row 2 minus 3 times row 1 gives 0 -2; then row 1 plus row 2 gives 1 0, and row 2 divided
        // by -2 gives 0 1. Both steps are right and the chain ends in the reduced form.
        dialog.setChainText("1 2\n3 4\n\n1 2\n0 -2\n\n1 0\n0 1\n");
        QTest::mouseClick(dialog.findChild<QPushButton*>("check"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), waitLimitMs);
        auto* verdicts = dialog.findChild<QListWidget*>("verdicts");
        // Three matrices and the outcome, which is therefore at index 3.
        QCOMPARE(verdicts->count(), 4);
        QCOMPARE(verdicts->item(3)->text(),
                 QString::fromUtf8("итог: главный ступенчатый вид; ответ верен"));
        QCOMPARE(dialog.findChild<QLabel*>("status")->text(), QString::fromUtf8("Все шаги верны"));

        dialog.setChainText("1 2\n3 4\n\n1 2\n0 1/0\n");
        QTest::mouseClick(dialog.findChild<QPushButton*>("check"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), waitLimitMs);
        // An input that cannot be read is reported in the status label, in two lines, and not as a
        // verdict on a step.
        QCOMPARE(dialog.findChild<QLabel*>("status")->text(),
                 QString::fromUtf8("Неверный ввод\nmatrix 2, cell 2,2: \"1/0\" (line 5)"));
    }

    void longCheckStopsOnCancel() {
        // Two hundred unrelated 30 x 30 matrices: each step needs a reduced form.
        QString chain;
        // A fixed start makes the chain the same in each run, so a failure can be repeated.
        unsigned seed = 7;
        for (int k = 0; k < 200; ++k) {
            for (int r = 0; r < 30; ++r) {
                QStringList row;
                for (int c = 0; c < 30; ++c) {
                    // A linear congruential step. Unsigned overflow is defined to wrap around, so
                    // the sequence relies on it without harm.
                    seed = seed * 1103515245u + 12345u;
                    // The remainder is 0 to 18, so the cells run from -9 to 9; a remainder of 4
                    // gives -5. The conversion to int must come before the subtraction, as an
                    // unsigned 4 - 9 would wrap to a huge number.
                    row << QString::number(int((seed >> 16) % 19) - 9);
                }
                chain += row.join(' ') + '\n';
            }
            // Together with the newline of the last row this makes the empty line between two
            // matrices.
            chain += '\n';
        }
        CheckSolution dialog(",");
        dialog.show();
        dialog.setChainText(chain);
        auto* cancel = dialog.findChild<QPushButton*>("cancel");
        // There is nothing to cancel before a check has started.
        QVERIFY(!cancel->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("check"), Qt::LeftButton);
        // No events are processed between the click and this line, so the check must count as
        // running as soon as the click returns, and must not have been done inside it.
        QVERIFY(dialog.running());
        QVERIFY(cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Cancelling is only a request: the check may need a moment to notice it, so its end is
        // waited for like that of a finished one.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.running(), waitLimitMs);
        QCOMPARE(dialog.findChild<QLabel*>("status")->text(), QString::fromUtf8("Отменено"));
        // A stopped check leaves no partial verdicts, even if some steps had already been
        // compared.
        QCOMPARE(dialog.findChild<QListWidget*>("verdicts")->count(), 0);
        // With no verdicts there is no last correct matrix to practise from.
        QVERIFY(!dialog.findChild<QPushButton*>("openPractice")->isEnabled());
    }
};

// Gives the test its own main() and QApplication, which the real widgets need.
QTEST_MAIN(TestCheckSolution)
#include "tst_checkSolution.moc"
