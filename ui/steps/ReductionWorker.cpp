#include "ui/steps/ReductionWorker.h"

#include "arith/exceptions.h"
#include "command/report_writer.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <new>
#include <utility>
#include <variant>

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
    auto fail = [&outcome](std::string message) {
        outcome.end = ReductionOutcome::End::failed;
        outcome.failure = std::move(message);
    };
    try {
        job(control, outcome);
    } catch (const std::bad_alloc&) {
        outcome = ReductionOutcome{};
        outcome.end = ReductionOutcome::End::outOfMemory;
    } catch (const Exception& e) {
        fail(e.message());
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("unknown failure");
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
    // Only a started run has a future to wait for (an empty one would never finish).
    if (running_) {
        control_->stop = true;
        watcher_.waitForFinished();
    }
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
    outcome_ = watcher_.future().takeResult();
    // Once the user has cancelled, a run that happened to end anyway shows nothing.
    if (cancelled_) {
        const std::int64_t elapsed = outcome_.elapsedMs;
        outcome_ = ReductionOutcome{};
        outcome_.end = ReductionOutcome::End::cancelled;
        outcome_.elapsedMs = elapsed;
    }
    running_ = false;
    emit ended();
}

} // namespace korvalen::ui

namespace korvalen::ui {

ReductionJob reductionOf(GridTexts grid, ReduceOptions options, bool withOperations,
                         MethodChoice choice) {
    return [grid = std::move(grid), options = std::move(options), withOperations,
            choice](RunControl& control, ReductionOutcome& outcome) mutable {
        // Each block becomes the report's lines and is kept for the views that read it.
        class Sink final : public StepSink {
        public:
            Sink(ReductionOutcome& outcome, bool withOperations)
                : outcome_(outcome), writer_(
                                         [&outcome](const std::string& line) {
                                             outcome.lines.append(QString::fromStdString(line));
                                         },
                                         withOperations) {}
            void step(const Step& step) override {
                writer_.step(step);
                outcome_.steps.push_back(step);
            }

        private:
            ReductionOutcome& outcome_;
            ReportWriter writer_;
        } sink(outcome, withOperations);
        options.control = &control;
        options.lastValues = &outcome.lastValues;
        options.enteredValues = &outcome.enteredValues;
        endRun(reduceBy(grid, options, choice, sink), outcome);
    };
}

void endRun(const std::variant<Refusal, RunEnd>& end, ReductionOutcome& outcome) {
    if (const auto* refusal = std::get_if<Refusal>(&end)) {
        outcome.end = ReductionOutcome::End::refused;
        outcome.refusal = *refusal;
    } else if (std::get<RunEnd>(end) == RunEnd::cancelled) {
        outcome.end = ReductionOutcome::End::cancelled;
    } else if (std::get<RunEnd>(end) == RunEnd::outOfMemory) {
        outcome.end = ReductionOutcome::End::outOfMemory;
    }
    // Only a finished run shows anything of its report.
    if (outcome.end != ReductionOutcome::End::finished) {
        outcome.lines.clear();
        outcome.steps.clear();
        outcome.lastValues = ExactBlock();
        outcome.enteredValues = ExactBlock();
    }
}

} // namespace korvalen::ui
