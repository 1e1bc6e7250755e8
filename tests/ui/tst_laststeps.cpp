// The window keeps the steps of its last reduction that was not refused, and the grid
// they were made from, for the views that read them.
#include "tests/ui/support.h"

#include "command/report_writer.h"

#include <QTest>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Runs the reduction on a real window and reads back lastSteps() and lastGrid() before a run,
// after a good run and after a refused one. init() gives each test a new window and recording
// prompts, so the first test sees a window that has never reduced anything.
class TestLastSteps : public QObject {
    Q_OBJECT

private:
    // Declared before the form, which is built on it, so that it is also destroyed after it;
    // cleanup() keeps the same order.
    std::unique_ptr<RecordingPrompts> prompts;
    std::unique_ptr<TForm2> form2;

    QTableWidget* grid() const { return form2->findChild<QTableWidget*>("s"); }

private slots:
    void init() {
        prompts = std::make_unique<RecordingPrompts>();
        form2 = std::make_unique<TForm2>(*prompts, QStringLiteral(","));
        form2->show();
        form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form2.get(), waitLimitMs));
    }
    void cleanup() {
        form2.reset();
        prompts.reset();
    }

    void emptyBeforeTheFirstRun() {
        QVERIFY(form2->lastSteps().empty());
        QVERIFY(form2->lastGrid().texts.empty());
    }

    void stepsOfTheLastRunAndItsGrid() {
        QVERIFY(typeIntoCell(grid(), 0, 0, "1"));
        QVERIFY(typeIntoCell(grid(), 0, 1, "2"));
        QVERIFY(typeIntoCell(grid(), 1, 0, "3"));
        QVERIFY(typeIntoCell(grid(), 1, 1, "4"));
        part<QAction>(*form2, "GSV")->trigger();
        QVERIFY(waitForReduction(*form2));
        QCOMPARE(form2->lastSteps().size(), std::size_t(4));
        // Only the filled 2 x 2 corner is reduced, read row by row here, though the grid kept is
        // the whole 10 x 10.
        QCOMPARE(form2->lastSteps().back().cells, (std::vector<std::string>{"1", "0", "0", "1"}));
        QCOMPARE(form2->lastGrid().size, (korvalen::rasm{10, 10}));
        QCOMPARE(form2->lastGrid().text(1, 0), std::string("3"));
        // The pane holds the report the steps make.
        QStringList expected{QString()};
        for (const std::string& l : korvalen::reportLines(form2->lastGrid()))
            expected << QString::fromStdString(l);
        QCOMPARE(form2->resultLines(), expected);

        // A refused run keeps them.
        QVERIFY(typeIntoCell(grid(), 2, 2, "x"));
        part<QAction>(*form2, "GSV")->trigger();
        QVERIFY(waitForReduction(*form2));
        QCOMPARE(prompts->boxes.size(), std::size_t(1));
        QCOMPARE(form2->lastSteps().size(), std::size_t(4));
        // Empty, not "x": the kept grid is still the one of the first run.
        QCOMPARE(form2->lastGrid().text(2, 2), std::string());
    }
};

QTEST_MAIN(TestLastSteps)
#include "tst_laststeps.moc"
