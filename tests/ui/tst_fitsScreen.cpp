// The window on a small screen (1024 x 768): nothing a result shows makes it ask for more
// than the screen: the step view's texts wrap, long values are elided with the whole
// value a hover or a copy away, a kept dock width comes back narrowed, and the status
// bar's messages stay visible beside a determinant of hundreds of digits.
#include "tests/ui/support.h"

#include "ui/files/WindowMemory.h"
#include "ui/program/FittedLabel.h"
#include "ui/steps/StepView.h"

#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStatusBar>
#include <cstdint>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// n x n integers -9..9 from a fixed seed: as a system A|b its solution has values of
// dozens of digits, and its pivot columns are nearly all of them.
void fillIntegers(TForm2& form, int n) {
    std::uint32_t state = 20261225;
    GridHistory& history = form.gridHistory();
    history.record(QString::fromUtf8(texts::didPaste), [&] {
        form.setGridRowCount(n);
        form.setGridColCount(n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                state = state * 1664525u + 1013904223u;
                history.setText(r, c, QString::number(int(state >> 16) % 19 - 9));
            }
    });
}

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestFitsScreen : public WindowSuite {
    Q_OBJECT

    StepView* stepView() { return part<StepView>(window->form2, "StepView"); }
    FittedLabel* resultField() { return part<FittedLabel>(window->form2, "resultField"); }

    void reduce() {
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(waitForReduction(window->form2));
        QVERIFY(window->prompts.boxes.empty());
    }

private slots:
    void theScreenIsSmall() { QCOMPARE(available().size(), QSize(1024, 768)); }

    void aLargeResultAsksForNoMoreThanTheScreen() {
        part<QAction>(window->form2, "rightSide")->setChecked(true);
        part<QAction>(window->form2, "showOperations")->setChecked(true);
        part<QAction>(window->form2, "stepwise")->trigger();
        fillIntegers(window->form2, 90);
        reduce();
        stepView()->last();
        QApplication::processEvents();
        // The answer's lines are long: base columns 1 … 89, values of many digits.
        auto* solution = part<FittedLabel>(*stepView(), "solution");
        QVERIFY(solution->isVisible());
        QVERIFY(solution->fontMetrics().horizontalAdvance(solution->text()) > available().width());
        window->form2.layout()->activate();
        const QSize least = window->form2.minimumSizeHint().expandedTo(window->form2.minimumSize());
        QVERIFY2(least.width() <= available().width(), qPrintable(QString::number(least.width())));
        QVERIFY2(least.height() <= available().height(),
                 qPrintable(QString::number(least.height())));
        QVERIFY(stepView()->minimumSizeHint().width() < available().width() / 2);
        // The window itself kept its size; the dock and its close box are inside it.
        QVERIFY(window->form2.width() <= available().width());
        QVERIFY(window->form2.rect().contains(stepView()->geometry()));
        stepView()->first();
        QApplication::processEvents();
        QVERIFY(window->form2.minimumSizeHint().width() <= available().width());
    }

    void aLongDeterminantLeavesTheMessagesVisible() {
        fillHardGrid(window->form2);
        window->form2.setGridRowCount(8);
        window->form2.setGridColCount(8);
        reduce();
        const QString whole = resultField()->text();
        QVERIFY2(whole.size() > 200, qPrintable(whole));
        QVERIFY(whole.startsWith(QStringLiteral("ранг 8; det = ")));
        QStatusBar* bar = window->form2.statusBar();
        const QString message = bar->currentMessage();
        QVERIFY(message.startsWith(QStringLiteral("Готово: ")));
        QApplication::processEvents();
        // Elided, no wider than its bound; the message has the room left of the fields.
        QVERIFY(resultField()->width() <= resultField()->maximumWidth());
        QVERIFY(!resultField()->showsAll());
        int fields = 0;
        for (QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->x() > 0 && w != bar)
                fields = std::max(fields, bar->width() - w->x());
        QVERIFY(bar->width() - fields >= bar->fontMetrics().horizontalAdvance(message));
        // The whole value a hover away, and copied whole.
        QVERIFY(resultField()->shownToolTip().startsWith(whole));
        resultField()->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), whole);
    }

    // A dock width kept from a wide layout comes back at most about 40 % of the window.
    void aKeptDockWidthComesBackNarrowed() {
        part<QAction>(window->form2, "stepwise")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(stepView()->width() > 0, waitLimitMs);
        window->form2.resizeDocks({stepView()}, {window->form2.width() * 4 / 5}, Qt::Horizontal);
        QTRY_VERIFY_WITH_TIMEOUT(stepView()->width() > window->form2.width() / 2, waitLimitMs);
        part<WindowMemory>(window->form2, "windowMemory")->save();
        window.reset();

        window = std::make_unique<Window>();
        QVERIFY(window->active());
        part<QAction>(window->form2, "stepwise")->trigger();
        QVERIFY(stepView()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(stepView()->width() <= window->form2.width() * 0.42, waitLimitMs);
        QVERIFY(stepView()->width() > 0);
    }
};

int main(int argc, char** argv) {
    // Before the application exists: the small screen of this test.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVALEN_TEST_DATA "/screen-1024x768.json");
    QApplication app(argc, argv);
    TestFitsScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fitsScreen.moc"
