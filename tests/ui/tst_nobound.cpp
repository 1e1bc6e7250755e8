// Numbers beyond the old bound: "Вид → Без ограничения величины чисел" off by default
// and remembered; off, 46341 is refused as the system always refused it and the status
// bar says what the bound is; on, it is reduced exactly.
#include "tests/ui/support.h"

#include "command/report.h"
#include "ui/Form.h"

#include <QMenu>
#include <QStatusBar>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Drives the main window's checkable action that lifts the bound, typing cells, running reductions
// and reading back the prompts, the report lines and the status bar. The action's state outlives
// the window it was set in, so each test that switches it on switches it off again before it ends.
// Within a test the order matters too: the state has to be set before the run or the new window
// that is meant to see it.
class TestNoBound : public WindowSuite {
    Q_OBJECT

private:
    QAction* noBound() const { return window->form2.findChild<QAction*>("noBound"); }
    // Returns void because QVERIFY expands to a bare return, which leaves this helper and not the
    // test that called it.
    void reduce() {
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
    }

private slots:
    void offByDefaultInTheViewMenu() {
        QVERIFY(noBound());
        QVERIFY(noBound()->isCheckable());
        QVERIFY(!noBound()->isChecked());
        auto* view = window->form2.findChild<QMenu*>("viewMenu");
        QVERIFY(view && view->actions().contains(noBound()));
        // The text may carry an '&' that marks the keyboard mnemonic, so it is dropped before the
        // visible words are compared.
        QCOMPARE(QString(noBound()->text()).remove('&'),
                 QString::fromUtf8("Без ограничения величины чисел"));
    }

    void boundRefusesThenLiftedReducesExactly() {
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "46341"));
        reduce();
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Слишком большое/маленькое число в матрице"));
        // One empty line and nothing after it: the refused run put no block into the pane.
        QCOMPARE(window->form2.resultLines(), QStringList{QString()});
        const QString said = window->form2.statusBar()->currentMessage();
        QVERIFY2(said.contains(QStringLiteral("46340")), qPrintable(said));
        QVERIFY2(said.contains(QString::fromUtf8("Без ограничения величины чисел")),
                 qPrintable(said));
        // The cell shows it was refused by the bound.
        QVERIFY(window->grid()->item(0, 0)->data(Qt::BackgroundRole).isValid());

        noBound()->trigger();
        QVERIFY(noBound()->isChecked());
        // Switching the action must clear the mark by itself, before any cell is edited or a new
        // run started.
        QVERIFY(!window->grid()->item(0, 0)->data(Qt::BackgroundRole).isValid());
        QVERIFY(typeIntoCell(window->grid(), 0, 1, "50000"));
        QVERIFY(typeIntoCell(window->grid(), 1, 0, "1"));
        QVERIFY(typeIntoCell(window->grid(), 1, 1, "-1/3"));
        reduce();
        // Still the one box of the refused run, so the second run raised none.
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        const QStringList report = window->form2.resultLines();
        // Index 0 is the pane's first empty line. value() gives an empty string past the end, so a
        // report that is too short fails the comparison instead of reading out of range.
        QCOMPARE(report.value(1), QString(66, QLatin1Char('*')));
        QCOMPARE(report.value(2), QStringLiteral("46341 ,  50000 "));
        QCOMPARE(report.value(3), QStringLiteral("1 ,       -1/3 "));
        // Of full rank: the last block is the identity.
        QCOMPARE(report.mid(report.size() - 5), lines({"1 ,       0      ", "0 ,       1      ", "",
                                                       korvalen::blockSeparator.data(), ""}));
        noBound()->setChecked(false); // as the next test expects to find it
    }

    void rememberedForTheNextWindow() {
        noBound()->setChecked(true);
        RecordingPrompts prompts;
        TForm2 next(prompts, QStringLiteral(","));
        QVERIFY(next.findChild<QAction*>("noBound")->isChecked());
        // Switching off has to be remembered as well: third is built after this line and must
        // start unchecked, while next was built with the action on.
        noBound()->setChecked(false);
        TForm2 third(prompts, QStringLiteral(","));
        QVERIFY(!third.findChild<QAction*>("noBound")->isChecked());
    }

    void liftedStillRefusesTenPlaces() {
        noBound()->setChecked(true);
        // The 1 stands in the tenth decimal place. The action lifts the bound on magnitude only,
        // so this cell is refused with the same text as too large a number.
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "0,0000000001"));
        reduce();
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Слишком большое/маленькое число в матрице"));
        noBound()->setChecked(false);
    }
};

QTEST_MAIN(TestNoBound)
#include "tst_nobound.moc"
