// One reduction at a time on a thread of its own, so the window keeps repainting,
// scrolling and opening menus while it runs. The outcome comes back to the thread
// that started it as a value: never an exception across threads, never a box from
// the worker.
#pragma once

#include "command/cramer.h"
#include "command/exact_block.h"
#include "command/method.h"
#include "command/reduction.h"
#include "command/step_record.h"
#include "command/steps.h"
#include "ui/report/SpooledReports.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace korvalen::ui {

// What a run kept of its report and blocks when none of it is shown. Freeing the blocks
// of a deep run of large numbers takes a tenth of a second: the worker's thread frees
// them once the window is idle again, rather than make a cancel wait for it.
struct DiscardedRun {
    QStringList lines;
    std::vector<QString> textPieces;
    StepRecord steps;
    ExactBlock enteredValues, lastValues;
};

// What one reduction ended with.
struct ReductionOutcome {
    enum class End {
        finished,    // the whole report is in `lines`
        refused,     // a cell was refused before anything was reduced
        cancelled,   // stopped by the user; nothing to show
        outOfMemory, // the memory budget ran out; nothing to show
        failed,      // an unexpected failure: `failure` says what
    };
    End end = End::finished;
    QStringList lines; // the report as the pane shows it, header first
    // Or, when asked for, those lines joined, each ended by LF, in pieces of whole lines.
    std::vector<QString> textPieces;
    StepRecord steps; // its printed blocks
    // When the report was beyond the pane's budget: the whole of it on disk, and where
    // its lines stand among the shown ones.
    std::optional<SpooledReport> spooled;
    ExactBlock enteredValues; // the exact values of the first block, when finished
    ExactBlock lastValues;    // the exact values of the last block, when finished
    // The status bar's result (resultSummary) of a finished classic run in reduced form,
    // made here rather than on the window's thread.
    std::optional<std::string> summary;
    Refusal refusal;     // the first refused cell, when refused
    std::string failure; // the failure's message, when failed
    std::int64_t elapsedMs = 0;
    // Cramer's rule's determinants, when finished.
    std::optional<CramerAnswer> cramer;
    // Of a run that shows nothing: what it had kept, to be freed later.
    std::shared_ptr<DiscardedRun> discarded;
};

// The work itself, run on the worker thread: it reads the stop flag and reports
// progress through the control, and fills in the outcome as it goes. It may throw:
// the worker turns that into a `failed` outcome that keeps the lines written so far
// (`outOfMemory` for std::bad_alloc, which keeps none).
using ReductionJob = std::function<void(RunControl& control, ReductionOutcome& outcome)>;

// What a run may keep in memory: the bytes of report text the pane may still take (a
// report beyond them is spooled to disk), and the bytes of its blocks' checkpoints.
struct RunKeeping {
    std::size_t paneBytes = SIZE_MAX;
    std::size_t checkpointBytes = StepRecord::defaultCheckpointBytes;
    // The report's lines as text (ReductionOutcome::textPieces), joined on the worker.
    bool joinedText = false;
};

// The real reduction of a grid with the given options (their control becomes the
// worker's) by the chosen method: the report's lines and blocks; with operations, the
// report lists before each block the row operations that led to it. A spool that runs
// out of room ends the run as `failed`, with the reason, and nothing to show.
ReductionJob reductionOf(GridTexts grid, ReduceOptions options, bool withOperations,
                         MethodChoice choice = {}, RunKeeping keeping = {});

// How a run's end becomes its outcome: a refusal, a cancel or a spent budget keep
// nothing of what was written (it goes to `discarded`).
void endRun(const std::variant<Refusal, RunEnd>& end, ReductionOutcome& outcome);

class ReductionWorker final : public QObject {
    Q_OBJECT

public:
    explicit ReductionWorker(QObject* parent = nullptr);
    // Stops a run under way and waits for it: the worker thread never outlives the
    // window.
    ~ReductionWorker() override;

    bool running() const { return running_; }
    // Starts the job; ignored while one runs.
    void start(ReductionJob job);
    // Asks the run to stop; it ends soon after with `cancelled`, whatever it had done.
    void cancel();

    // Progress so far: elimination steps done of those that can at most come.
    std::int64_t done() const;
    std::int64_t total() const;

    // The outcome of the run that ended last, moved out (a report can be large).
    ReductionOutcome takeOutcome() { return std::move(outcome_); }

signals:
    // While running, whenever the progress has moved (checked a few times a second).
    void progressed(qint64 done, qint64 total);
    // Once per start, on the starting thread, after running() has become false; the
    // outcome is then ready for takeOutcome().
    void ended();

private:
    void finish();

    std::shared_ptr<RunControl> control_;
    // The runs' own thread, below the window's in priority: no other work shares it.
    // Before the watcher, so that it outlives the run the watcher waits for.
    QThreadPool pool_;
    QFutureWatcher<ReductionOutcome> watcher_;
    QTimer poll_;
    ReductionOutcome outcome_;
    bool running_ = false;
    bool cancelled_ = false;
    std::int64_t shownDone_ = -1, shownTotal_ = -1;
};

} // namespace korvalen::ui
