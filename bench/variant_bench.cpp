// Forty variants of each kind at 4 x 5 and 6 x 7 (4 x 4 and 6 x 6 for the square
// kinds), built and checked by the reduction, with the candidates tried per variant
// accepted: 1.0 means no candidate was thrown away. Then one variant at a time at sizes
// far beyond a handout's, and forty under the other methods and pivot rules.
//
//   cmake --preset release && cmake --build --preset release --target variant_bench
//   build/release/bench/variant_bench

#include "arith/compl.h"
#include "command/variant_generator.h"

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

namespace {

// Times whole calls of generateVariants, one seed per iteration, and sums candidates and variants
// over the iterations for the ratio reported at the end. Seeds restart at 1 in each call, so two
// runs with the same iteration count use the same parameters.
void made(benchmark::State& state, korvalen::VariantKind kind, int rows, int cols, int count,
          korvalen::MethodChoice method) {
    korvalen::VariantParams params;
    params.kind = kind;
    params.rows = rows;
    params.cols = cols;
    params.count = count;
    params.method = method;
    std::uint64_t seed = 1;
    std::int64_t candidates = 0, variants = 0;
    for (auto _ : state) {
        params.seed = seed++;
        const auto made = korvalen::generateVariants(params);
        const auto* g = std::get_if<korvalen::GeneratedVariants>(&made);
        // Returns at once on a failure: if the first batch fails, both totals are still 0 and the
        // ratio below would be 0 / 0.
        if (!g) {
            state.SkipWithError(std::get<korvalen::GenerationFailure>(made).reason.c_str());
            return;
        }
        candidates += g->candidates;
        variants += static_cast<std::int64_t>(g->variants.size());
        benchmark::DoNotOptimize(g->variants.data());
    }
    // A ratio of totals, not a mean of ratios: 10 batches of 40 that took 440 candidates give 440
    // / 400 = 1.1.
    state.counters["tries_per_variant"] =
        static_cast<double>(candidates) / static_cast<double>(variants);
}

// One iteration is a batch of 40, so the time shown has to be divided by 40 to compare it with a
// single variant. The empty braces leave the method choice at its defaults.
void forty(benchmark::State& state, korvalen::VariantKind kind, int rows, int cols) {
    made(state, kind, rows, cols, 40, {});
}

// With a count of 1, the time per iteration is the time per variant, including that of candidates
// thrown away.
void one(benchmark::State& state, korvalen::VariantKind kind, int rows, int cols) {
    made(state, kind, rows, cols, 1, {});
}

using korvalen::Method;
using korvalen::PivotRule;
using korvalen::VariantKind;
// The second argument is only a label, shown as forty/unique_4x5 and matched by
// --benchmark_filter. The shape comes from the last two arguments, so a new size has to be written
// in both places.
BENCHMARK_CAPTURE(forty, unique_4x5, VariantKind::unique, 4, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, free_4x5, VariantKind::freeUnknowns, 4, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, inconsistent_4x5, VariantKind::inconsistent, 4, 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, rank_4x5, VariantKind::rank, 4, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, inverse_4x4, VariantKind::inverse, 4, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, det_4x4, VariantKind::determinant, 4, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, unique_6x7, VariantKind::unique, 6, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, free_6x7, VariantKind::freeUnknowns, 6, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, inconsistent_6x7, VariantKind::inconsistent, 6, 7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, rank_6x7, VariantKind::rank, 6, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, inverse_6x6, VariantKind::inverse, 6, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forty, det_6x6, VariantKind::determinant, 6, 6)->Unit(benchmark::kMillisecond);

// The entries of 40 rows can be compared across kinds, while those of the unique kind, from 20 to
// 100 rows, show how the time grows with size.
BENCHMARK_CAPTURE(one, unique_20x21, VariantKind::unique, 20, 21)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one, unique_40x41, VariantKind::unique, 40, 41)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one, unique_60x61, VariantKind::unique, 60, 61)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one, free_40x41, VariantKind::freeUnknowns, 40, 41)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one, inconsistent_40x41, VariantKind::inconsistent, 40, 41)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one, rank_40x40, VariantKind::rank, 40, 40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one, inverse_30x30, VariantKind::inverse, 30, 30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one, inverse_60x60, VariantKind::inverse, 60, 60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one, det_40x40, VariantKind::determinant, 40, 40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(one, unique_100x101, VariantKind::unique, 100, 101)
    ->Unit(benchmark::kMillisecond);

// These call made directly because forty fixes the method; shape and count match forty's entries
// of the same kind. The comma inside the braces splits the macro's arguments, but
// BENCHMARK_CAPTURE is variadic and passes them on joined again.
BENCHMARK_CAPTURE(made, unique_6x7_gauss_unit, VariantKind::unique, 6, 7, 40,
                  {Method::gauss, PivotRule::unit})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(made, free_6x7_jordan_integer, VariantKind::freeUnknowns, 6, 7, 40,
                  {Method::jordan, PivotRule::integer})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(made, det_6x6_jordan_unit, VariantKind::determinant, 6, 6, 40,
                  {Method::jordan, PivotRule::unit})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The macros above only register functions before main; their bodies run in
    // RunSpecifiedBenchmarks, so this call comes ahead of any generation.
    korvalen::initConstants();
    // Has to precede the run, since it reads the --benchmark_ flags, the filter among them, and
    // removes them from argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
