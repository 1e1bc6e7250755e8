// The step view's tints against a light and a dark palette: each stands out from an
// unmarked cell by a contrast ratio of at least 3, and the three differ; the step view's
// "?" is their key.
#include "tests/ui/support.h"

#include "ui/steps/StepTints.h"
#include "ui/steps/StepView.h"

#include <QLabel>
#include <QTableWidget>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

class TestStepTints : public QObject {
    Q_OBJECT

private slots:
    void theRatioIsWcags() {
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(contrastRatio(Qt::white, Qt::white), 1.0);
        QVERIFY(qAbs(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) - 4.54) < 0.01);
    }

    void tintsStandOutFromTheBase_data() {
        QTest::addColumn<QColor>("base");
        QTest::newRow("white") << QColor(Qt::white);
        QTest::newRow("light grey") << QColor(0xef, 0xef, 0xef);
        QTest::newRow("dark grey") << QColor(0x2d, 0x2d, 0x2d);
        QTest::newRow("black") << QColor(Qt::black);
        QTest::newRow("Fusion's light base")
            << QPalette(QColor(0xef, 0xef, 0xef)).color(QPalette::Base);
        QTest::newRow("Fusion's dark base")
            << QPalette(QColor(0x35, 0x35, 0x35)).color(QPalette::Base);
    }
    void tintsStandOutFromTheBase() {
        QFETCH(QColor, base);
        const StepTints tints = stepTints(base);
        for (const QColor& tint : {tints.pivot, tints.changed, tints.pivotLine})
            QVERIFY2(contrastRatio(tint, base) >= leastTintContrast,
                     qPrintable(tint.name() + " on " + base.name()));
        QVERIFY(tints.pivot != tints.changed);
        QVERIFY(tints.changed != tints.pivotLine);
        QVERIFY(tints.pivot != tints.pivotLine);
    }

    // Each tint's swatch beside its meaning, in the colours the table uses.
    void theKeyNamesEachTint() {
        StepView view;
        const QString key = part<QLabel>(view, "tintLegend")->toolTip();
        const StepTints tints =
            stepTints(part<QTableWidget>(view, "stepTable")->palette().color(QPalette::Base));
        const std::pair<QColor, const char*> rows[] = {
            {tints.pivot, "ведущий элемент"},
            {tints.changed, "изменённые ячейки"},
            {tints.pivotLine, "ведущие строка и столбец"}};
        for (const auto& [colour, meaning] : rows) {
            const qsizetype swatch = key.indexOf(colour.name());
            QVERIFY2(swatch >= 0, qPrintable(colour.name()));
            QVERIFY2(key.indexOf(QString::fromUtf8(meaning)) > swatch, meaning);
        }
    }
};

QTEST_MAIN(TestStepTints)
#include "tst_stepTints.moc"
