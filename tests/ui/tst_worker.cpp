// The reduction worker on its own, with jobs that play the reduction's part: a run
// that goes on until it is stopped is mid-run for as long as the test needs.
#include "ui/steps/ReductionWorker.h"

#include "arith/exceptions.h"
#include "tests/ui/support.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

using namespace korvalen;
using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

using End = ReductionOutcome::End;

// Counts its steps until it is told to stop, as the passes do between row operations.
ReductionJob untilStopped(std::shared_ptr<std::atomic<bool>> onWorker = nullptr) {
    // The flag is shared by value with the job, so it stays alive for as long as either the test
    // or the job holds it.
    return [onWorker](RunControl& control, ReductionOutcome& outcome) {
        // The tests run on the application's own thread, so a different current thread shows that
        // the job was moved off it.
        if (onWorker)
            *onWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
        control.total = 1000;
        while (!control.stop) {
            // Progress stops at 999 of 1000, so it never looks complete while the run is still
            // going on.
            if (control.done < 999)
                ++control.done;
            QThread::msleep(1);
        }
        // This job reports its own cancellation, unlike the one below that ignores the stop flag.
        outcome.end = End::cancelled;
    };
}

// A job that ends by itself as soon as it has written its lines. It leaves the end of the outcome
// as the worker handed it in.
ReductionJob finishing(QStringList lines) {
    return [lines](RunControl&, ReductionOutcome& outcome) { outcome.lines = lines; };
}

// Takes every outcome as the worker hands it over.
class Outcomes {
public:
    // Takes the outcome inside the signal handler, which refers to both objects, so the worker has
    // to be declared before this collector.
    explicit Outcomes(ReductionWorker& worker) {
        QObject::connect(&worker, &ReductionWorker::ended,
                         [this, &worker] { all.push_back(worker.takeOutcome()); });
    }
    // Runs the event loop while it waits, so that signals from the other thread can arrive. It
    // returns at once when an outcome is already there, so it cannot be used to wait for a second
    // one.
    bool wait() {
        return QTest::qWaitFor([this] { return !all.empty(); }, waitLimitMs);
    }
    const ReductionOutcome& first() const { return all.front(); }
    // All outcomes are kept, not just the last, so that a test can count how many runs ended.
    std::vector<ReductionOutcome> all;
};

} // namespace

// Each test makes its own worker, so no run carries over into the next test. Jobs that would go on
// forever are ended by cancel() or by destroying the worker.
class TestWorker : public QObject {
    Q_OBJECT

private slots:
    void finishedRunHandsOverItsOutcome() {
        ReductionWorker worker;
        Outcomes ended(worker);
        worker.start(finishing({"*", "1 ", ""}));
        // Must hold even for a job that is over at once: the worker counts as running until its
        // end is delivered, not until the job returns.
        QVERIFY(worker.running());
        QVERIFY(ended.wait());
        QCOMPARE(ended.all.size(), size_t(1));
        QVERIFY(!worker.running());
        const ReductionOutcome outcome = ended.first();
        QCOMPARE(outcome.end, End::finished);
        QCOMPARE(outcome.lines, QStringList({"*", "1 ", ""}));
    }

    void runsOffTheCallersThread() {
        ReductionWorker worker;
        Outcomes ended(worker);
        auto onWorker = std::make_shared<std::atomic<bool>>(false);
        worker.start(untilStopped(onWorker));
        // Progress above 0 proves that the job has entered its loop and has therefore set the flag
        // already.
        QTRY_VERIFY_WITH_TIMEOUT(worker.done() > 0, waitLimitMs);
        worker.cancel();
        QVERIFY(ended.wait());
        QVERIFY(*onWorker);
    }

    void progressMovesAndCancelEndsTheRun() {
        ReductionWorker worker;
        Outcomes ended(worker);
        QSignalSpy progressed(&worker, &ReductionWorker::progressed);
        worker.start(untilStopped());
        // The signal carries the steps done first and the total second. Waiting for a value above
        // 0 skips any report sent before the job's first step.
        QTRY_VERIFY_WITH_TIMEOUT(!progressed.isEmpty() && progressed.last().at(0).toLongLong() > 0,
                                 waitLimitMs);
        QCOMPARE(progressed.last().at(1).toLongLong(), qint64(1000));
        QVERIFY(worker.running());
        // Nothing may end before the cancel below, otherwise the cancelled outcome would not be
        // its effect.
        QVERIFY(ended.all.empty());
        worker.cancel();
        QVERIFY(ended.wait());
        QCOMPARE(ended.first().end, End::cancelled);
        QVERIFY(ended.first().lines.isEmpty());
        QVERIFY(!worker.running());
    }

    // A cancel can come too late for the job to notice. The worker must then still report a
    // cancelled end and drop the lines, although the job returned normally with a report.
    void cancelledRunThatFinishedAnywayShowsNothing() {
        ReductionWorker worker;
        Outcomes ended(worker);
        auto release = std::make_shared<std::atomic<bool>>(false);
        // Ignores the stop flag and finishes with a report once released.
        worker.start([release](RunControl&, ReductionOutcome& outcome) {
            while (!*release)
                QThread::msleep(1);
            outcome.lines = QStringList{"*"};
        });
        // Cancelled before the release: the other way round the job could finish first, and its
        // report would rightly count.
        worker.cancel();
        *release = true;
        QVERIFY(ended.wait());
        QCOMPARE(ended.first().end, End::cancelled);
        QVERIFY(ended.first().lines.isEmpty());
    }

    // Each kind selects one throw in the job below. The end travels through the table as an int
    // and is compared as one.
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
        Outcomes ended(worker);
        // An exception that left the worker's thread would end the whole program, so each kind has
        // to be caught there and turned into an outcome.
        worker.start([kind](RunControl&, ReductionOutcome& outcome) {
            // Written before the failure: kept, except when memory ran out.
            outcome.lines = QStringList{"*"};
            switch (kind) {
            case 0:
                throw std::bad_alloc();
            case 1:
                throw Exception("broken");
            case 2:
                throw std::out_of_range("out of range");
            default:
                // Not derived from std::exception, so there is no text to read and the fixed one
                // stands in for it.
                throw 42;
            }
        });
        QVERIFY(ended.wait());
        QCOMPARE(int(ended.first().end), end);
        QCOMPARE(QString::fromStdString(ended.first().failure), failure);
        // Running out of memory gives up the lines as well; the other failures keep what was
        // written before them.
        QCOMPARE(ended.first().lines,
                 end == int(End::outOfMemory) ? QStringList() : QStringList{"*"});
        QVERIFY(!worker.running());
    }

    void aSecondStartWhileRunningIsIgnored() {
        ReductionWorker worker;
        Outcomes ended(worker);
        worker.start(untilStopped());
        worker.start(finishing({"second"}));
        // Makes sure that the first job is the one at work before it is cancelled; the finishing
        // job takes no steps.
        QTRY_VERIFY_WITH_TIMEOUT(worker.done() > 0, waitLimitMs);
        worker.cancel();
        QVERIFY(ended.wait());
        QCOMPARE(ended.first().end, End::cancelled);
        // Only the first run ended: had the ignored "second" run too, the next outcome
        // would be its lines, not the third run's.
        worker.start(finishing({"third"}));
        // Waits for the count of 2, because wait() would be satisfied by the first outcome.
        QTRY_COMPARE_WITH_TIMEOUT(ended.all.size(), size_t(2), waitLimitMs);
        QCOMPARE(ended.all[1].lines, QStringList{"third"});
    }

    // Leaving the inner block destroys the worker while its job is looping. The destructor has to
    // stop the job and wait for it, and must not announce an end.
    void destroyedMidRunStopsTheRunAndSaysNothing() {
        bool endedSeen = false;
        auto onWorker = std::make_shared<std::atomic<bool>>(false);
        {
            ReductionWorker worker;
            QObject::connect(&worker, &ReductionWorker::ended, [&] { endedSeen = true; });
            worker.start(untilStopped(onWorker));
            QTRY_VERIFY_WITH_TIMEOUT(worker.done() > 0, waitLimitMs);
        } // returns only once the job has seen the stop flag
        // Gives a signal that might still be queued the chance to arrive, so that its absence
        // means something.
        QCoreApplication::processEvents();
        QVERIFY(!endedSeen);
        QVERIFY(*onWorker);
    }
};

QTEST_MAIN(TestWorker)
#include "tst_worker.moc"
