// The practice panel through its real widgets: steps typed and Enter, steps made with
// the mouse on selected rows, the table and the history after each, undo and redo, the
// hint against the program's run, the verdict of a whole reduction by hand, and the
// chain for the pane, which is korvalen-cli --apply's.
#include "arith/compl.h"
#include "command/op_typography.h"
#include "command/reduction.h"
#include "command/report.h"
#include "ui/practice/PracticeView.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

using namespace korvalen;
using namespace korvalen::ui;

namespace {

// Drives one practice panel per test through its child widgets, found by object name, and checks
// what the panel then shows. A test builds a grid of texts, hands it to the view's start, then
// types a line with Enter or clicks rows and buttons, and reads back the table, labels, history
// and undo stack. Requests to the outside world are caught as signals with a spy. Some results are
// compared with expected files of the command-line program, so panel and terminal must agree to
// the character. QVERIFY and QCOMPARE leave the test at the first failure, so later steps may rely
// on earlier ones.
GridTexts gridOf(const std::vector<std::vector<std::string>>& rows) {
    // The width comes from the first row, so the list must not be empty (at(0) throws) and no row
    // may be longer than the first.
    GridTexts grid(
        rasm{static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.at(0).size())});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.text(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)) = rows[r][c];
    return grid;
}

// x + y + z = 6, 2x - y + z = 3, x + 2y - z = 2.
GridTexts system3() {
    // The last column holds the right-hand sides. The solution is x = 1, y = 2, z = 3, which is
    // why the fully reduced rows below end in 1, 2 and 3.
    return gridOf({{"1", "1", "1", "6"}, {"2", "-1", "1", "3"}, {"1", "2", "-1", "2"}});
}

const RowOpTextOptions comma{",", NumberBound::classic};

// Reads the texts the table displays, not the session behind it. The view must have been started
// with a grid that has row r (from 0), since the table and its items are used without a null
// check.
QStringList tableRow(PracticeView& view, int r) {
    auto* table = view.findChild<QTableWidget*>("practiceTable");
    QStringList row;
    for (int c = 0; c < table->columnCount(); ++c)
        row << table->item(r, c)->text();
    return row;
}

// Clears the line first, because a refused step leaves its text there and the new one would be
// appended to it. Return goes to the same widget and submits the whole line as one step.
void typeStep(PracticeView& view, const QString& text) {
    auto* line = view.findChild<QLineEdit*>("operationLine");
    line->clear();
    // One key a character, as typed; beyond ASCII (→ · −) as the text of a key.
    for (const QChar ch : text) {
        // The char form of keyClick knows key codes for ASCII only. In "R3 → R3 + 3·R2" the arrow
        // and the dot therefore take the other branch, which sends the character as the text of an
        // unknown key.
        if (ch.unicode() < 0x80)
            QTest::keyClick(line, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QTest::keyClick(line, Qt::Key_Return);
}

QString labelText(PracticeView& view, const char* name) {
    return view.findChild<QLabel*>(name)->text();
}

// Clicks the middle of the row's header section, which selects the whole row. Section positions
// are in the coordinates of the header's viewport, so the click must go to that viewport. With
// Ctrl the row joins the selection instead of replacing it.
void clickRowHeader(QTableWidget* table, int row, Qt::KeyboardModifiers modifiers = {}) {
    QHeaderView* header = table->verticalHeader();
    const QPoint at(header->width() / 2,
                    header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

// visualItemRect answers in viewport coordinates, so the click goes to the viewport, not to the
// table, whose origin lies outside the headers. The cell must be scrolled into view, which the
// callers ensure with a large window.
void clickCell(QTableWidget* table, int row, int column, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint at = table->visualItemRect(table->item(row, column)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, at);
}

} // namespace

// Each test slot builds its own PracticeView, so no steps or selection pass from one to the next
// and the slots can be run singly.
class TestPractice : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the constants are set before any view or
    // reduction does arithmetic.
    void initTestCase() { initConstants(); }

    void keyboardAloneReachesTheAnswer() {
        PracticeView view;
        view.show();
        QVERIFY(view.start(system3(), comma));
        // Column 1 still has 2 and 1 below its leading 1, so the starting matrix is not an echelon
        // form.
        QCOMPARE(labelText(view, "verdict"),
                 QStringLiteral("итог: матрица ещё не в ступенчатом виде"));
        // Each string uses another accepted notation. By line: rows 2 and 3 become 0 -3 -1 -9 and
        // 0 1 -2 -4; they trade places; row 3 becomes 0 0 -7 -21, then 0 0 1 3; rows 2 and 1
        // become 0 1 0 2 and 1 1 0 3; row 1 ends as 1 0 0 1.
        const QStringList steps{"R2 - 2R1, R3 - R1", "R2 <-> R3",           "R3 → R3 + 3·R2",
                                "R3 / -7",           "II + 2·III, I − III", "(1) - (2)"};
        auto* line = view.findChild<QLineEdit*>("operationLine");
        for (const QString& step : steps) {
            typeStep(view, step);
            QCOMPARE(line->text(), QString()); // applied, ready for the next
        }
        // One undo step for a typed line, not for an operation: the six lines hold eight
        // operations.
        QCOMPARE(view.undoStack()->count(), 6);
        QCOMPARE(tableRow(view, 0), (QStringList{"1", "0", "0", "1"}));
        QCOMPARE(tableRow(view, 1), (QStringList{"0", "1", "0", "2"}));
        QCOMPARE(tableRow(view, 2), (QStringList{"0", "0", "1", "3"}));
        QCOMPARE(labelText(view, "verdict"),
                 QStringLiteral("итог: главный ступенчатый вид; совпадает с ответом"));
        // The history: every block with its operations above it, both notations.
        const QString history = view.findChild<QPlainTextEdit*>("history")->toPlainText();
        // The step was typed as "R3 / -7" but is recorded as a multiplication by -1/7. The padding
        // after the numbers is part of the expected text.
        QVERIFY2(history.contains(QStringLiteral("> R3 *= -1/7    R₃ → −1/7·R₃\n"
                                                 "1 ,       1 ,       1 ,       6      \n"
                                                 "0 ,       1 ,       -2 ,     -4    \n"
                                                 "0 ,       0 ,       1 ,       3      ")),
                 qPrintable(history));

        // "В отчёт" hands the pane exactly what korvalen-cli --apply prints.
        QSignalSpy toReport(&view, &PracticeView::reportRequested);
        QTest::mouseClick(view.findChild<QPushButton*>("toReportButton"), Qt::LeftButton);
        QCOMPARE(toReport.count(), 1);
        // KORVALEN_CLI_EXPECTED must be defined by the build as a string literal, since it is
        // joined to the file name at compile time.
        QFile expected(QStringLiteral(KORVALEN_CLI_EXPECTED "/apply_system.txt"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        // join puts line ends only between the lines, so the one that closes the file is added by
        // hand.
        QCOMPARE(toReport.at(0).at(0).toStringList().join('\n') + '\n',
                 QString::fromUtf8(expected.readAll()));

        // "Копировать мой ход решения" copies the same text.
        QTest::mouseClick(view.findChild<QPushButton*>("copyButton"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(),
                 toReport.at(0).at(0).toStringList().join('\n') + '\n');

        // With the last column as the right-hand side, the solution too.
        view.setRightHandSide(true);
        // The verdict is redone by the setting alone, with no new step. x₃ = 3 is read from the
        // last row, 0 0 1 with 3 on the right.
        QVERIFY2(labelText(view, "verdict").contains(QStringLiteral("x₃ = 3")),
                 qPrintable(labelText(view, "verdict")));
    }

    void chainAsLatexIsTheTerminalsFragment() {
        PracticeView view;
        view.show();
        // The two steps below give rows 0 0 and 0 1 under 1 2, then exchange them, so the chain
        // ends in the echelon form 1 2 / 0 1 / 0 0.
        QVERIFY(view.start(gridOf({{"1", "2"}, {"2", "4"}, {"1", "3"}}), comma));
        typeStep(view, "R2 - 2R1, R3 - R1");
        typeStep(view, "R2 <-> R3");
        QFile expected(QStringLiteral(KORVALEN_CLI_EXPECTED "/apply_echelon.tex"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(view.chainLatex(), QString::fromUtf8(expected.readAll()));
    }

    void refusedOperationKeepsTheLineAndSaysWhy() {
        PracticeView view;
        view.show();
        QVERIFY(view.start(system3(), comma));
        typeStep(view, "R2 - 2R1, C2 - C1");
        auto* error = view.findChild<QLabel*>("operationError");
        // isVisible is true only when the parents are shown too, hence the show() before checks
        // like this one.
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(),
                 QStringLiteral("операция 2, позиция 1: преобразования столбцов меняют "
                                "решения системы; здесь допустимы только "
                                "преобразования строк"));
        QCOMPARE(view.findChild<QLineEdit*>("operationLine")->text(),
                 QStringLiteral("R2 - 2R1, C2 - C1"));
        // A line is applied whole or not at all. Its first operation, R2 - 2R1, is valid by
        // itself, yet row 2 must keep 2 -1 1 3 because the second one is refused.
        QCOMPARE(view.undoStack()->count(), 0);
        QCOMPARE(tableRow(view, 1), (QStringList{"2", "-1", "1", "3"}));
        // The cursor goes to the problem of a one-operation line.
        typeStep(view, "R2 - 3*1");
        // Counted from 0, position 7 is just before the final "1". Typing left the cursor at 8, so
        // the refusal must have moved it.
        QCOMPARE(view.findChild<QLineEdit*>("operationLine")->cursorPosition(), 7);
        // The next good step clears the message.
        typeStep(view, "R1 <-> R2");
        QVERIFY(!error->isVisible());
    }

    void showSolutionReportsTheRunFromTheCurrentMatrix() {
        PracticeView view;
        view.show();
        QVERIFY(view.start(gridOf({{"2", "4"}, {"1", "3"}}), comma));
        typeStep(view, "R1 <-> R2");
        QSignalSpy report(&view, &PracticeView::reportRequested);
        QTest::mouseClick(view.findChild<QPushButton*>("solutionButton"), Qt::LeftButton);
        QCOMPARE(report.count(), 1);
        // The program's own report of 1 3 / 2 4, whatever the steps before.
        const QString sep = QString::fromLatin1(blockSeparator.data(), blockSeparator.size());
        // Four blocks after the line of stars: the current matrix, then row 2 less twice row 1,
        // row 2 times -1/2, and row 1 less three times row 2. The exchange made by hand does not
        // appear.
        QCOMPARE(report.at(0).at(0).toStringList(), (QStringList{QString(66, '*'),
                                                                 "1 ,       3      ",
                                                                 "2 ,       4      ",
                                                                 "",
                                                                 sep,
                                                                 "",
                                                                 "1 ,       3      ",
                                                                 "0 ,       -2    ",
                                                                 "",
                                                                 sep,
                                                                 "",
                                                                 "1 ,       3      ",
                                                                 "0 ,       1      ",
                                                                 "",
                                                                 sep,
                                                                 "",
                                                                 "1 ,       0      ",
                                                                 "0 ,       1      ",
                                                                 "",
                                                                 sep,
                                                                 ""}));
    }

    void undoAndRedoFollowTheStack() {
        PracticeView view;
        view.show();
        QVERIFY(view.start(system3(), comma));
        typeStep(view, "R2 - 2R1");
        typeStep(view, "R3 * 1/2");
        // Half of 1 2 -1 2, shown as exact fractions, not decimals.
        QCOMPARE(tableRow(view, 2), (QStringList{"1/2", "1", "-1/2", "1"}));
        view.undoStack()->undo();
        QCOMPARE(tableRow(view, 2), (QStringList{"1", "2", "-1", "2"}));
        // The session counts the steps in force, while the undone one stays on the stack for redo.
        QCOMPARE(view.session()->stepCount(), 1u);
        view.undoStack()->undo();
        QCOMPARE(tableRow(view, 1), (QStringList{"2", "-1", "1", "3"}));
        // Both steps are undone here but can still be redone, so hasSteps tells about the position
        // in the stack and not about its length.
        QVERIFY(!view.hasSteps());
        view.undoStack()->redo();
        QCOMPARE(tableRow(view, 1), (QStringList{"0", "-3", "-1", "-9"}));
        // The caption is built from the operation, not from the typed "R2 - 2R1".
        QCOMPARE(view.undoStack()->undoText(), QStringLiteral("R₂ → R₂ − 2·R₁"));
    }

    void hintIsTheRunsFirstOperation() {
        const GridTexts grid = gridOf({{"0", "2", "4"}, {"3", "1", "1"}, {"1", "1", "2"}});
        // Keeps only the first operation the run reports. Steps that carry no operations are
        // passed over, and later ones are ignored once op is set.
        struct First : StepSink {
            std::optional<RowOp> op;
            void step(const Step& s) override {
                if (!op && !s.ops.empty())
                    op = s.ops.front();
            }
        } first;
        reduce(grid, ReduceOptions{}, first);
        QVERIFY(first.op.has_value());

        PracticeView view;
        view.show();
        QVERIFY(view.start(grid, comma));
        QTest::mouseClick(view.findChild<QPushButton*>("hintButton"), Qt::LeftButton);
        // Compared with the run itself rather than a fixed text, so a changed choice of pivot in
        // reduce does not break this test as long as the hint follows it.
        QCOMPARE(labelText(view, "hint"),
                 QStringLiteral("Подсказка: ") + QString::fromStdString(textbookOp(*first.op)));
        QCOMPARE(view.undoStack()->count(), 0); // named, not applied
    }

    void mouseAloneOnSelectedRows() {
        PracticeView view;
        view.resize(900, 700);
        view.show();
        // The clicks are aimed by the geometry of headers and cells, so the window has to be on
        // the screen and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.start(gridOf({{"2", "4"}, {"1", "3"}}), comma));
        auto* table = view.findChild<QTableWidget*>("practiceTable");
        clickRowHeader(table, 0);
        clickRowHeader(table, 1, Qt::ControlModifier);
        QTest::mouseClick(view.findChild<QPushButton*>("exchangeButton"), Qt::LeftButton);
        QCOMPARE(tableRow(view, 0), (QStringList{"1", "3"}));
        QCOMPARE(tableRow(view, 1), (QStringList{"2", "4"}));
        // Row 2 becomes current, row 1 is added to it times the factor.
        view.findChild<QLineEdit*>("factor")->setText(QStringLiteral("-2"));
        clickRowHeader(table, 0);
        clickRowHeader(table, 1, Qt::ControlModifier);
        // The order of the clicks matters: the row clicked last is current and is the one changed.
        // Here 2 4 plus -2 times 1 3 gives 0 -2.
        QCOMPARE(table->currentRow(), 1);
        QTest::mouseClick(view.findChild<QPushButton*>("addButton"), Qt::LeftButton);
        QCOMPARE(tableRow(view, 1), (QStringList{"0", "-2"}));
        view.findChild<QLineEdit*>("factor")->setText(QStringLiteral("-1/2"));
        // A click without Ctrl drops the two-row selection, leaving row 2 alone to be scaled: -2
        // times -1/2 is 1.
        clickRowHeader(table, 1);
        QTest::mouseClick(view.findChild<QPushButton*>("scaleButton"), Qt::LeftButton);
        QCOMPARE(tableRow(view, 1), (QStringList{"0", "1"}));
        // Echelon but not fully reduced, since the 3 above the second pivot remains.
        QCOMPARE(labelText(view, "verdict"), QStringLiteral("итог: ступенчатый вид, ранг 2"));
        // Exchange with one row selected says what it needs.
        QTest::mouseClick(view.findChild<QPushButton*>("exchangeButton"), Qt::LeftButton);
        QCOMPARE(view.findChild<QLabel*>("operationError")->text(),
                 QStringLiteral("выделите две строки"));
        // The exchange, the addition and the scaling. The refused exchange adds nothing.
        QCOMPARE(view.undoStack()->count(), 3);
    }

    // The 3 x 4 system from the first operation to the reduced form, the factors chosen
    // by clicking the entry to make 1 (one row) or 0 (two rows): nothing typed.
    void mouseAloneReducesTheSystem() {
        PracticeView view;
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.start(system3(), comma));
        auto* table = view.findChild<QTableWidget*>("practiceTable");
        auto* factor = view.findChild<QLineEdit*>("factor");
        // One round of the mouse: the pivot's cell, then with Ctrl the target's cell in the same
        // column, then the button. factor is what the panel must suggest by itself, 1/pivot for
        // scaling or -target/pivot for adding.
        struct Click {
            int pivotRow, column, targetRow; // targetRow -1: scale the pivot row
            const char* factor;
        };
        // Each factor depends on the rounds before it. After the first two, row 2 is 0 -3 -1 -9,
        // so its pivot needs -1/3 and the row becomes 0 1 1/3 3. Adding -1 times it to 0 1 -2 -4
        // leaves 0 0 -7/3 -7, whose pivot needs -3/7. The last three rounds clear the entries 1/3,
        // 1 and 1 above the pivots.
        const Click clicks[] = {{0, 0, 1, "-2"}, {0, 0, 2, "-1"},    {1, 1, -1, "-1/3"},
                                {1, 1, 2, "-1"}, {2, 2, -1, "-3/7"}, {2, 2, 1, "-1/3"},
                                {2, 2, 0, "-1"}, {1, 1, 0, "-1"}};
        for (const Click& click : clicks) {
            clickCell(table, click.pivotRow, click.column);
            if (click.targetRow >= 0)
                clickCell(table, click.targetRow, click.column, Qt::ControlModifier);
            // Checked before the button is pressed, so the suggestion must come from the selection
            // alone.
            QCOMPARE(factor->text(), QString::fromLatin1(click.factor));
            QTest::mouseClick(
                view.findChild<QPushButton*>(click.targetRow >= 0 ? "addButton" : "scaleButton"),
                Qt::LeftButton);
        }
        QCOMPARE(view.undoStack()->count(), 8);
        QCOMPARE(tableRow(view, 0), (QStringList{"1", "0", "0", "1"}));
        QCOMPARE(tableRow(view, 1), (QStringList{"0", "1", "0", "2"}));
        QCOMPARE(tableRow(view, 2), (QStringList{"0", "0", "1", "3"}));
        QCOMPARE(labelText(view, "verdict"),
                 QStringLiteral("итог: главный ступенчатый вид; совпадает с ответом"));

        // A zero entry suggests nothing, and the keys leave a typed factor alone.
        factor->setText(QStringLiteral("5"));
        // This entry is 0 in the reduced matrix and has no inverse to suggest. None of the rounds
        // above suggested 5, so a replaced factor would show.
        clickCell(table, 0, 1);
        QCOMPARE(factor->text(), QStringLiteral("5"));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Right);
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(factor->text(), QStringLiteral("5"));
    }

    void warningsAreShownAndTheStepStays() {
        PracticeView view;
        view.show();
        QVERIFY(view.start(system3(), comma));
        typeStep(view, "R2 - 2R1");
        typeStep(view, "R2 + 2R1");
        auto* warnings = view.findChild<QLabel*>("warnings");
        QVERIFY(warnings->isVisible());
        QCOMPARE(warnings->text(), QStringLiteral("этот шаг отменяет предыдущий"));
        // The second step brings row 2 back to 2 -1 1 3, yet both steps stay on the stack: a
        // warning does not refuse. Undoing the step takes its warning away.
        QCOMPARE(view.undoStack()->count(), 2);
        view.undoStack()->undo();
        QVERIFY(!warnings->isVisible());
    }

    void gridChangesAreOnlyReported() {
        PracticeView view;
        view.show();
        QVERIFY(view.start(system3(), comma));
        typeStep(view, "R1 <-> R2");
        QSignalSpy restart(&view, &PracticeView::restartRequested);
        // The view is told of the change by its owner and is not given the new grid, so it can
        // only show the note.
        view.gridChanged();
        QVERIFY(view.findChild<QLabel*>("gridNote")->isVisible());
        QCOMPARE(tableRow(view, 0), (QStringList{"2", "-1", "1", "3"})); // the panel keeps its work
        QTest::mouseClick(view.findChild<QPushButton*>("restartButton"), Qt::LeftButton);
        // The button only emits the request. Taking the grid again is the owner's part, which the
        // test plays by calling start itself.
        QCOMPARE(restart.count(), 1);
        // Starting again from a grid: no steps, nothing to undo, the note gone.
        QVERIFY(view.start(system3(), comma));
        QCOMPARE(view.undoStack()->count(), 0);
        QVERIFY(!view.findChild<QLabel*>("gridNote")->isVisible());
        QSignalSpy toGrid(&view, &PracticeView::toGridRequested);
        QTest::mouseClick(view.findChild<QPushButton*>("toGridButton"), Qt::LeftButton);
        QCOMPARE(toGrid.count(), 1);
    }

    void refusedCellStartsNothing() {
        PracticeView view;
        view.show();
        // start returns false and leaves no session. The bad cell at row 0, column 1 is named to
        // the user counting from 1.
        QVERIFY(!view.start(gridOf({{"1", "x"}}), comma));
        QVERIFY(view.session() == nullptr);
        QCOMPARE(view.findChild<QLabel*>("operationError")->text(),
                 QStringLiteral("Неверный ввод: строка 1, столбец 2"));
        QVERIFY(!view.findChild<QPushButton*>("hintButton")->isEnabled());
    }

    void buttonsUseNoLetterOfTheMenuBar() {
        PracticeView view;
        // Both menus and buttons answer to Alt with the letter after '&'. A letter used twice in
        // one window would be ambiguous and open neither directly.
        const QString menuLetters = QStringLiteral("ФПРВОС");
        for (QPushButton* b : view.findChildren<QPushButton*>()) {
            const int amp = b->text().indexOf('&');
            // Skips texts without '&' (indexOf gives -1) and those ending in it, where there is no
            // letter to read. The letter is raised to upper case because the list is in capitals.
            if (amp >= 0 && amp + 1 < b->text().size())
                QVERIFY2(!menuLetters.contains(b->text().at(amp + 1).toUpper()),
                         qPrintable(b->text()));
        }
    }
};

// Supplies main with a QApplication and runs the private slots. The moc file is included after it
// because a Q_OBJECT class declared in a .cpp needs its generated code in the same unit.
QTEST_MAIN(TestPractice)
#include "tst_practice.moc"
