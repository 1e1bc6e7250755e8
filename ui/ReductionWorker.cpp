#include "ui/ReductionWorker.h"

#include "arith/failures.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <new>
#include <utility>

namespace korvalen::ui {

namespace {

// How often the window looks at the progress: often enough to move smoothly, rarely
// enough to cost nothing.
constexpr int pollMs = 50;

// Runs the job and turns every way out of it into an outcome: nothing thrown on the
// worker thread ever reaches Qt's frames or another thread.
ReductionOutcome runGuarded(const ReductionJob& job, RunControl& control) {
    QElapsedTimer timer;
    timer.start();
    ReductionOutcome outcome;
    try {
        outcome = job(control);
    } catch (const std::bad_alloc&) {
        outcome = ReductionOutcome{};
        outcome.end = ReductionOutcome::End::outOfMemory;
    } catch (const Exception& e) {
        outcome.end = ReductionOutcome::End::failed;
        outcome.failure = e.message();
    } catch (const std::exception& e) {
        outcome.end = ReductionOutcome::End::failed;
        outcome.failure = e.what();
    } catch (...) {
        outcome.end = ReductionOutcome::End::failed;
        outcome.failure = "unknown failure";
    }
    outcome.elapsedMs = timer.elapsed();
    return outcome;
}

} // namespace

ReductionWorker::ReductionWorker(QObject* parent) : QObject(parent) {
    poll_.setInterval(pollMs);
    connect(&poll_, &QTimer::timeout, this, [this] {
        const std::int64_t d = done(), t = total();
        if (d != shownDone_ || t != shownTotal_) {
            shownDone_ = d;
            shownTotal_ = t;
            emit progressed(d, t);
        }
    });
    connect(&watcher_, &QFutureWatcher<ReductionOutcome>::finished, this, &ReductionWorker::finish);
}

ReductionWorker::~ReductionWorker() {
    watcher_.disconnect(this);
    if (control_)
        control_->stop = true;
    watcher_.waitForFinished();
}

void ReductionWorker::start(ReductionJob job) {
    if (running_)
        return;
    running_ = true;
    cancelled_ = false;
    shownDone_ = shownTotal_ = -1;
    // Shared with the job, which holds it until it returns.
    control_ = std::make_shared<RunControl>();
    watcher_.setFuture(QtConcurrent::run(
        [job = std::move(job), control = control_] { return runGuarded(job, *control); }));
    poll_.start();
}

void ReductionWorker::cancel() {
    if (!running_)
        return;
    cancelled_ = true;
    control_->stop = true;
}

std::int64_t ReductionWorker::done() const {
    return control_ ? control_->done.load() : 0;
}

std::int64_t ReductionWorker::total() const {
    return control_ ? control_->total.load() : 0;
}

void ReductionWorker::finish() {
    poll_.stop();
    ReductionOutcome outcome = watcher_.future().result();
    // Once the user has cancelled, a run that happened to end anyway shows nothing.
    if (cancelled_)
        outcome = ReductionOutcome{
            ReductionOutcome::End::cancelled, {}, {}, {}, -1, -1, {}, outcome.elapsedMs};
    running_ = false;
    emit ended(outcome);
}

} // namespace korvalen::ui

namespace korvalen::ui {

ReductionJob reductionOf(GridTexts grid, std::string decimalSeparator, std::size_t memoryLimit) {
    (void)memoryLimit;
    return [grid = std::move(grid), separator = std::move(decimalSeparator)](RunControl&) {
        ReductionOutcome outcome;
        std::optional<std::string> refused =
            reduceGrid(grid, separator, [&](const std::string& line) {
                outcome.lines.append(QString::fromStdString(line));
            });
        if (refused) {
            outcome.end = ReductionOutcome::End::refused;
            outcome.refusal = *refused;
            outcome.lines.clear();
        }
        return outcome;
    };
}

} // namespace korvalen::ui
