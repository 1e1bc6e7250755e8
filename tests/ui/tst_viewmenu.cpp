// The menu "Вид" through the real window: operations in the pane (and nothing new
// with the item off), the step view of the last reduction, the last column as the
// right side, the fixed-pitch font, the status bar's result, the inverse, and the
// items remembered from one window to the next.
#include "tests/exact_matrix.h"
#include "tests/ui/cliOutput.h"
#include "tests/ui/support.h"

#include "command/report_writer.h"
#include "ui/program/FittedLabel.h"
#include "ui/program/Greyed.h"
#include "ui/steps/StepView.h"

#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <utility>
#include <vector>

using namespace korvalen;
using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// The report of 1 2 / 3 4 with its operations, as korvalen-cli --explain writes it.
QStringList wholeRunOf1234WithOperations() {
    // Index 0 is the row of asterisks that opens the run, so the first block starts at index 1.
    // Each block takes five lines: two rows, a blank, the separator and another blank. Inserting
    // from the back leaves the smaller indexes valid; from the front, the second insertion would
    // already be one line off.
    QStringList lines = wholeRunOf1234();
    // Blocks start at lines 1, 6, 11, 16; insert from the back.
    lines.insert(16, QStringLiteral("> R1 += -2 R2"));
    // Row 2 is 0 -2 at this point, and times -1/2 it becomes 0 1. The last operation then clears
    // the 2 above that pivot: 2 + (-2)*1 = 0.
    lines.insert(11, QStringLiteral("> R2 *= -1/2"));
    // Takes 3 4 to 0 -2: 3 + (-3)*1 = 0 and 4 + (-3)*2 = -2.
    lines.insert(6, QStringLiteral("> R2 += -3 R1"));
    return lines;
}

using Values = std::vector<std::vector<mpq_class>>;

// Reads a report with operations back and replays every listed operation, exactly, on
// the block before; each must give the block after. Returns the number of blocks.
int replayReport(const QStringList& pane, int from) {
    // from must be the index of the run's header. value() gives an empty string past the end, so a
    // pane that is too short fails here with -1 and is not read out of range.
    if (pane.value(from) != QString(66, QLatin1Char('*'))) {
        qWarning("no run header at line %d", from);
        return -1;
    }
    // blocks and opsBefore grow together: opsBefore[b] holds the operations listed between block
    // b-1 and block b. For the first block that list is normally empty, and the replay never looks
    // at it.
    std::vector<Values> blocks;
    std::vector<QStringList> opsBefore;
    QStringList ops;
    Values current;
    // Each line is one of three things: an operation, a blank that closes the block, or a matrix
    // row. The order of the tests matters, since what is neither of the first two is parsed as
    // numbers.
    for (int i = from + 1; i < pane.size(); ++i) {
        const QString& line = pane[i];
        if (line.startsWith(QLatin1String("> "))) {
            ops << line.mid(2);
        } else if (line.isEmpty()) {
            // A block counts only if its closing blank is followed by the separator and another
            // blank, the last block included. A blank followed by something else, such as a
            // solution written under the report, stops the reading and keeps that text out of the
            // number parser.
            if (pane.value(i + 1) != separatorLine || pane.value(i + 2) != QString())
                break; // the end of the report
            blocks.push_back(current);
            opsBefore.push_back(ops);
            current.clear();
            ops.clear();
            // Skips the separator and the blank after it; the loop's own increment then lands on
            // the next block's first line.
            i += 2;
        } else {
            // One line is one row. The cells are padded to a common width in the pane, so each is
            // trimmed before it is turned into an exact fraction.
            current.emplace_back();
            for (const QString& cell : line.split(QLatin1Char(',')))
                current.back().push_back(
                    korvalen::testing::displayValue(cell.trimmed().toStdString()));
        }
    }
    // Starts at 1 because the first block is the matrix as entered and has nothing to be replayed
    // from. A report with a single block therefore passes with no operation checked.
    for (std::size_t b = 1; b < blocks.size(); ++b) {
        // A copy, so the block as printed stays untouched while the operations change m.
        Values m = blocks[b - 1];
        // Two neighbouring blocks with no operation between them are a failure: the pane must
        // account for each change it shows.
        if (opsBefore[b].isEmpty()) {
            qWarning("block %zu has no operations", b);
            return -1;
        }
        // The operations of one step are applied in the order listed, each to the result of the
        // one before. Splitting on blanks gives three words for a swap or a scaling and four for
        // an addition: "R2 += -3 R1" becomes R2, +=, -3, R1.
        for (const QString& op : opsBefore[b]) {
            const QStringList w = op.split(QLatin1Char(' '));
            // Rows are numbered from 1 in the report and from 0 in m: "R2" gives index 1.
            auto row = [](const QString& r) { return r.mid(1).toInt() - 1; };
            if (w.size() == 3 && w[1] == QLatin1String("<->")) {
                std::swap(m[row(w[0])], m[row(w[2])]);
            } else if (w.size() == 3 && w[1] == QLatin1String("*=")) {
                // The factor may be a fraction such as -1/2; it is read exactly, as the cells are,
                // so the product has no rounding error.
                const mpq_class k = korvalen::testing::displayValue(w[2].toStdString());
                for (auto& v : m[row(w[0])])
                    v *= k;
            } else if (w.size() == 4 && w[1] == QLatin1String("+=")) {
                // The factor keeps its sign, which is why there is no subtraction form: "R1 += -2
                // R2" takes twice row 2 away from row 1.
                const mpq_class k = korvalen::testing::displayValue(w[2].toStdString());
                const auto& src = m[row(w[3])];
                for (std::size_t c = 0; c < src.size(); ++c)
                    m[row(w[0])][c] += k * src[c];
            } else {
                // An unknown form fails the replay instead of being skipped. If the report gains a
                // new kind of operation, it needs a branch here as well.
                qWarning("not an operation: %s", qPrintable(op));
                return -1;
            }
        }
        // Compared without a tolerance, which works because both sides are exact fractions. The
        // size takes part too, so a lost or added row also counts as a difference.
        if (m != blocks[b]) {
            qWarning("replaying the operations before block %zu does not give it", b);
            return -1;
        }
    }
    // The count includes the first block, so the run of 1 2 / 3 4 gives 4 for its three
    // operations. Callers compare it with the number of steps, since a report that breaks off
    // early would otherwise replay without complaint.
    return static_cast<int>(blocks.size());
}

} // namespace

// The tests drive the real window through its actions and widgets, found by object name, and read
// back the pane, the status bar, the step view and saved files. Most follow one path: fill the
// grid, trigger a run, wait for it, compare. Settings outlive a window, so tests that switch
// remembered items usually clear them at the end; one that stops at a failed check skips that
// clearing.
class TestViewMenu : public WindowSuite {
    Q_OBJECT

    QLabel* resultField() { return window->form2.findChild<QLabel*>("resultField"); }
    // Looked up anew on each call, like resultField(), so the result belongs to the current window
    // even after a test has replaced it. A pointer kept across such a replacement would dangle.
    StepView* stepView() { return window->form2.findChild<StepView*>("StepView"); }

    // Triggers the run and waits for it, so the caller can read the results at once. QVERIFY
    // returns only from this helper: after a failed wait the test is marked as failed, but its
    // remaining lines still execute.
    void reduce() {
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
    }

    // Puts texts into the top left cells, as typing and Tab would leave them.
    void fill(const std::vector<std::vector<const char*>>& rows) {
        // The rows may differ in length, and cells not listed keep what they had. The grid takes
        // ownership of each new item and deletes the one it replaces.
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[r].size()); ++c)
                window->grid()->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(rows[r][c])));
    }

    // "X0" as the step view writes it, "X₀".
    static QString subscripted(QString name) {
        // The subscript digits are consecutive from U+2080, so 0 becomes U+2080 and 3 becomes
        // U+2083. Letters stay as they are, and a number of several digits is converted digit by
        // digit.
        for (QChar& c : name)
            if (c.isDigit())
                c = QChar(0x2080 + c.digitValue());
        // name was passed by value, so the caller's string keeps its ordinary digits.
        return name;
    }

    // The step view's table of vectors: the names over its columns and their values,
    // with a hyphen for the minus; nothing while it is hidden.
    std::pair<QStringList, std::vector<QStringList>> vectorsOfStepView() {
        // isVisibleTo() asks whether the table would show if the step view did. With isVisible()
        // the result would be empty whenever the dock itself is closed, as it is in the tests that
        // never open it.
        auto* table = stepView()->findChild<QTableWidget*>("solutionVectors");
        std::pair<QStringList, std::vector<QStringList>> shown;
        if (!table || !table->isVisibleTo(stepView()))
            return shown;
        // The values are gathered by column, because each column is one vector; the pane writes
        // the same vector as a single line, which is what the tests compare it with.
        for (int c = 0; c < table->columnCount(); ++c) {
            shown.first << table->horizontalHeaderItem(c)->text();
            QStringList column;
            for (int r = 0; r < table->rowCount(); ++r) {
                // A cell without an item reads as an empty string. text() returns a copy, so
                // swapping the minus sign for a hyphen does not alter the table.
                QTableWidgetItem* item = table->item(r, c);
                column << (item ? item->text().replace(QChar(0x2212), QLatin1Char('-'))
                                : QString());
            }
            shown.second.push_back(column);
        }
        return shown;
    }

    static void resetSettings() {
        // Removes every stored entry under this organisation and application name, not just those
        // of the menu.
        QSettings(QStringLiteral("Korvalen"), QStringLiteral("Korvalen")).clear();
    }

private slots:
    // The tests of the items' initial state rely on empty settings; a value left by an earlier run
    // of the program would show up there as a checked item.
    void initTestCase() { resetSettings(); }
    void cleanupTestCase() { resetSettings(); }

    void menuAfterCalculationsWithItsItemsOff() {
        // A menu bar lists its menus as actions, so the place of a menu is found through its
        // menuAction(). The new menu must come directly after N5's.
        const QList<QAction*> menus = window->form2.menuBar()->actions();
        QMenu* calc = part<QMenu>(window->form2, "N5");
        const qsizetype at = menus.indexOf(calc->menuAction());
        QMenu* menu = menus.value(at + 1)->menu();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("viewMenu"));
        // The title may contain an ampersand that marks the keyboard shortcut; it is removed so
        // that only the visible word is compared.
        QCOMPARE(QString(menu->title()).remove('&'), QStringLiteral("Вид"));
        for (QAction* a : {part<QAction>(window->form2, "showOperations"),
                           part<QAction>(window->form2, "rightSide"),
                           part<QAction>(window->form2, "monospace")}) {
            QVERIFY(a->isCheckable());
            QVERIFY2(!a->isChecked(), qPrintable(a->objectName()));
        }
        // Checked while the step view shows.
        QVERIFY(part<QAction>(window->form2, "stepwise")->isCheckable());
        QVERIFY(!part<QAction>(window->form2, "stepwise")->isChecked());
        // The step view is closed at the start, which is why its item is unchecked, and with no
        // run made yet the result field is empty.
        QVERIFY(stepView()->isHidden());
        QCOMPARE(resultField()->text(), QString());
        // The result field is a permanent one of the window's status bar.
        QVERIFY(window->form2.statusBar()->isAncestorOf(resultField()));
    }

    void itemsAreRemembered() {
        // Two rounds with opposite settings: each of the three items is seen once on and once off
        // in a new window. A window that ignored the settings and always used one state would fail
        // one of the rounds.
        part<QAction>(window->form2, "showOperations")->setChecked(true);
        part<QAction>(window->form2, "monospace")->setChecked(true);
        // make_unique builds the new window before the assignment destroys the old one. Values
        // stored only in the old window's destructor would come too late for a constructor that
        // reads them.
        window = std::make_unique<Window>();
        QVERIFY(window->active());
        QVERIFY(part<QAction>(window->form2, "showOperations")->isChecked());
        QVERIFY(!part<QAction>(window->form2, "rightSide")->isChecked());
        QVERIFY(part<QAction>(window->form2, "monospace")->isChecked());
        part<QAction>(window->form2, "showOperations")->setChecked(false);
        part<QAction>(window->form2, "monospace")->setChecked(false);
        // Reversed from the first round, so values left from it would be noticed.
        part<QAction>(window->form2, "rightSide")->setChecked(true);
        window = std::make_unique<Window>();
        QVERIFY(window->active());
        QVERIFY(!part<QAction>(window->form2, "showOperations")->isChecked());
        QVERIFY(part<QAction>(window->form2, "rightSide")->isChecked());
        QVERIFY(!part<QAction>(window->form2, "monospace")->isChecked());
        resetSettings();
    }

    void itemsOffLeaveThePaneAndTheFileAsBefore() {
        QTemporaryDir dir;
        QVERIFY(window->type1234(false));
        reduce();
        // In a pane not yet cleared the first report follows an empty line; the same line is
        // expected in the saved file.
        const QStringList expected = QStringList{QString()} + wholeRunOf1234();
        QCOMPARE(window->form2.resultLines(), expected);
        // A second comparison, against the report writer run on the grid the window kept. It ties
        // the pane to that shared code as well as to the fixed expected text.
        QStringList report{QString()};
        for (const std::string& l : reportLines(window->form2.lastGrid()))
            report << QString::fromStdString(l);
        QCOMPARE(window->form2.resultLines(), report);
        const QString path = dir.filePath("off.txt");
        window->saveAs(path);
        // Compared as raw bytes, so the line ends (CR LF) and the encoding are covered along with
        // the text.
        QCOMPARE(fileBytes(path), crlfJoined(expected));
    }

    void operationsInThePaneAndTheFile() {
        QTemporaryDir dir;
        part<QAction>(window->form2, "showOperations")->trigger();
        QVERIFY(window->type1234(false));
        reduce();
        const QStringList expected = QStringList{QString()} + wholeRunOf1234WithOperations();
        QCOMPARE(window->form2.resultLines(), expected);
        // Starts at 1 because of the empty first line. The expected text alone would not show that
        // the listed operations are right; replaying them does.
        QCOMPARE(replayReport(window->form2.resultLines(), 1), 4);
        const QString path = dir.filePath("on.txt");
        window->saveAs(path);
        QCOMPARE(fileBytes(path), crlfJoined(expected));
        // Off again: the next report is the classic one.
        part<QAction>(window->form2, "showOperations")->trigger();
        // The pane is emptied first, so what is read next is the new report alone. It then begins
        // at index 0, with no blank line before it, hence the plain expected list below.
        part<QAction>(window->form2, "clR")->trigger();
        reduce();
        QCOMPARE(window->form2.resultLines(), wholeRunOf1234());
        resetSettings();
    }

    void operationsReplayOnRandomGrids() {
        part<QAction>(window->form2, "showOperations")->setChecked(true);
        // The fixed seed makes the run repeatable, so a grid number printed by a failure can be
        // reached again. Both dimensions range from 1 to 5: rng() % 5 gives 0 to 4, plus 1.
        std::mt19937 rng(2026);
        for (int i = 0; i < 250; ++i) {
            const auto m = korvalen::testing::randomMatrix(rng, 1 + rng() % 5, 1 + rng() % 5, 30);
            // Both are needed: without clearing the input, cells of a larger earlier grid would
            // remain around a smaller new one, and without clearing the pane its first line would
            // belong to an earlier report.
            part<QAction>(window->form2, "clS")->trigger();
            part<QAction>(window->form2, "clR")->trigger();
            for (std::size_t r = 0; r < m.size(); ++r)
                for (std::size_t c = 0; c < m[r].size(); ++c)
                    window->grid()->setItem(
                        int(r), int(c),
                        new QTableWidgetItem(QString::fromStdString(m[r][c].get_str())));
            // Each grid has to be finished before the pane is read and before the next round
            // clears it.
            reduce();
            // Reads from index 0, since the pane has just been cleared.
            const int blocks = replayReport(window->form2.resultLines(), 0);
            // Catches both failures of the replay: -1 for an error, and 0 when no complete block
            // was found. The message gives the number of the grid.
            QVERIFY2(blocks >= 1, qPrintable(QStringLiteral("grid %1").arg(i)));
            // Each step the window kept must appear as one block in the pane, so a step missing
            // from the text is noticed even if the rest replays.
            QCOMPARE(std::size_t(blocks), window->form2.lastSteps().size());
        }
        resetSettings();
    }

    void resultFieldAfterEveryReduction_data() {
        QTest::addColumn<QStringList>("cells"); // row by row, blanks between cells
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("pivots"); // the tooltip
        // The determinant is 1*4 - 2*3 = -2. It stands in the field's text only, while the tooltip
        // names the pivot columns instead.
        QTest::newRow("square, invertible") << QStringList{"1 2", "3 4"} << "ранг 2; det = -2"
                                            << "ранг 2; базисные столбцы 1, 2";
        // Row 2 is twice row 1, so a single pivot remains and the determinant is 0.
        QTest::newRow("square, singular") << QStringList{"1 2", "2 4"} << "ранг 1; det = 0"
                                          << "ранг 1; базисные столбцы 1";
        // The zero row counts because it was typed: the matrix is 2 x 2 and has a determinant.
        // Without that row it would be 1 x 2, and the field would name pivot columns as it does
        // for the other matrices that are not square.
        QTest::newRow("square with a typed zero row")
            << QStringList{"1 2", "0 0"} << "ранг 1; det = 0"
            << "ранг 1; базисные столбцы 1";
        // Column 2 is twice column 1, and subtracting twice row 1 from row 2 leaves 0 0 1. The
        // second pivot therefore falls in column 3, which shows that the columns are reported by
        // position and not just counted.
        QTest::newRow("wide") << QStringList{"1 2 0", "2 4 1"} << "ранг 2; базисные столбцы 1, 3"
                              << "ранг 2; базисные столбцы 1, 3";
        // Rows 2 and 3 are multiples of row 1, so three rows give rank 1.
        QTest::newRow("tall") << QStringList{"1", "2", "3"} << "ранг 1; базисные столбцы 1"
                              << "ранг 1; базисные столбцы 1";
        // An empty grid is reduced without a refusal and reported as rank 0.
        QTest::newRow("nothing typed") << QStringList{} << "ранг 0; det = 0"
                                       << "ранг 0; базисных столбцов нет";
    }
    void resultFieldAfterEveryReduction() {
        QFETCH(QStringList, cells);
        QFETCH(QString, summary);
        QFETCH(QString, pivots);
        // The texts of cells become grid rows, with blanks separating the columns.
        setRows(window->grid(), cells);
        reduce();
        QCOMPARE(resultField()->text(), summary);
        QCOMPARE(resultField()->toolTip(), pivots);
        // A refused entry clears the result, which would pass for the new matrix's; the
        // report stays in the pane.
        const QStringList report = window->form2.resultLines();
        // The letter is not a number, so the run is refused with a single message box; the empty
        // result and the step count of 0 below follow from that refusal.
        window->grid()->setItem(5, 5, new QTableWidgetItem(QStringLiteral("x")));
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), std::size_t(1));
        window->prompts.boxes.clear();
        QCOMPARE(resultField()->text(), QString());
        QCOMPARE(stepView()->count(), 0);
        QCOMPARE(window->form2.resultLines(), report);
    }

    void rightSideWritesTheSolutionUnderTheReport_data() {
        // The solution is expected in two forms. The pane uses plain characters (x1, *, a hyphen)
        // and writes the vectors out; the step view uses subscripts, a raised dot and a true
        // minus, and only names the vectors, since a table holds their values.
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("solution");
        QTest::addColumn<QString>("textbook");
        // The solution can be checked in row 1: 2*2 + 3 - (-1) = 8. Three pivots for three
        // unknowns leave nothing free, so there are no homogeneous vectors.
        QTest::newRow("unique") << QStringList{"2 1 -1 8", "-3 -1 2 -11", "-2 1 2 -3"}
                                << QStringList{"ранг 3; базисные столбцы 1, 2, 3",
                                               "x1 = 2",
                                               "x2 = 3",
                                               "x3 = -1",
                                               "",
                                               "ранг A = 3, ранг (A|B) = 3",
                                               "система совместна и определённая",
                                               "базисные неизвестные: x1, x2, x3; свободные: нет",
                                               "частное решение: X0 = (2; 3; -1)",
                                               "ФСР: нет",
                                               "общее решение: X = X0",
                                               "проверка: A*X0 = B — верно"}
                                << "ранг 3; базисные столбцы 1, 2, 3\nx₁ = 2\nx₂ = 3\nx₃ = −1\n\n"
                                   "ранг A = 3, ранг (A|B) = 3\nсистема совместна и определённая\n"
                                   "базисные неизвестные: x₁, x₂, x₃; свободные: нет\n"
                                   "частное решение: X₀\nФСР: нет\n"
                                   "общее решение: X = X₀\nпроверка: A·X₀ = B — верно";
        // Subtracting row 1 from row 2 leaves 0 0 1, that is 0 = 1. The pivot in the last column
        // makes the rank of A|B 2 against 1 for A. No vectors are listed, so the step view's table
        // must yield nothing.
        QTest::newRow("inconsistent")
            << QStringList{"1 1 1", "1 1 2"}
            << QStringList{"ранг 2; базисные столбцы 1, 3", "система несовместна", "",
                           "ранг A = 1, ранг (A|B) = 2", "система несовместна: ранг A < ранг (A|B)"}
            << "ранг 2; базисные столбцы 1, 3\nсистема несовместна\n\n"
               "ранг A = 1, ранг (A|B) = 2\nсистема несовместна: ранг A < ранг (A|B)";
        // Halving row 1 gives x1 = 2 - 3/2*x3, and row 2 gives x2 = x3. With x3 = 0 this is X0 =
        // (2; 0; 0); with x3 = 1 and a zero right side it is Ф1 = (-3/2; 1; 1).
        QTest::newRow("general") << QStringList{"2 0 3 4", "0 1 -1 0"}
                                 << QStringList{"ранг 2; базисные столбцы 1, 2",
                                                "x1 = 2 - 3/2*x3",
                                                "x2 = x3",
                                                "x3 — свободная переменная",
                                                "",
                                                "ранг A = 2, ранг (A|B) = 2",
                                                "система совместна и неопределённая, свободных "
                                                "неизвестных: 1",
                                                "базисные неизвестные: x1, x2; свободные: x3",
                                                "частное решение: X0 = (2; 0; 0)",
                                                "ФСР:",
                                                "Ф1 = (-3/2; 1; 1)",
                                                "общее решение: X = X0 + c1*Ф1",
                                                "проверка: A*X0 = B, A*Ф1 = 0 — верно"}
                                 << "ранг 2; базисные столбцы 1, 2\nx₁ = 2 − 3/2·x₃\nx₂ = x₃\n"
                                    "x₃ — свободная переменная\n\n"
                                    "ранг A = 2, ранг (A|B) = 2\n"
                                    "система совместна и неопределённая, свободных неизвестных: 1\n"
                                    "базисные неизвестные: x₁, x₂; свободные: x₃\n"
                                    "частное решение: X₀\nФСР: Ф₁\n"
                                    "общее решение: X = X₀ + c₁·Ф₁\n"
                                    "проверка: A·X₀ = B, A·Ф₁ = 0 — верно";
        // The typed zero right side counts: the system is 2 x 3, not the report's 2 x 2.
        QTest::newRow("zero right side")
            << QStringList{"1 -1 0", "2 -2 0"}
            << QStringList{"ранг 1; базисные столбцы 1",
                           "x1 = x2",
                           "x2 — свободная переменная",
                           "",
                           "ранг A = 1, ранг (A|B) = 1",
                           "система совместна и неопределённая, свободных неизвестных: 1",
                           "базисные неизвестные: x1; свободные: x2",
                           "частное решение: X0 = (0; 0)",
                           "ФСР:",
                           "Ф1 = (1; 1)",
                           "общее решение: X = X0 + c1*Ф1",
                           "проверка: A*X0 = B, A*Ф1 = 0 — верно"}
            << "ранг 1; базисные столбцы 1\nx₁ = x₂\n"
               "x₂ — свободная переменная\n\nранг A = 1, ранг (A|B) = 1\n"
               "система совместна и неопределённая, свободных неизвестных: 1\n"
               "базисные неизвестные: x₁; свободные: x₂\nчастное решение: X₀\n"
               "ФСР: Ф₁\nобщее решение: X = X₀ + c₁·Ф₁\n"
               "проверка: A·X₀ = B, A·Ф₁ = 0 — верно";
    }
    void rightSideWritesTheSolutionUnderTheReport() {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, solution);
        QFETCH(QString, textbook);
        part<QAction>(window->form2, "rightSide")->trigger();
        setRows(window->grid(), cells);
        reduce();
        // The pane holds the leading blank, the ordinary report, another blank and then the
        // solution. Taking the report from the report writer shows that the item only adds lines
        // after it.
        QStringList expected{QString()};
        for (const std::string& l : reportLines(window->form2.lastGrid()))
            expected << QString::fromStdString(l);
        expected << QString() << solution;
        QCOMPARE(window->form2.resultLines(), expected);
        QCOMPARE(stepView()->findChild<QLabel*>("solution")->text(), textbook);
        // The lines name X0 and the ФСР; the table under them holds their columns, the
        // vectors of the pane's lines "X0 = (2; 0; 0)", "Ф1 = (-3/2; 1; 1)".
        QStringList names;
        // The expected table is derived from the expected pane lines, so the two displays cannot
        // disagree without a failure.
        std::vector<QStringList> columns;
        for (const QString& line : solution) {
            // Only a vector has a bracket straight after the equals sign. "ранг A = 3, ранг (A|B)
            // = 3" has a bracket too, but not in that place, so it is passed over.
            const qsizetype at = line.indexOf(QLatin1String(" = ("));
            if (at < 0 || !line.endsWith(QLatin1Char(')')))
                continue;
            // The name is the last word before the equals sign: "частное решение: X0" gives X0,
            // then X₀.
            names << subscripted(line.left(at).section(QLatin1Char(' '), -1));
            // Skips the four characters " = (" and drops the closing bracket, leaving "2; 0; 0" to
            // be split into three values.
            columns.push_back(line.mid(at + 4).chopped(1).split(QStringLiteral("; ")));
        }
        // When the expected lines hold no vector, as for the inconsistent system, both lists are
        // empty, and that matches only a table that is hidden or has no columns.
        QCOMPARE(vectorsOfStepView(), std::make_pair(names, columns));
        // The block saves: every character has its byte in Windows-1251.
        QTemporaryDir dir;
        const QString path = dir.filePath("solution.txt");
        window->saveAs(path);
        // No message box appeared, so saving raised no complaint about the Cyrillic text or the
        // long dash.
        QVERIFY(window->prompts.boxes.empty());
        const QByteArray bytes = fileBytes(path);
        QStringEncoder cp1251("windows-1251");
        // The last line is encoded here independently and compared as bytes, line end included, so
        // a replaced character or a cut-off file would not match.
        const QByteArray tail = cp1251.encode(solution.last() + QStringLiteral("\r\n"));
        QVERIFY(bytes.endsWith(tail));
        resetSettings();
    }

    void homogeneousReadsTheWholeGridAsTheCliDoes_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("rightSideToo");
        QTest::addColumn<QString>("verdict");
        // Subtracting twice row 1 from row 2, and row 1 from row 3, gives 0 0 2 -4 4 both times.
        // The rank is 2, and five unknowns leave 5 - 2 = 3 free. Were the last column taken as the
        // right side, four unknowns would leave only 2 free, so the verdict tells the two readings
        // apart.
        const QStringList student{"1 2 -1 3 1", "2 4 0 2 6", "1 2 1 -1 5"};
        const QString threeFree =
            QStringLiteral("система совместна и неопределённая, свободных неизвестных: 3");
        QTest::newRow("nontrivial") << student << "classic" << false << threeFree;
        // The whole grid is A even with the last column read as the right side.
        QTest::newRow("right side on too") << student << "classic" << true << threeFree;
        // The back substitution of the Gauss method has a zero column B beyond the grid.
        QTest::newRow("gauss") << student << "gauss" << false << threeFree;
        QTest::newRow("jordan") << student << "jordan" << false << threeFree;
        // The determinant is 2*3 - 1*1 = 5, so the rank equals the number of unknowns and zero is
        // the only solution.
        QTest::newRow("only zero") << QStringList{"2 1", "1 3"} << "classic" << false
                                   << QStringLiteral("система совместна и определённая");
        // One pivot among three unknowns leaves 3 - 1 = 2 free.
        QTest::newRow("single equation")
            << QStringList{"1 -2 3"} << "classic" << false
            << QStringLiteral("система совместна и неопределённая, свободных неизвестных: 2");
    }
    void homogeneousReadsTheWholeGridAsTheCliDoes() {
        QFETCH(QStringList, cells);
        QFETCH(QString, method);
        QFETCH(bool, rightSideToo);
        QFETCH(QString, verdict);
        QAction* homogeneous = part<QAction>(window->form2, "homogeneous");
        QVERIFY(homogeneous->isCheckable());
        QVERIFY(!homogeneous->isChecked());
        homogeneous->trigger();
        // Set after the homogeneous item, so the case with both on also shows that the right side
        // item does not take the last column away from A.
        part<QAction>(window->form2, "rightSide")->setChecked(rightSideToo);
        // Builds the action's object name from the CLI's method name: "gauss" gives "methodGauss".
        const QString methodItem =
            QStringLiteral("method") + method.left(1).toUpper() + method.mid(1);
        part<QAction>(window->form2, methodItem.toLatin1().constData())->trigger();
        setRows(window->grid(), cells);
        reduce();
        QVERIFY(window->prompts.boxes.empty());
        // The command line tool gets the same cells and the same method, and its output is the
        // expected text. An empty output is ruled out first, so a tool that failed to start does
        // not show up as a difference in the pane.
        const QByteArray cli = cliOutput({"--solve", "--homogeneous", "--method", method}, cells);
        QVERIFY(!cli.isEmpty());
        QStringList expected = QString::fromUtf8(cli).split(QLatin1Char('\n'));
        // Splitting after the final line end leaves one empty piece. It is checked and removed,
        // since the pane has no such line.
        QCOMPARE(expected.takeLast(), QString()); // after the last line end
        expected.prepend(QString());              // the pane's line before the run's header
        QCOMPARE(window->form2.resultLines(), expected);
        // The comparison above would also pass if both programs made the same mistake; the verdict
        // is fixed in the test data.
        QVERIFY(expected.contains(verdict));
        // The step view shows the ФСР's vectors of those lines as columns, no X0.
        QStringList names;
        std::vector<QStringList> columns;
        for (const QString& line : std::as_const(expected))
            if (line.startsWith(QString::fromUtf8("Ф")) && line.contains(QLatin1String(" = ("))) {
                // Here the name is the first word of the line, "Ф1" in "Ф1 = (...)". The heading
                // "ФСР:" starts with the same letter but has no bracket after an equals sign, so
                // it is not taken for a vector.
                names << subscripted(line.section(QLatin1Char(' '), 0, 0));
                columns.push_back(
                    line.section(QLatin1String(" = ("), 1).chopped(1).split(QStringLiteral("; ")));
            }
        QCOMPARE(vectorsOfStepView(), std::make_pair(names, columns));
        // Kept as the table keeps a checkable item.
        QSettings settings(QStringLiteral("Korvalen"), QStringLiteral("Korvalen"));
        QCOMPARE(settings.value(QStringLiteral("view/homogeneous")).toBool(), true);
        // The stored value alone does not show that it is used; a new window has to come up with
        // the item checked.
        window = std::make_unique<Window>();
        QVERIFY(window->active());
        QVERIFY(part<QAction>(window->form2, "homogeneous")->isChecked());
        resetSettings();
    }

    void stepViewFromTheToolbarWalksTheLastReduction() {
        QVERIFY(window->type1234(false));
        // The reduction runs while the step view is still closed, so opening it afterwards must
        // show a run that has already finished.
        reduce();
        auto* button = window->form2.findChild<QToolButton*>("stepwiseButton");
        QVERIFY(button);
        QVERIFY(!button->icon().isNull());
        QTest::mouseClick(button, Qt::LeftButton);
        StepView* steps = stepView();
        QVERIFY(steps->isVisible());
        // Four steps for 1 2 / 3 4: the entered matrix and one after each of its three operations.
        QCOMPARE(steps->count(), 4);
        QCOMPARE(steps->currentIndex(), 0);
        auto* position = steps->findChild<QLabel*>("position");
        QCOMPARE(position->text(), QStringLiteral("шаг 1 из 4"));
        auto* table = steps->findChild<QTableWidget*>("stepTable");
        const auto& last = window->form2.lastSteps();
        // Each pass checks step k and then presses Right. The press after the last step has
        // nowhere to go; the Home key that follows returns to the start whatever it did.
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(steps->currentIndex(), k);
            QCOMPARE(position->text(), QStringLiteral("шаг %1 из 4").arg(k + 1));
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c) {
                    // The view writes U+2212 for a minus and the stored step a hyphen, so the copy
                    // of the text is converted before the comparison.
                    QString text = table->item(r, c)->text();
                    text.replace(QChar(0x2212), QLatin1Char('-'));
                    QCOMPARE(text.toStdString(), last[k].cell(r, c));
                }
            // The mark is tested as a bit, since a cell's value may combine several marks; an
            // equality test would fail for a pivot that carries another one.
            for (const Pivot& p : last[k].pivots)
                QVERIFY(table->item(p.row, p.col)->data(StepView::markRole).toInt() &
                        StepView::pivotCell);
            // The keys go to the dock's inner widget, where the view must handle them without the
            // dock itself being addressed.
            QTest::keyClick(steps->widget(), Qt::Key_Right);
        }
        QTest::keyClick(steps->widget(), Qt::Key_Home);
        QCOMPARE(steps->currentIndex(), 0);
        QTest::keyClick(steps->widget(), Qt::Key_End);
        QCOMPARE(steps->currentIndex(), 3);
        // The next reduction replaces what the view shows.
        window->grid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0")));
        // The view stood on the last step, index 3. Index 0 below therefore shows that a new run
        // starts again from the first step and does not keep the old position.
        reduce();
        QCOMPARE(steps->count(), int(window->form2.lastSteps().size()));
        QCOMPARE(steps->currentIndex(), 0);
    }

    void monospaceChangesHowThePaneLooksOnly() {
        QTemporaryDir dir;
        QVERIFY(window->type1234(false));
        reduce();
        // The whole font is kept, not just its family, so switching the item off must restore
        // every property.
        const QFont before = window->pane()->font();
        window->saveAs(dir.filePath("a.txt"));
        part<QAction>(window->form2, "monospace")->trigger();
        QCOMPARE(window->pane()->font().family(),
                 QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        // The step table follows the same item as the pane.
        QCOMPARE(stepView()->findChild<QTableWidget*>("stepTable")->font().family(),
                 QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        window->saveAs(dir.filePath("b.txt"));
        // Both files come from the same report, one saved before and one after the font change, so
        // the bytes must be equal.
        QCOMPARE(fileBytes(dir.filePath("b.txt")), fileBytes(dir.filePath("a.txt")));
        part<QAction>(window->form2, "monospace")->trigger();
        QCOMPARE(window->pane()->font(), before);
        resetSettings();
    }

    void inverseOfTheTypedSquare() {
        QVERIFY(window->type1234(false));
        window->form2.findChild<QAction*>("inverse")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
        // The inverse is found by reducing A with the unit matrix beside it, so the expected
        // report is that of the 2 x 4 grid 1 2 1 0 / 3 4 0 1, its texts listed row by row.
        GridTexts ai(rasm{2, 4});
        ai.texts = {"1", "2", "1", "0", "3", "4", "0", "1"};
        QStringList expected{QString()};
        for (const std::string& l : reportLines(ai))
            expected << QString::fromStdString(l);
        // With determinant -2 the inverse is 4 -2 / -3 1 divided by -2, that is -2 1 / 3/2 -1/2.
        // It is written under the report, after a blank line and a heading.
        expected << QString() << QStringLiteral("обратная матрица:")
                 << QStringLiteral("-2 ,     1      ") << QStringLiteral("3/2 ,   -1/2 ");
        QCOMPARE(window->form2.resultLines(), expected);
        // Rank and determinant are those of the typed square; the 2 x 4 grid that was reduced has
        // no determinant.
        QCOMPARE(resultField()->text(), QStringLiteral("ранг 2; det = -2"));
        QCOMPARE(stepView()->count(), int(korvalen::testing::reducedStream(ai).size()));
        QCOMPARE(stepView()->findChild<QLabel*>("solution")->text(),
                 QStringLiteral("обратная матрица:\n−2   1\n3/2   −1/2"));
    }

    void inverseRefusals_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("message");
        QTest::newRow("not square") << QStringList{"1 2 3", "4 5 6"} << "матрица не квадратная";
        // The single zero in the third row makes the matrix 3 x 2. If it were ignored, the rest
        // would be a valid square and the inverse would be computed.
        QTest::newRow("not square, a typed zero counts")
            << QStringList{"1 2", "3 4", "0"} << "матрица не квадратная";
        QTest::newRow("bad entry") << QStringList{"1 x", "3 4"} << "Неверный ввод";
    }
    void inverseRefusals() {
        QFETCH(QStringList, cells);
        QFETCH(QString, message);
        setRows(window->grid(), cells);
        // Kept to show that a refusal writes nothing to the pane: the message box is the only
        // trace it leaves.
        const QStringList before = window->form2.resultLines();
        window->form2.findChild<QAction*>("inverse")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), std::size_t(1));
        // Exactly one box, with its text telling the two reasons apart: a wrong shape and an entry
        // that cannot be read.
        QCOMPARE(window->prompts.boxes[0].text, message);
        QCOMPARE(window->prompts.boxes[0].title, QString());
        QCOMPARE(window->form2.resultLines(), before);
        window->prompts.boxes.clear();
    }

    void inverseRunsOnTheWorkerAndLeavesTheLastReductionAlone() {
        fill({{"1", "2"}, {"3", "4"}});
        reduce();
        // all() is copied into a vector of the test's own, so the comparison after the inverse
        // does not depend on what the window does with its steps.
        const std::vector<Step> reduced = window->form2.lastSteps().all();
        QCOMPARE(resultField()->text(), QStringLiteral("ранг 2; det = -2"));
        // The grid is changed without a new reduction. The kept steps must still be those of 1 2 /
        // 3 4, although the inverse runs on other numbers.
        fill({{"2", "0"}, {"0", "4"}});
        window->form2.findChild<QAction*>("inverse")->trigger();
        QVERIFY(waitForReduction(window->form2));
        // What "the last reduction" means to the other views is the grid's, not A|I's.
        QCOMPARE(window->form2.lastSteps().size(), reduced.size());
        QCOMPARE(window->form2.lastSteps().back().cells, reduced.back().cells);
        // The field does follow the inverse: 2*4 = 8 is the determinant of the new matrix.
        QCOMPARE(resultField()->text(), QStringLiteral("ранг 2; det = 8"));
        const QStringList lines = window->form2.resultLines();
        // The last three lines are the heading and the two rows; a diagonal matrix is inverted
        // entry by entry, 2 to 1/2 and 4 to 1/4.
        QCOMPARE(lines.mid(lines.size() - 3),
                 (QStringList{"обратная матрица:", "1/2 ,   0      ", "0 ,       1/4  "}));
        GridTexts ai(rasm{2, 4});
        ai.texts = {"2", "0", "1", "0", "0", "4", "0", "1"};
        // The step view shows the reduction of the widened matrix, while lastSteps() still holds
        // the earlier one; the two sources differ until the next reduction.
        QCOMPARE(stepView()->count(), int(korvalen::testing::reducedStream(ai).size()));
        // A reduction of the grid afterwards is the grid's again, in the step view too.
        reduce();
        QCOMPARE(stepView()->count(), int(window->form2.lastSteps().size()));
        QCOMPARE(resultField()->text(), QStringLiteral("ранг 2; det = 8"));
    }

    // Every kind of change of the grid after a run marks what the run left in the step
    // view and the status bar as the previous matrix's; the report stays as it is, and
    // the next run shows its own, unmarked.
    void staleAfterEveryKindOfChange_data() {
        // The value chooses the branch in the test below. A name that matches none falls through
        // to clearing the input, so a new kind of change needs its own branch there.
        QTest::addColumn<QString>("change");
        QTest::newRow("a cell typed") << "edit";
        QTest::newRow("a paste") << "paste";
        QTest::newRow("a matrix file opened") << "open";
        QTest::newRow("a new size") << "resize";
        QTest::newRow("an undo of the edit before the run") << "undo";
        QTest::newRow("очистить ввод") << "clear";
    }
    void staleAfterEveryKindOfChange() {
        QFETCH(QString, change);
        // Gives the solution label some text to grey out. Read as a system the grid says x = 2 and
        // 3x = 5, which has no solution, but the label still states that.
        part<QAction>(window->form2, "rightSide")->setChecked(true);
        // The step view is opened first, since isVisible() on its note would be false in a closed
        // dock whatever its state.
        part<QAction>(window->form2, "stepwise")->trigger();
        fill({{"1", "2"}, {"3", "4"}});
        QVERIFY(typeIntoCell(window->grid(), 1, 1, "5")); // an undoable edit: 3 5
        reduce();
        auto* solution = part<FittedLabel>(*stepView(), "solution");
        auto* note = part<QLabel>(*stepView(), "staleNote");
        const QString result = resultField()->text();
        const QStringList report = window->form2.resultLines();
        // The edited matrix is 1 2 / 3 5, so the determinant is 1*5 - 2*3 = -1.
        QCOMPARE(result, QStringLiteral("ранг 2; det = -1"));
        QVERIFY(!solution->text().isEmpty());
        QVERIFY(!stepView()->isStale());
        QVERIFY(!note->isVisible());
        QVERIFY(!looksGreyed(*solution));
        QVERIFY(!looksGreyed(*resultField()));

        QTemporaryDir folder;
        if (change == QLatin1String("edit")) {
            QVERIFY(typeIntoCell(window->grid(), 0, 0, "7"));
        } else if (change == QLatin1String("paste")) {
            // A tab separates cells and a line end closes the row, so this is one row of two
            // values, both different from those in the grid.
            QGuiApplication::clipboard()->setText(QStringLiteral("8\t9\n"));
            window->grid()->setCurrentCell(0, 0);
            part<QAction>(window->form2, "editPaste")->trigger();
        } else if (change == QLatin1String("open")) {
            const QString path = folder.filePath(QStringLiteral("m.tsv"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("2\t0\n0\t3\n");
            // Closed before the window opens it, so that the buffered bytes are in the file by
            // then.
            file.close();
            QVERIFY(window->form2.openMatrixFile(path));
        } else if (change == QLatin1String("resize")) {
            // No cell text changes here; a different number of rows alone must mark the result.
            window->form2.setGridRowCount(3);
        } else if (change == QLatin1String("undo")) {
            window->grid()->setFocus();
            part<QAction>(window->form2, "editUndo")->trigger();
            // Shows that the undo really took back the 5. The edit came before the run, so going
            // back past it leaves a matrix the run has not seen.
            QCOMPARE(window->grid()->item(1, 1)->text(), QStringLiteral("4"));
        } else {
            part<QAction>(window->form2, "clS")->trigger();
        }
        QVERIFY(stepView()->isStale());
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("матрица изменена — нажмите Ctrl+Enter"));
        QVERIFY(looksGreyed(*solution));
        QVERIFY(looksGreyed(*part<QTableWidget>(*stepView(), "stepTable")));
        // The old result stays readable with the remark added after it, so the expected text is
        // built from the one kept before the change.
        QCOMPARE(resultField()->text(), result + QStringLiteral(" (матрица изменена)"));
        QVERIFY(looksGreyed(*resultField()));
        QVERIFY(resultField()->toolTip().endsWith(QStringLiteral("нажмите Ctrl+Enter")));
        QCOMPARE(window->form2.resultLines(), report);

        // Runs on whatever the change left, an empty grid in the case of clearing. Each mark must
        // go, including the remark in the status bar.
        reduce();
        QVERIFY(!stepView()->isStale());
        QVERIFY(!note->isVisible());
        QVERIFY(!looksGreyed(*solution));
        QVERIFY(!looksGreyed(*resultField()));
        QVERIFY(!resultField()->text().contains(QStringLiteral("изменена")));
    }

    // Before any run nothing is marked, whatever changes.
    void nothingStaleBeforeTheFirstRun() {
        // Opened so that the hidden note means something: in a closed step view it would be
        // invisible in any case.
        part<QAction>(window->form2, "stepwise")->trigger();
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "7"));
        QVERIFY(!stepView()->isStale());
        QVERIFY(!part<QLabel>(*stepView(), "staleNote")->isVisible());
        QCOMPARE(resultField()->text(), QString());
    }

    // "Пошагово" opens the step view and closes it again, checked while it shows, and
    // follows the dock's own close box.
    void stepwiseToggles() {
        QAction* stepwise = part<QAction>(window->form2, "stepwise");
        QVERIFY(stepView()->isHidden());
        stepwise->trigger();
        QVERIFY(stepView()->isVisible());
        QVERIFY(stepwise->isChecked());
        stepwise->trigger();
        QVERIFY(stepView()->isHidden());
        QVERIFY(!stepwise->isChecked());
        // The toolbar button and the menu item must agree, so the second half opens the view with
        // the button and checks both after closing.
        auto* button = window->form2.findChild<QToolButton*>("stepwiseButton");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(stepView()->isVisible());
        QVERIFY(button->isChecked());
        // Closes the dock directly, without the action, so the check marks can only be right if
        // they follow the dock's visibility.
        stepView()->close(); // its close box
        QVERIFY(stepView()->isHidden());
        QVERIFY(!stepwise->isChecked());
        QVERIFY(!button->isChecked());
    }

    void inverseOfASingularMatrix() {
        // Row 2 is twice row 1: the matrix is square, so it is not refused for its shape, yet it
        // has no inverse.
        fill({{"1", "2"}, {"2", "4"}});
        window->form2.findChild<QAction*>("inverse")->trigger();
        QVERIFY(waitForReduction(window->form2));
        // Unlike a matrix that is not square, a singular one brings no message box. Singularity is
        // an outcome of the reduction and is written under its report.
        QVERIFY(window->prompts.boxes.empty());
        const QStringList lines = window->form2.resultLines();
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QString(), "матрица вырождена"}));
        QCOMPARE(resultField()->text(), QStringLiteral("ранг 1; det = 0"));
    }
};

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included after it because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(TestViewMenu)
#include "tst_viewmenu.moc"
