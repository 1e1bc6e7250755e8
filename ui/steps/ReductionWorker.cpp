#include "ui/steps/ReductionWorker.h"

#include "arith/exceptions.h"
#include "command/pane_report.h"
#include "command/report_writer.h"
#include "command/result_summary.h"
#include "engine/background_priority.h"
#include "engine/interrupted.h"
#include "ui/Texts.h"
#include "ui/report/ReportSpool.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <exception>
#include <new>
#include <string_view>
#include <utility>
#include <variant>

namespace korvalen::ui {

namespace {

// How often the window looks at the progress: often enough to move smoothly, rarely
// enough to cost nothing.
constexpr int pollMs = 50;

// The pieces a report's text goes to the pane in, in characters.
constexpr qsizetype textPieceChars = qsizetype(1) << 20;

// What the outcome kept of the run, put aside to be freed later.
void discardKept(ReductionOutcome& outcome) {
    auto kept = std::make_shared<DiscardedRun>();
    kept->lines.swap(outcome.lines);
    kept->textPieces.swap(outcome.textPieces);
    std::swap(kept->steps, outcome.steps);
    outcome.steps.clear();
    std::swap(kept->lastValues, outcome.lastValues);
    std::swap(kept->enteredValues, outcome.enteredValues);
    outcome.discarded = std::move(kept);
}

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
    pool_.setMaxThreadCount(1);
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
    watcher_.setFuture(QtConcurrent::run(&pool_, [job = std::move(job), control = control_] {
        // A busy machine slows the run, not the window.
        runInBackground();
        return runGuarded(job, *control);
    }));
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
    if (cancelled_ && outcome_.end != ReductionOutcome::End::cancelled) {
        discardKept(outcome_);
        outcome_.end = ReductionOutcome::End::cancelled;
        outcome_.refusal = Refusal{};
        outcome_.failure.clear();
    }
    running_ = false;
    // Freed on the runs' thread, behind the next run's start if one comes at once.
    if (outcome_.discarded)
        (void)QtConcurrent::run(
            &pool_, [](std::shared_ptr<DiscardedRun> kept) { kept.reset(); },
            std::move(outcome_.discarded));
    emit ended();
}

} // namespace korvalen::ui

namespace korvalen::ui {

ReductionJob reductionOf(GridTexts grid, ReduceOptions options, bool withOperations,
                         MethodChoice choice, RunKeeping keeping) {
    return [grid = std::move(grid), options = std::move(options), withOperations, choice,
            keeping](RunControl& control, ReductionOutcome& outcome) mutable {
        outcome.steps = StepRecord(keeping.checkpointBytes);
        std::shared_ptr<ReportSpool> spool;
        PaneReport pane(keeping.paneBytes, withOperations, [&spool] {
            spool = ReportSpool::create();
            if (!spool)
                throw SpoolFailure(errno);
            return PaneReport::Spool(
                [&spool](std::string_view bytes) { return spool->write(bytes); });
        });
        // Each block goes into the report and is recorded for the views that read it.
        class Sink final : public StepSink {
        public:
            // A cancelled run keeps nothing: once the stop is asked for, the block under
            // way is dropped, even half written, so that the run ends at once.
            Sink(PaneReport& pane, StepRecord& record, const RunControl& control)
                : pane_(pane), record_(record), control_(control) {}
            void step(const Step& step) override {
                throwIfStopped(control_);
                pane_.step(step);
                throwIfStopped(control_);
                record_.step(step);
            }
            static void throwIfStopped(const RunControl& control) {
                if (control.stop.load(std::memory_order_relaxed))
                    throw Interrupted{};
            }

        private:
            PaneReport& pane_;
            StepRecord& record_;
            const RunControl& control_;
        } sink(pane, outcome.steps, control);
        options.control = &control;
        options.lastValues = &outcome.lastValues;
        options.enteredValues = &outcome.enteredValues;
        try {
            const auto end = reduceBy(grid, options, choice, sink);
            if (spool && !spool->flush())
                throw SpoolFailure(errno);
            endRun(end, outcome);
        } catch (const SpoolFailure& failure) {
            endRun(RunEnd::cancelled, outcome);
            outcome.end = ReductionOutcome::End::failed;
            outcome.failure = QString::fromUtf8(texts::spoolFailed)
                                  .arg(spoolFailureText(failure.error))
                                  .toStdString();
            return;
        }
        if (outcome.end != ReductionOutcome::End::finished)
            return;
        // Taken before the lines go: the elision line counts them.
        std::optional<SpooledReport> spooled;
        if (pane.elided())
            spooled = SpooledReport{std::move(spool), qsizetype(pane.headLines()),
                                    qsizetype(pane.tailLines()),
                                    QString::fromStdString(pane.elisionLine()), pane.printLines()};
        std::vector<std::string> shown = pane.takeShownLines();
        if (keeping.joinedText) {
            // In pieces of about a megabyte, each of whole lines, each line's own text
            // let go as it is joined: the pane frees a piece once it is in.
            QString piece;
            for (std::string& line : shown) {
                piece += QString::fromStdString(line);
                piece += QLatin1Char('\n');
                std::string().swap(line);
                if (piece.size() >= textPieceChars) {
                    outcome.textPieces.push_back(std::move(piece));
                    piece = QString();
                }
            }
            if (!piece.isEmpty())
                outcome.textPieces.push_back(std::move(piece));
        } else {
            for (const std::string& line : shown)
                outcome.lines.append(QString::fromStdString(line));
        }
        outcome.spooled = std::move(spooled);
        // For the window's own reduction (the inverse reads its result otherwise).
        if (keeping.joinedText && choice.isClassic() && isReducedEchelon(outcome.lastValues))
            outcome.summary =
                resultSummary(outcome.steps.skeleton(), outcome.lastValues, typedPart(grid).size);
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
        discardKept(outcome);
        outcome.spooled.reset();
        outcome.cramer.reset();
    }
}

} // namespace korvalen::ui
