// The chain checker on 40 x 40 chains: the program's own report with and without its
// operation lines, and a chain of unrelated matrices (every step a reduced form, every
// one wrong), reading included. The counter "step" is the time per checked step.
//
//   cmake --preset release && cmake --build --preset release --target chain_check_bench
//   build/release/bench/chain_check_bench

#include "arith/compl.h"
#include "command/chain_check.h"
#include "command/chain_text.h"
#include "command/reduction.h"
#include "command/report_writer.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <variant>

namespace {

constexpr int order = 40;

// The generator starts from the given seed, so the same build gets the same entries on each run
// and timings stay comparable.
korvalen::GridTexts seeded(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> entry(-9, 9);
    korvalen::GridTexts grid(korvalen::rasm{order, order});
    for (std::string& text : grid.texts)
        text = std::to_string(entry(random));
    return grid;
}

// Both variants reduce the grid of seed 5, so their texts differ only by what the withOperations
// switch changes in the writer.
std::string reportOf(bool withOperations) {
    std::string text;
    korvalen::ReportWriter report(
        [&text](const std::string& line) {
            text += line;
            text += '\n';
        },
        withOperations);
    korvalen::ReduceOptions options;
    options.numberBound = korvalen::NumberBound::unbounded;
    korvalen::reduce(seeded(5), options, report);
    return text;
}

// Matrix k comes from seed 100 + k. Cells are parted by a space, rows by a line break, and a blank
// line closes each matrix.
std::string unrelated(int matrices) {
    std::string text;
    for (int k = 0; k < matrices; ++k) {
        const korvalen::GridTexts grid = seeded(100u + static_cast<unsigned>(k));
        for (int r = 0; r < order; ++r) {
            for (int c = 0; c < order; ++c)
                text += (c ? " " : "") + grid.text(r, c);
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

// The reader and the checker are built anew inside the timed loop, so each iteration parses and
// checks the whole text from its start.
void check(benchmark::State& state, const std::string& text) {
    std::int64_t steps = 0;
    for (auto _ : state) {
        korvalen::ChainReader reader(text);
        korvalen::ChainChecker checker;
        for (;;) {
            korvalen::ChainItem item = reader.next();
            auto* m = std::get_if<korvalen::ChainMatrix>(&item);
            // Any item other than a matrix ends the pass, not just the end of the text.
            if (!m)
                break;
            if (auto verdict = checker.add(*m)) {
                benchmark::DoNotOptimize(verdict->line);
                // Only an add that returns a verdict counts as a step, and the count runs on over
                // all iterations.
                ++steps;
            }
        }
        benchmark::DoNotOptimize(checker.finish().line);
    }
    // The rate is steps per second, and kInvert turns it into seconds per step: 100 steps in 2 s
    // give 50, shown as 0.02 s.
    state.counters["step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReportWithOperations(benchmark::State& state) {
    // The static is filled on the first call and before the timed loop, so the reduction is not
    // measured and later calls of this function reuse the text.
    static const std::string text = reportOf(true);
    check(state, text);
}
void BM_ReportWithoutOperations(benchmark::State& state) {
    static const std::string text = reportOf(false);
    check(state, text);
}
void BM_UnrelatedMatrices(benchmark::State& state) {
    static const std::string text = unrelated(20);
    check(state, text);
}

BENCHMARK(BM_ReportWithOperations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWithoutOperations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnrelatedMatrices)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before the benchmarks run: the reports they build call reduce, and the constant
    // one holds 0 until this call.
    korvalen::initConstants();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
