/*
 * Builds the worker's jobs for a determinant and for Cramer's rule. Each job is a closure holding
 * its own grid and options, and computes nothing until it is called with a control and an outcome.
 * The determinant's blocks pass through one sink into both the report lines and the kept steps,
 * while Cramer's lines are written only once the answer is there. Both jobs hand their end to
 * endRun, which clears the lines of a run that did not finish.
 */
#include "ui/steps/MethodRuns.h"

#include "command/cramer.h"
#include "command/determinant_steps.h"
#include "command/method_reduction.h"
#include "command/step_record.h"

#include <QString>
#include <string>
#include <utility>
#include <variant>

namespace korvalen::ui {

namespace {

// Keeps every block for the step view and hands it on to the derivation.
class KeptSteps final : public StepSink {
public:
    KeptSteps(StepRecord& kept, StepSink& next) : kept_(kept), next_(next) {}
    void step(const Step& step) override {
        // Derivation first: if it throws on a block, that block is not kept.
        next_.step(step);
        kept_.step(step);
    }

private:
    StepRecord& kept_;
    StepSink& next_;
};

} // namespace

ReductionJob determinantOf(GridTexts square, ReduceOptions options, MethodChoice choice) {
    return [square = std::move(square), options = std::move(options),
            choice](RunControl& control, ReductionOutcome& outcome) mutable {
        DeterminantSteps derivation(square.size.row, [&outcome](const std::string& line) {
            outcome.lines.append(QString::fromStdString(line));
        });
        KeptSteps sink(outcome.steps, derivation);
        // Set here, not when the job is built: the control and the outcome exist only for the
        // call.
        options.control = &control;
        options.lastValues = &outcome.lastValues;
        const auto end = reduceByMethod(square, options, determinantMethod(choice), sink);
        // A refusal holds no RunEnd, so the type is tested before std::get, which would throw.
        if (std::holds_alternative<RunEnd>(end) && std::get<RunEnd>(end) == RunEnd::finished)
            derivation.finish(outcome.lastValues);
        // Comes last, since it may clear the lines and the values that finish reads.
        endRun(end, outcome);
    };
}

ReductionJob cramerOf(GridTexts system, ReduceOptions options) {
    return [system = std::move(system),
            options = std::move(options)](RunControl& control, ReductionOutcome& outcome) mutable {
        options.control = &control;
        const auto answer = cramer(system, options);
        if (const auto* refusal = std::get_if<Refusal>(&answer)) {
            endRun(*refusal, outcome);
            return;
        }
        outcome.cramer = std::get<CramerAnswer>(answer);
        // Stopped, or past the budget, while the determinants were found: nothing to show.
        if (outcome.cramer->end == RunEnd::finished)
            for (const std::string& line : cramerLines(*outcome.cramer))
                outcome.lines.append(QString::fromStdString(line));
        endRun(outcome.cramer->end, outcome);
    };
}

} // namespace korvalen::ui
