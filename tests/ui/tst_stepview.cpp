// The step view on its own: walking the blocks with the buttons and the keys, the
// operations above the table in a textbook's typography with words as tooltips, and
// the marks of pivots, changed cells and pivot lines.
#include "command/reduction.h"
#include "tests/exact_matrix.h"
#include "tests/text_block_values.h"
#include "ui/steps/StepView.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace korvalen;
using namespace korvalen::ui;

namespace {

QStringList operationTexts(StepView& view, bool tips = false) {
    QStringList out;
    auto* box = view.findChild<QWidget*>("operations");
    for (QLabel* label : box->findChildren<QLabel*>("operation", Qt::FindDirectChildrenOnly))
        out << (tips ? label->toolTip() : label->text());
    return out;
}

int markAt(StepView& view, int r, int c) {
    auto* table = view.findChild<QTableWidget*>("stepTable");
    return table->item(r, c)->data(StepView::markRole).toInt();
}

// The block 2 4 6 / 1 2 3 / 3 1 2 as the passes print it, by hand: forward step 1
// (factors -1/2, -3/2), forward step 2 (the zero row sinks), the normalisation, back
// step 1.
std::vector<Step> handMadeStream() {
    auto block = [](std::vector<std::string> cells, std::vector<RowOp> ops,
                    std::vector<Pivot> pivots) {
        Step s;
        s.rows = 3;
        s.cols = 3;
        s.cells = std::move(cells);
        s.ops = std::move(ops);
        s.pivots = std::move(pivots);
        return s;
    };
    using K = RowOp::Kind;
    return {
        block({"2", "4", "6", "1", "2", "3", "3", "1", "2"}, {}, {}),
        block({"2", "4", "6", "0", "0", "0", "0", "-5", "-7"},
              {{K::addMultiple, 1, 0, mpq_class(-1, 2), "-1/2"},
               {K::addMultiple, 2, 0, mpq_class(-3, 2), "-3/2"}},
              {{0, 0}}),
        block({"2", "4", "6", "0", "-5", "-7", "0", "0", "0"}, {{K::exchange, 1, 2, 1, ""}},
              {{1, 1}}),
        block(
            {"1", "2", "3", "0", "1", "7/5", "0", "0", "0"},
            {{K::scale, 0, 0, mpq_class(1, 2), "1/2"}, {K::scale, 1, 1, mpq_class(-1, 5), "-1/5"}},
            {{0, 0}, {1, 1}}),
        block({"1", "0", "1/5", "0", "1", "7/5", "0", "0", "0"},
              {{K::addMultiple, 0, 1, mpq_class(-2), "-2"}}, {{1, 1}}),
    };
}

// The blocks as the window keeps them: a record so small that every block but the
// first and the last is rebuilt by replay when it is shown.
constexpr int waitMs = 60000;

// Each block lends the values its texts spell, as a run's producer lends its own.
StepRecord recordOf(const std::vector<Step>& steps) {
    StepRecord record(1);
    for (Step step : steps) {
        const testing::TextBlockValues values(step);
        step.values = &values;
        record.step(step);
    }
    return record;
}

} // namespace

class TestStepView : public QObject {
    Q_OBJECT

private slots:
    void emptyBeforeTheFirstReduction() {
        StepView view;
        QCOMPARE(view.count(), 0);
        QCOMPARE(view.findChild<QLabel*>("position")->text(),
                 QString::fromUtf8("приведения ещё не было"));
        QVERIFY(!view.findChild<QToolButton*>("previous")->isEnabled());
        QVERIFY(!view.findChild<QToolButton*>("next")->isEnabled());
        view.next(); // nothing to walk: no crash, nothing shown
        QCOMPARE(view.findChild<QTableWidget*>("stepTable")->rowCount(), 0);
    }

    void buttonsWalkEveryBlockInOrder() {
        QMainWindow window;
        auto* view = new StepView(&window);
        window.addDockWidget(Qt::RightDockWidgetArea, view);
        window.show();
        const auto steps = handMadeStream();
        const StepRecord record = recordOf(steps);
        view->setSteps(&record);
        auto* table = view->findChild<QTableWidget*>("stepTable");
        auto* position = view->findChild<QLabel*>("position");
        auto* next = view->findChild<QToolButton*>("next");
        auto* previous = view->findChild<QToolButton*>("previous");
        for (int i = 0; i < int(steps.size()); ++i) {
            QCOMPARE(view->currentIndex(), i);
            QCOMPARE(position->text(), QStringLiteral("шаг %1 из 5").arg(i + 1));
            QCOMPARE(previous->isEnabled(), i > 0);
            QCOMPARE(next->isEnabled(), i < 4);
            QCOMPARE(table->rowCount(), 3);
            QCOMPARE(table->columnCount(), 3);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    const mpq_class value = exactValueOfCell(table, r, c);
                    QCOMPARE(
                        QString::fromStdString(value.get_str()),
                        QString::fromStdString(
                            testing::valuesOf({{steps[i].cell(r, c).c_str()}})[0][0].get_str()));
                }
            if (i < 4)
                QTest::mouseClick(next, Qt::LeftButton);
        }
        QTest::mouseClick(next, Qt::LeftButton); // disabled at the end
        QCOMPARE(view->currentIndex(), 4);
        for (int i = 3; i >= 0; --i) {
            QTest::mouseClick(previous, Qt::LeftButton);
            QCOMPARE(view->currentIndex(), i);
        }
    }

    void keysWalkAndJump_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Right") << int(Qt::Key_Right) << 1 << 2;
        QTest::newRow("Right at the end stays") << int(Qt::Key_Right) << 4 << 4;
        QTest::newRow("Left") << int(Qt::Key_Left) << 2 << 1;
        QTest::newRow("Left at the start stays") << int(Qt::Key_Left) << 0 << 0;
        QTest::newRow("Home") << int(Qt::Key_Home) << 3 << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 1 << 4;
    }
    void keysWalkAndJump() {
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        StepView view;
        const auto steps = handMadeStream();
        const StepRecord record = recordOf(steps);
        view.setSteps(&record);
        view.show();
        view.showStep(from);
        // The keys work from the panel and from its table alike.
        QTest::keyClick(view.widget(), Qt::Key(key));
        QCOMPARE(view.currentIndex(), to);
        view.showStep(from);
        QTest::keyClick(view.findChild<QTableWidget*>("stepTable"), Qt::Key(key));
        QCOMPARE(view.currentIndex(), to);
    }

    void operationsInTypographyWithWordsAsTooltips() {
        StepView view;
        const auto steps = handMadeStream();
        const StepRecord record = recordOf(steps);
        view.setSteps(&record);
        view.show();
        QCOMPARE(operationTexts(view), QStringList{QStringLiteral("исходная матрица")});
        view.next();
        QCOMPARE(operationTexts(view), (QStringList{QStringLiteral("R₂ → R₂ − 1/2·R₁"),
                                                    QStringLiteral("R₃ → R₃ − 3/2·R₁")}));
        QCOMPARE(
            operationTexts(view, true),
            (QStringList{QStringLiteral("к строке 2 прибавить строку 1, умноженную на −1/2"),
                         QStringLiteral("к строке 3 прибавить строку 1, умноженную на −3/2")}));
        view.next();
        QCOMPARE(operationTexts(view), QStringList{QStringLiteral("R₂ ↔ R₃")});
        QCOMPARE(operationTexts(view, true),
                 QStringList{QStringLiteral("поменять местами строки 2 и 3")});
        view.next();
        QCOMPARE(operationTexts(view),
                 (QStringList{QStringLiteral("R₁ → 1/2·R₁"), QStringLiteral("R₂ → −1/5·R₂")}));
        view.previous();
        QCOMPARE(operationTexts(view), QStringList{QStringLiteral("R₂ ↔ R₃")});
    }

    void marksOfPivotsChangedCellsAndPivotLines() {
        StepView view;
        const auto steps = handMadeStream();
        const StepRecord record = recordOf(steps);
        view.setSteps(&record);
        view.show();
        const int P = StepView::pivotCell, C = StepView::changedCell, R = StepView::pivotRow,
                  L = StepView::pivotColumn;
        // The matrix as entered: nothing marked.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(markAt(view, r, c), 0);
        // Forward step 1: pivot (1, 1); rows 2 and 3 changed.
        view.next();
        const int step1[3][3] = {{P | R | L, R, R}, {C | L, C, C}, {C | L, C, C}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(markAt(view, r, c), step1[r][c]);
        // The normalisation: both pivots; rows 1 and 2 changed.
        view.next();
        view.next();
        const int norm[3][3] = {
            {P | C | R | L, C | R | L, C | R}, {R | L, P | C | R | L, C | R}, {L, L, 0}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(markAt(view, r, c), norm[r][c]);
        // The pivot is painted strongest, a changed cell next, then the pivot lines.
        auto* table = view.findChild<QTableWidget*>("stepTable");
        const QColor pivot = table->item(0, 0)->background().color();
        const QColor changed = table->item(0, 2)->background().color();
        const QColor line = table->item(2, 0)->background().color();
        QVERIFY(pivot != changed && changed != line && pivot != line);
        QCOMPARE(table->item(1, 1)->background().color(), pivot);
        QCOMPARE(table->item(2, 2)->background().style(), Qt::NoBrush);
        // A changed cell says what it was, and is set apart by more than its tint.
        QCOMPARE(table->item(1, 2)->toolTip(), QStringLiteral("было: −7"));
        QCOMPARE(table->item(1, 2)->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("было: −7"));
        QVERIFY(table->item(1, 2)->font().italic());
        QVERIFY(table->item(0, 0)->font().bold() && table->item(0, 0)->font().italic());
        QVERIFY(!table->item(2, 0)->font().italic() && !table->item(2, 2)->font().italic());
        // The pivot rows and columns are marked in the headers.
        QVERIFY(table->verticalHeaderItem(0)->font().bold());
        QVERIFY(table->verticalHeaderItem(1)->font().bold());
        QVERIFY(!table->verticalHeaderItem(2)->font().bold());
        QVERIFY(table->horizontalHeaderItem(1)->font().bold());
        QVERIFY(!table->horizontalHeaderItem(2)->font().bold());
    }

    void valuesInTextbookForm() {
        StepView view;
        Step s;
        s.rows = 1;
        s.cols = 3;
        s.cells = {"-3", "1/-2", "7/3"};
        const std::vector<Step> steps{s};
        const StepRecord record = recordOf(steps);
        view.setSteps(&record);
        view.show();
        auto* table = view.findChild<QTableWidget*>("stepTable");
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("−3"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("−1/2"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("7/3"));
    }

    // A value of hundreds of digits does not make its column hundreds of digits wide: it
    // is elided, the whole of it in its tooltip; short values keep columns to contents.
    void longValuesAreElidedAndWholeInTheirTooltips() {
        StepView view;
        Step s;
        s.rows = 1;
        s.cols = 2;
        const std::string digits(600, '7');
        s.cells = {digits + "/3", "5"};
        const std::vector<Step> steps{s};
        const StepRecord record = recordOf(steps);
        view.setSteps(&record);
        view.show();
        auto* table = view.findChild<QTableWidget*>("stepTable");
        QCOMPARE(table->item(0, 0)->text(), QString::fromStdString(digits + "/3"));
        QCOMPARE(table->item(0, 0)->toolTip(), table->item(0, 0)->text());
        const int digitWidth = table->fontMetrics().horizontalAdvance(QLatin1Char('7'));
        QVERIFY2(table->columnWidth(0) < 60 * digitWidth,
                 qPrintable(QString::number(table->columnWidth(0))));
        QVERIFY(table->columnWidth(0) > 20 * digitWidth);
        QCOMPARE(table->textElideMode(), Qt::ElideMiddle);
    }

    void everyBlockOfARandomStreamReplays() {
        // Whatever the stream, each block shown is the one after, and its changed
        // marks are exactly the cells that differ from the block before.
        std::mt19937 rng(5);
        for (int i = 0; i < 30; ++i) {
            const auto steps =
                testing::referenceStream(testing::randomMatrix(rng, 1 + i % 4, 1 + i % 5));
            StepView view;
            const StepRecord record = recordOf(steps);
            view.setSteps(&record);
            view.show();
            view.first();
            for (int k = 0; k < int(steps.size()); ++k, view.next()) {
                QCOMPARE(view.currentIndex(), k);
                for (int r = 0; r < steps[k].rows; ++r)
                    for (int c = 0; c < steps[k].cols; ++c) {
                        const bool changed =
                            k > 0 && steps[k].cell(r, c) != steps[k - 1].cell(r, c);
                        QCOMPARE(bool(markAt(view, r, c) & StepView::changedCell), changed);
                    }
                for (const Pivot& p : steps[k].pivots)
                    QVERIFY(markAt(view, p.row, p.col) & StepView::pivotCell);
            }
        }
    }

    void aHiddenPanelFillsItsTableWhenShown() {
        // A reduction must cost the hidden panel nothing: its table waits.
        StepView view;
        const auto steps = handMadeStream();
        const StepRecord record = recordOf(steps);
        view.setSteps(&record);
        view.next();
        auto* table = view.findChild<QTableWidget*>("stepTable");
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(view.findChild<QLabel*>("position")->text(), QStringLiteral("шаг 2 из 5"));
        QCOMPARE(operationTexts(view).size(), 2);
        view.show();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("0"));
        QCOMPARE(table->item(2, 1)->text(), QStringLiteral("−5"));
        QCOMPARE(markAt(view, 0, 0),
                 int(StepView::pivotCell | StepView::pivotRow | StepView::pivotColumn));
        // Blocks taken away: nothing to show, nothing read.
        view.setSteps(nullptr);
        QCOMPARE(view.count(), 0);
        QCOMPARE(table->rowCount(), 0);
        view.next();
    }

    void solutionUnderTheTable() {
        StepView view;
        auto* solution = view.findChild<QLabel*>("solution");
        QVERIFY(solution->isHidden());
        view.setSolution({QStringLiteral("ранг 1; базисные столбцы 1"), QStringLiteral("x₁ = 2")});
        QVERIFY(!solution->isHidden());
        QCOMPARE(solution->text(), QStringLiteral("ранг 1; базисные столбцы 1\nx₁ = 2"));
        view.setSolution({});
        QVERIFY(solution->isHidden());
    }

    void aBlockFarFromItsCheckpointIsRebuiltOnAWorker() {
        // Numbers of 20,000 digits that the eliminations subtract away, so that the run
        // is quick, while replaying a few blocks is more than is done at once.
        initConstants();
        const std::string x(20000, '7'), x1 = std::string(19999, '7') + "8";
        GridTexts grid(rasm{4, 4});
        grid.texts = {"1", x, x, x, "1", x1, x, x, "1", x, x1, x, "1", x, x, x1};
        struct Kept : StepSink {
            std::vector<Step> steps;
            void step(const Step& s) override { steps.push_back(s); }
        } kept;
        ReduceOptions options;
        options.numberBound = NumberBound::unbounded;
        reduce(grid, options, kept);
        QVERIFY(kept.steps.size() > 3);
        const StepRecord record = recordOf(kept.steps);
        StepView view;
        view.setSteps(&record);
        view.show();
        auto* table = view.findChild<QTableWidget*>("stepTable");
        int offThread = 0;
        const int last = int(kept.steps.size()) - 1;
        for (int k : {last - 1, 1, last - 1, last}) {
            const bool far = record.replayWork(std::size_t(k)) > StepView::rebuildHereBytes;
            offThread += far;
            view.showStep(k);
            QCOMPARE(view.rebuilding(), far);
            QTRY_VERIFY_WITH_TIMEOUT(!view.rebuilding(), waitMs);
            const Step& expected = kept.steps[std::size_t(k)];
            const Step& before = kept.steps[std::size_t(k - 1)];
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    QCOMPARE(table->item(r, c)->text().remove(QChar(0x2212)),
                             QString::fromStdString(expected.cell(r, c)).remove('-'));
                    // Marked against the block before, rebuilt with it.
                    QCOMPARE(bool(markAt(view, r, c) & StepView::changedCell),
                             before.cell(r, c) != expected.cell(r, c));
                }
        }
        QVERIFY(offThread > 0);
        // Going elsewhere while a block is rebuilt: the one asked for last is shown.
        view.showStep(1);
        view.showStep(last - 1);
        view.showStep(2);
        QTRY_VERIFY_WITH_TIMEOUT(!view.rebuilding(), waitMs);
        QCOMPARE(view.currentIndex(), 2);
        QCOMPARE(table->item(0, 1)->text().remove(QChar(0x2212)),
                 QString::fromStdString(kept.steps[2].cell(0, 1)).remove('-'));
    }

private:
    static mpq_class exactValueOfCell(QTableWidget* table, int r, int c) {
        // The table writes a true minus; read it back as a display text.
        QString text = table->item(r, c)->text();
        text.replace(QChar(0x2212), QLatin1Char('-'));
        return korvalen::testing::displayValue(text.toStdString());
    }
};

QTEST_MAIN(TestStepView)
#include "tst_stepview.moc"
