// The whole reduction command (parsing, both passes, the report into a vector) on
// seeded matrices, with the time per run and the peak heap bytes one run allocates.
//
//   cmake --preset release && cmake --build --preset release --target korvalen_bench
//   build/release/bench/korvalen_bench
//
// Every allocation of the process goes through the counting operator new below or,
// for GMP's limbs, the counting functions given to mp_set_memory_functions, so the
// peak includes the matrix, the texts, the report and every GMP number.

#include "arith/compl.h"
#include "command/memory_budget.h"
#include "command/reduction.h"
#include "command/report.h"
#include "command/report_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <gmp.h>
#include <malloc.h>
#include <new>
#include <random>
#include <string>
#include <sys/resource.h>
#include <variant>
#include <vector>

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* counted(void* p) {
    if (p != nullptr) {
        const std::size_t now =
            liveBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) +
            malloc_usable_size(p);
        std::size_t peak = peakBytes.load(std::memory_order_relaxed);
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now))
            ;
    }
    return p;
}

void uncount(void* p) {
    if (p != nullptr)
        liveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

void* allocate(std::size_t n) {
    void* p = counted(std::malloc(n == 0 ? 1 : n));
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
    const std::size_t align = static_cast<std::size_t>(a);
    void* p = counted(
        std::aligned_alloc(align, (std::max<std::size_t>(n, 1) + align - 1) / align * align));
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void release(void* p) {
    uncount(p);
    std::free(p);
}

void* gmpAllocate(std::size_t n) {
    void* p = counted(std::malloc(n));
    if (p == nullptr)
        std::abort(); // GMP has no way to report it
    return p;
}

void* gmpReallocate(void* old, std::size_t, std::size_t n) {
    uncount(old);
    void* p = counted(std::realloc(old, n));
    if (p == nullptr)
        std::abort();
    return p;
}

void gmpFree(void* p, std::size_t) {
    release(p);
}

// Starts a measurement: the peak from now on, above what is live now.
std::size_t startPeak() {
    const std::size_t base = liveBytes.load();
    peakBytes.store(base);
    return base;
}

std::string fraction(long n, long d) {
    return std::to_string(n) + "/" + std::to_string(d);
}

korvalen::GridTexts randomIntegers(std::int32_t n) {
    std::mt19937 random(20240101u + static_cast<unsigned>(n));
    std::uniform_int_distribution<int> entry(-9, 9);
    korvalen::GridTexts grid(korvalen::rasm{n, n});
    for (auto& t : grid.texts)
        t = std::to_string(entry(random));
    return grid;
}

// 1 / (i + j + 1): the Hilbert matrix, whose reduction needs large denominators.
korvalen::GridTexts hilbert(std::int32_t n) {
    korvalen::GridTexts grid(korvalen::rasm{n, n});
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            grid.text(r, c) = fraction(1, r + c + 1);
    return grid;
}

// Decimals with one or two places, and some fractions of them, as users type them.
korvalen::GridTexts decimals(std::int32_t n) {
    std::mt19937 random(777u);
    std::uniform_int_distribution<int> whole(-99, 99), places(1, 2), den(1, 9);
    korvalen::GridTexts grid(korvalen::rasm{n, n});
    for (auto& t : grid.texts) {
        const int w = whole(random);
        t.clear();
        if (w < 0)
            t += '-';
        t += std::to_string(std::abs(w) / 10);
        t += ',';
        t += std::to_string(std::abs(w) % 10);
        if (places(random) == 2)
            t += '5';
        if (den(random) > 6) {
            t += '/';
            t += std::to_string(den(random));
            t += ",5";
        }
    }
    return grid;
}

std::size_t longestText(const std::vector<std::string>& lines) {
    std::size_t longest = 0;
    for (const std::string& line : lines) {
        if (line.find_first_of("*-0123456789") == std::string::npos || line.front() == '*' ||
            line == korvalen::blockSeparator)
            continue; // the header and the block ends
        std::size_t run = 0;
        for (char c : line) {
            run = (c == ' ' || c == ',') ? 0 : run + 1;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

void reduce(benchmark::State& state, const korvalen::GridTexts& grid) {
    std::vector<std::string> lines;
    std::size_t peak = 0;
    for (auto _ : state) {
        lines.clear();
        lines.shrink_to_fit();
        const std::size_t base = startPeak();
        korvalen::ReportWriter writer([&](const std::string& line) { lines.push_back(line); });
        const auto outcome = korvalen::reduce(grid, korvalen::ReduceOptions{}, writer);
        peak = std::max(peak, peakBytes.load() - base);
        if (const auto* refused = std::get_if<korvalen::Refusal>(&outcome))
            state.SkipWithError(refused->message.c_str());
        benchmark::DoNotOptimize(lines.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["process_maxrss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["report_lines"] = static_cast<double>(lines.size());
    // How large the numbers grew: the longest text of a value in the report.
    state.counters["longest_text"] = static_cast<double>(longestText(lines));
}

void BM_RandomIntegers(benchmark::State& state) {
    reduce(state, randomIntegers(static_cast<std::int32_t>(state.range(0))));
}
BENCHMARK(BM_RandomIntegers)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_Hilbert(benchmark::State& state) {
    reduce(state, hilbert(static_cast<std::int32_t>(state.range(0))));
}
BENCHMARK(BM_Hilbert)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Decimals(benchmark::State& state) {
    reduce(state, decimals(static_cast<std::int32_t>(state.range(0))));
}
BENCHMARK(BM_Decimals)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(std::malloc(n == 0 ? 1 : n));
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(std::malloc(n == 0 ? 1 : n));
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}

int main(int argc, char** argv) {
    mp_set_memory_functions(gmpAllocate, gmpReallocate, gmpFree);
    // The budget's counting goes back in front and hands every call on to ours.
    korvalen::MemoryBudget::installCounting();
    korvalen::initConstants();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
