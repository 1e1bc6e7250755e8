// The status bar's words when a reduction has ended.
#include "ui/steps/DoneMessage.h"

#include <QTest>

using namespace korvalen::ui;

// Each check is a data table with a slot that runs once per row. One pair holds the word form for
// a count on its own, the other the whole sentence built from a count and a time in milliseconds.
// No window or reduction is involved.
class TestRunSummary : public QObject {
    Q_OBJECT

private slots:
    void plural_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("word");
        const QString one = QString::fromUtf8("шаг"), few = QString::fromUtf8("шага"),
                      many = QString::fromUtf8("шагов");
        for (qint64 n : {1, 21, 41, 101, 1001})
            QTest::addRow("%lld", static_cast<long long>(n)) << n << one;
        for (qint64 n : {2, 3, 4, 22, 34, 102})
            QTest::addRow("%lld", static_cast<long long>(n)) << n << few;
        // The last two digits come before the last one: 111, 112 and 211 end in 1 or 2 but belong
        // here, because 11 to 14 take this form.
        for (qint64 n : {0, 5, 9, 10, 11, 12, 13, 14, 15, 19, 20, 25, 100, 111, 112, 114, 211})
            QTest::addRow("%lld", static_cast<long long>(n)) << n << many;
    }
    void plural() {
        QFETCH(qint64, n);
        QFETCH(QString, word);
        QCOMPARE(stepsWord(n), word);
    }

    void message_data() {
        QTest::addColumn<qint64>("blocks");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("the usual")
            << qint64(41) << qint64(380) << QString::fromUtf8("Готово: 41 шаг, 0,38 с");
        // 1235 ms is 123.5 hundredths; the tie goes up to 124, where cutting would give 1,23.
        QTest::newRow("few, rounded up")
            << qint64(3) << qint64(1235) << QString::fromUtf8("Готово: 3 шага, 1,24 с");
        QTest::newRow("many, rounded down")
            << qint64(12) << qint64(2004) << QString::fromUtf8("Готово: 12 шагов, 2,00 с");
        QTest::newRow("instant") << qint64(1) << qint64(0)
                                 << QString::fromUtf8("Готово: 1 шаг, 0,00 с");
        // 61050 ms is 61 s and 5 hundredths; unpadded it would read 61,5.
        QTest::newRow("a leading zero in the hundredths")
            << qint64(5) << qint64(61050) << QString::fromUtf8("Готово: 5 шагов, 61,05 с");
    }
    void message() {
        QFETCH(qint64, blocks);
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(doneMessage(blocks, ms), text);
    }
};

QTEST_MAIN(TestRunSummary)
#include "tst_runSummary.moc"
