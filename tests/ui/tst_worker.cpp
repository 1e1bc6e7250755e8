// The reduction worker on its own, with jobs that play the reduction's part: a run
// that goes on until it is stopped is mid-run for as long as the test needs.
#include "ui/ReductionWorker.h"

#include "arith/failures.h"
#include "tests/ui/support.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>

using namespace korvalen;
using namespace korvalen::ui;
using namespace korvalen::ui::testing;

Q_DECLARE_METATYPE(korvalen::ui::ReductionOutcome)

namespace {

using End = ReductionOutcome::End;

// Counts its steps until it is told to stop, as the passes do between row operations.
ReductionJob untilStopped(std::shared_ptr<std::atomic<bool>> onWorker = nullptr) {
    return [onWorker](RunControl& control) {
        if (onWorker)
            *onWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
        control.total = 1000;
        while (!control.stop) {
            if (control.done < 999)
                ++control.done;
            QThread::msleep(1);
        }
        ReductionOutcome outcome;
        outcome.end = End::cancelled;
        return outcome;
    };
}

ReductionJob finishing(QStringList lines) {
    return [lines](RunControl&) {
        ReductionOutcome outcome;
        outcome.lines = lines;
        return outcome;
    };
}

} // namespace

class TestWorker : public QObject {
    Q_OBJECT

private:
    // The outcome of the one run started: waits for `ended`.
    static bool waitEnded(QSignalSpy& spy) { return spy.count() > 0 || spy.wait(waitLimitMs); }
    static ReductionOutcome outcomeOf(QSignalSpy& spy) {
        return spy.value(0).value(0).value<ReductionOutcome>();
    }

private slots:
    void initTestCase() { qRegisterMetaType<ReductionOutcome>(); }

    void finishedRunHandsOverItsOutcome() {
        ReductionWorker worker;
        QSignalSpy ended(&worker, &ReductionWorker::ended);
        worker.start(finishing({"*", "1 ", ""}));
        QVERIFY(worker.running());
        QVERIFY(waitEnded(ended));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!worker.running());
        const ReductionOutcome outcome = outcomeOf(ended);
        QCOMPARE(outcome.end, End::finished);
        QCOMPARE(outcome.lines, QStringList({"*", "1 ", ""}));
        QVERIFY(outcome.elapsedMs >= 0);
    }

    void runsOffTheCallersThread() {
        ReductionWorker worker;
        QSignalSpy ended(&worker, &ReductionWorker::ended);
        auto onWorker = std::make_shared<std::atomic<bool>>(false);
        worker.start(untilStopped(onWorker));
        QTRY_VERIFY_WITH_TIMEOUT(worker.done() > 0, waitLimitMs);
        worker.cancel();
        QVERIFY(waitEnded(ended));
        QVERIFY(*onWorker);
    }

    void progressMovesAndCancelEndsTheRun() {
        ReductionWorker worker;
        QSignalSpy ended(&worker, &ReductionWorker::ended);
        QSignalSpy progressed(&worker, &ReductionWorker::progressed);
        worker.start(untilStopped());
        QTRY_VERIFY_WITH_TIMEOUT(!progressed.isEmpty() && progressed.last().at(0).toLongLong() > 0,
                                 waitLimitMs);
        QCOMPARE(progressed.last().at(1).toLongLong(), qint64(1000));
        QVERIFY(worker.running());
        QCOMPARE(ended.count(), 0);
        worker.cancel();
        QVERIFY(waitEnded(ended));
        QCOMPARE(outcomeOf(ended).end, End::cancelled);
        QVERIFY(outcomeOf(ended).lines.isEmpty());
        QVERIFY(!worker.running());
    }

    void cancelledRunThatFinishedAnywayShowsNothing() {
        ReductionWorker worker;
        QSignalSpy ended(&worker, &ReductionWorker::ended);
        auto release = std::make_shared<std::atomic<bool>>(false);
        // Ignores the stop flag and finishes with a report once released.
        worker.start([release](RunControl&) {
            while (!*release)
                QThread::msleep(1);
            ReductionOutcome outcome;
            outcome.lines = QStringList{"*"};
            return outcome;
        });
        worker.cancel();
        *release = true;
        QVERIFY(waitEnded(ended));
        QCOMPARE(outcomeOf(ended).end, End::cancelled);
        QVERIFY(outcomeOf(ended).lines.isEmpty());
    }

    void failuresBecomeOutcomes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no memory") << 0 << int(End::outOfMemory) << "";
        QTest::newRow("the program's failure") << 1 << int(End::failed) << "broken";
        QTest::newRow("a standard exception") << 2 << int(End::failed) << "out of range";
        QTest::newRow("anything else") << 3 << int(End::failed) << "unknown failure";
    }
    void failuresBecomeOutcomes() {
        QFETCH(int, kind);
        QFETCH(int, end);
        QFETCH(QString, failure);
        ReductionWorker worker;
        QSignalSpy ended(&worker, &ReductionWorker::ended);
        worker.start([kind](RunControl&) -> ReductionOutcome {
            switch (kind) {
            case 0:
                throw std::bad_alloc();
            case 1:
                throw Exception("broken");
            case 2:
                throw std::out_of_range("out of range");
            default:
                throw 42;
            }
        });
        QVERIFY(waitEnded(ended));
        QCOMPARE(int(outcomeOf(ended).end), end);
        QCOMPARE(QString::fromStdString(outcomeOf(ended).failure), failure);
        QVERIFY(!worker.running());
    }

    void aSecondStartWhileRunningIsIgnored() {
        ReductionWorker worker;
        QSignalSpy ended(&worker, &ReductionWorker::ended);
        worker.start(untilStopped());
        worker.start(finishing({"second"}));
        QTRY_VERIFY_WITH_TIMEOUT(worker.done() > 0, waitLimitMs);
        worker.cancel();
        QVERIFY(waitEnded(ended));
        QCOMPARE(outcomeOf(ended).end, End::cancelled);
        // Only the first run ended; the worker takes the next one.
        QTest::qWait(50);
        QCOMPARE(ended.count(), 1);
        worker.start(finishing({"third"}));
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, waitLimitMs);
        QCOMPARE(ended.value(1).value(0).value<ReductionOutcome>().lines, QStringList{"third"});
    }

    void destroyedMidRunStopsTheRunAndSaysNothing() {
        bool endedSeen = false;
        auto onWorker = std::make_shared<std::atomic<bool>>(false);
        {
            ReductionWorker worker;
            QObject::connect(&worker, &ReductionWorker::ended, [&] { endedSeen = true; });
            worker.start(untilStopped(onWorker));
            QTRY_VERIFY_WITH_TIMEOUT(worker.done() > 0, waitLimitMs);
        } // returns only once the job has seen the stop flag
        QCoreApplication::processEvents();
        QVERIFY(!endedSeen);
        QVERIFY(*onWorker);
    }
};

QTEST_MAIN(TestWorker)
#include "tst_worker.moc"
