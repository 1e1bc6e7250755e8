// The reduction from the window: typing into the grid, Ctrl+Enter from anywhere, the
// decimal separator, refused cells, the report in the pane.
#include "tests/ui/support.h"

#include "command/reduction.h"
#include "command/report_writer.h"
#include "ui/Form.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Runs the reduction as a user would, from typed cells to the report in the pane. A test fills the
// grid, starts the run by Ctrl+Enter or the "GSV" action, waits with waitForReduction() and only
// then looks at the boxes and the pane. An accepted run adds report lines and shows no box; a
// refused one shows one box and adds nothing. The expected lists start with an empty string
// because the untouched pane holds one blank line, after which the report follows.
class TestReduce : public WindowSuite {
    Q_OBJECT

private slots:
    void wholeRun_data() {
        // Two flags give four rows: either Enter key, with the last cell committed or still in its
        // editor.
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<bool>("leaveLastOpen");
        QTest::newRow("Return, all cells committed") << false << false;
        QTest::newRow("Return, last cell still being edited") << false << true;
        QTest::newRow("keypad Enter, all cells committed") << true << false;
        QTest::newRow("keypad Enter, last cell still being edited") << true << true;
    }
    void wholeRun() {
        QFETCH(bool, keypad);
        QFETCH(bool, leaveLastOpen);
        QVERIFY(window->type1234(leaveLastOpen));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // The keys must reach the open editor itself, since the run has to pick up a value not yet
        // committed to the grid.
        if (leaveLastOpen)
            QCOMPARE(focus, cellEditor(window->grid()));
        Window::pressCtrlEnter(focus, keypad);
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(window->form2.resultLines(), QStringList{QString()} + wholeRunOf1234());
        // The grid keeps what was typed, and an open editor stays open.
        QCOMPARE(window->grid()->item(1, 1)->text(), QStringLiteral("4"));
        if (leaveLastOpen)
            QVERIFY(cellEditor(window->grid()));
    }

    void ctrlEnterFromAnywhere_data() {
        QTest::addColumn<QString>("where");
        // These are object names, passed to findChild() below.
        QTest::newRow("result pane") << "res";
        QTest::newRow("grid, no editor") << "s";
        QTest::newRow("toolbar button") << "go";
    }
    void ctrlEnterFromAnywhere() {
        QFETCH(QString, where);
        QVERIFY(window->type1234(false));
        QWidget* target = window->form2.findChild<QWidget*>(where);
        QVERIFY(target);
        // Focus is moved before the keys are sent, so the shortcut is tried with the focus where a
        // user would have it.
        target->setFocus();
        Window::pressCtrlEnter(target);
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->form2.resultLines(), QStringList{QString()} + wholeRunOf1234());
    }

    void decimalSeparatorIsTheWindows() {
        // With "," a decimal comma is a number; with "." the same text is refused.
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "0,5"));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(window->form2.resultLines().value(2), QStringLiteral("1/2  "));

        // The second form has its own prompts, so its refusal is counted apart from the first
        // window's boxes.
        RecordingPrompts otherPrompts;
        TForm2 dotted(otherPrompts, QStringLiteral("."));
        dotted.show();
        QVERIFY(typeIntoCell(part<QTableWidget>(dotted, "s"), 0, 0, "0,5"));
        part<QAction>(dotted, "GSV")->trigger();
        QVERIFY(waitForReduction(dotted));
        QCOMPARE(otherPrompts.boxes.size(), size_t(1));
        QCOMPARE(dotted.resultLines(), QStringList{QString()});
    }

    void refusedEntry_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString bad = QString::fromUtf8("Неверный ввод");
        const QString range = QString::fromUtf8("Слишком большое/маленькое число в матрице");
        QTest::newRow("letters") << "abc" << bad;
        QTest::newRow("empty denominator") << "1/" << bad;
        QTest::newRow("blanks only") << "  " << bad;
        // Well formed as a number, unlike the rows above, so it must get the range message and not
        // the one for bad input.
        QTest::newRow("too large") << "99999999" << range;
    }
    void refusedEntry() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QVERIFY(window->type1234(false));
        // The last argument leaves the editor open, so the refused text is still being edited when
        // the run starts.
        QVERIFY(typeIntoCell(window->grid(), 2, 3, text, true));
        QWidget* editor = cellEditor(window->grid());
        QVERIFY(editor);
        Window::pressCtrlEnter(editor);
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text, message);
        QCOMPARE(window->prompts.boxes[0].title, QString()); // the platform's own title
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::None);
        QCOMPARE(window->form2.resultLines(), QStringList{QString()});
        // Refusing the entry must not clear or change what the user typed.
        QCOMPARE(window->grid()->item(2, 3)->text(), text);
    }

    void twoRunsFollowEachOther() {
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        // The second report is appended right after the first, with no blank line between them.
        QCOMPARE(window->form2.resultLines(),
                 QStringList{QString()} + wholeRunOf1234() + wholeRunOf1234());
        // The pane shows the newest report from its header; the caret has not moved.
        QCOMPARE(window->pane()->verticalScrollBar()->value(), 1 + 21);
        // A point just inside the top left corner falls on the first visible line, which confirms
        // the scroll position by its text.
        QCOMPARE(window->pane()->cursorForPosition(QPoint(2, 2)).block().text(),
                 QString(66, QLatin1Char('*')));
        QCOMPARE(window->pane()->textCursor().position(), 0);
    }

    void reportFollowsTypedTextOnItsOwnLine() {
        // With the pane cleared and a note typed, the note takes the place of the blank first
        // line, and the report must start on a new line after it.
        part<QAction>(window->form2, "clR")->trigger();
        window->pane()->setFocus();
        typeText(window->pane(), QString::fromUtf8("заметка"));
        QVERIFY(window->type1234(false));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->form2.resultLines(),
                 QStringList{QString::fromUtf8("заметка")} + wholeRunOf1234());
    }

    void largeReportArrivesWhole() {
        const int n = 40;
        // The size comes first, because QTableWidget ignores setItem() for a cell outside its rows
        // and columns.
        window->form2.setGridRowCount(n);
        window->form2.setGridColCount(n);
        // Holds the same texts as the grid, so the expected report can be computed without the
        // window.
        korvalen::GridTexts texts(korvalen::rasm{n, n});
        // The remainder lies in 0 to 12, so values off the diagonal run from -6 to 6 and those on
        // it from 34 to 46; cell (0, 0) gets 1 * 2 % 13 - 6 + 40 = 36.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // Diagonally dominant, so of full rank: every pivot step is reported.
                std::string t = std::to_string((r + 1) * (c + 2) % 13 - 6 + (r == c ? 40 : 0));
                texts.text(r, c) = t;
                // The table takes ownership of the new item, so nothing here deletes it.
                window->grid()->setItem(r, c, new QTableWidgetItem(QString::fromStdString(t)));
            }
        QStringList expected{QString()};
        // Calls the reduction directly, so the pane is compared line by line with what it gives
        // for the same texts.
        for (const std::string& l : korvalen::reportLines(texts))
            expected << QString::fromStdString(l);
        // Started after the expected lines are computed, so only the window's run is timed. The
        // time is logged, not checked.
        QElapsedTimer timer;
        timer.start();
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        qInfo("40 x 40: %lld lines in %lld ms", static_cast<long long>(expected.size()),
              static_cast<long long>(timer.elapsed()));
        QVERIFY(window->prompts.boxes.empty());
        QCOMPARE(window->form2.resultLines(), expected);
    }
};

QTEST_MAIN(TestReduce)
#include "tst_reduce.moc"
