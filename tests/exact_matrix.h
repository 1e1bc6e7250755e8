// Exact matrices for the tests of what a reduction means: a reference Gauss-Jordan
// over the rationals that also writes a stream of blocks, random grids, and blocks
// built by hand.
#pragma once

#include "command/exact_block.h"
#include "command/reduction.h"
#include "command/steps.h"
#include "tests/display_value.h"

#include <gmpxx.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen::testing {

using QMatrix = std::vector<std::vector<mpq_class>>;

// A block holding these values, written as the report writes them.
inline Step blockOf(const QMatrix& m) {
    Step step;
    step.rows = static_cast<std::int32_t>(m.size());
    step.cols = static_cast<std::int32_t>(m.at(0).size());
    for (const auto& row : m)
        for (const mpq_class& v : row)
            step.cells.push_back(v.get_str(10));
    return step;
}

// The values of a block, read back from its texts: what the run's own values must be.
inline ExactBlock exactBlockOf(const Step& step) {
    ExactBlock block(rasm{step.rows, step.cols});
    for (std::int32_t r = 0; r < step.rows; ++r)
        for (std::int32_t c = 0; c < step.cols; ++c)
            block.set(r, c, displayValue(step.cell(r, c)));
    return block;
}

// The values of the last block of a stream.
inline ExactBlock lastValuesOf(const std::vector<Step>& steps) {
    return exactBlockOf(steps.at(steps.size() - 1));
}

inline QMatrix valuesOf(const std::vector<std::vector<const char*>>& rows) {
    QMatrix m;
    for (const auto& row : rows) {
        m.emplace_back();
        for (const char* v : row)
            m.back().emplace_back(v, 10);
        for (mpq_class& v : m.back())
            v.canonicalize();
    }
    return m;
}

// The grid of texts that types these values.
inline GridTexts gridOf(const QMatrix& m) {
    GridTexts grid(
        rasm{static_cast<std::int32_t>(m.size()), static_cast<std::int32_t>(m.at(0).size())});
    for (std::size_t r = 0; r < m.size(); ++r)
        for (std::size_t c = 0; c < m[r].size(); ++c)
            grid.text(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)) =
                m[r][c].get_str(10);
    return grid;
}

// Small integers and fractions, zero often enough to give rank-deficient matrices.
inline QMatrix randomMatrix(std::mt19937& rng, std::size_t rows, std::size_t cols,
                            int zeroPercent = 25) {
    std::uniform_int_distribution<int> num(-9, 9), den(1, 4), percent(0, 99);
    QMatrix m(rows, std::vector<mpq_class>(cols));
    for (auto& row : m)
        for (auto& v : row) {
            if (percent(rng) < zeroPercent)
                continue;
            v = mpq_class(num(rng), den(rng));
            v.canonicalize();
        }
    return m;
}

// det by cofactor-free elimination over the rationals, written independently of the
// stream: partial products of pivots, a sign per exchange.
inline mpq_class referenceDeterminant(QMatrix a) {
    const std::size_t n = a.size();
    mpq_class det = 1;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        while (p < n && a[p][c] == 0)
            ++p;
        if (p == n)
            return 0;
        if (p != c) {
            std::swap(a[p], a[c]);
            det = -det;
        }
        det *= a[c][c];
        for (std::size_t r = c + 1; r < n; ++r) {
            const mpq_class f = a[r][c] / a[c][c];
            for (std::size_t j = c; j < n; ++j)
                a[r][j] -= f * a[c][j];
        }
    }
    return det;
}

// A product of exact matrices.
inline QMatrix multiply(const QMatrix& a, const QMatrix& b) {
    QMatrix p(a.size(), std::vector<mpq_class>(b.at(0).size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b[0].size(); ++j)
            for (std::size_t k = 0; k < b.size(); ++k)
                p[i][j] += a[i][k] * b[k][j];
    return p;
}

// The real run: every block that reduce() hands its sink, and the exact values of the
// first and the last block it leaves at the end.
struct ReducedRun {
    std::vector<Step> steps;
    ExactBlock entered, last;
};

inline ReducedRun reducedRun(const GridTexts& grid) {
    struct Collector : StepSink {
        std::vector<Step> steps;
        void step(const Step& s) override { steps.push_back(s); }
    } collector;
    ReducedRun run;
    ReduceOptions options;
    options.lastValues = &run.last;
    options.enteredValues = &run.entered;
    const auto outcome = reduce(grid, options, collector);
    if (!std::holds_alternative<RunEnd>(outcome) || std::get<RunEnd>(outcome) != RunEnd::finished)
        throw std::runtime_error("the reduction did not finish");
    run.steps = std::move(collector.steps);
    return run;
}

// The real stream: every block that reduce() hands its sink.
inline std::vector<Step> reducedStream(const GridTexts& grid) {
    return reducedRun(grid).steps;
}

// The reference reduction over the rationals, written plainly and apart from the
// program's: a stream of blocks as the passes write one, forward elimination with
// exchanges, the normalisation scaling every pivot row, back elimination; a block
// after each step that changed something, its operations listed.
// Ends in reduced row echelon form.
inline std::vector<Step> referenceStream(QMatrix a) {
    const std::size_t rows = a.size(), cols = a.at(0).size();
    std::vector<Step> steps{blockOf(a)};
    std::vector<RowOp> pending;
    std::vector<Pivot> pendingPivots;
    auto emitStep = [&] {
        Step next = blockOf(a);
        if (next.cells != steps.back().cells) {
            next.ops = std::move(pending);
            next.pivots = std::move(pendingPivots);
            steps.push_back(std::move(next));
            pending.clear();
            pendingPivots.clear();
        }
        // A step that changed nothing prints nothing; its pivot goes with the next block.
    };
    auto index = [](std::size_t i) { return static_cast<std::int32_t>(i); };
    std::vector<std::pair<std::size_t, std::size_t>> pivots;
    std::size_t lead = 0;
    for (std::size_t c = 0; c < cols && lead < rows; ++c) {
        std::size_t p = lead;
        while (p < rows && a[p][c] == 0)
            ++p;
        if (p == rows)
            continue;
        if (p != lead) {
            std::swap(a[p], a[lead]);
            pending.push_back({RowOp::Kind::exchange, index(lead), index(p), 1, ""});
        }
        for (std::size_t r = lead + 1; r < rows; ++r)
            if (a[r][c] != 0) {
                const mpq_class k = -a[r][c] / a[lead][c];
                for (std::size_t j = 0; j < cols; ++j)
                    a[r][j] += k * a[lead][j];
                pending.push_back(
                    {RowOp::Kind::addMultiple, index(r), index(lead), k, k.get_str()});
            }
        pendingPivots.push_back({index(lead), index(c)});
        pivots.emplace_back(lead++, c);
        emitStep();
    }
    for (auto [r, c] : pivots)
        pendingPivots.push_back({index(r), index(c)});
    for (auto [r, c] : pivots)
        if (a[r][c] != 1) {
            const mpq_class k = 1 / a[r][c];
            for (auto& v : a[r])
                v *= k;
            pending.push_back({RowOp::Kind::scale, index(r), index(r), k, k.get_str()});
        }
    emitStep();
    for (auto it = pivots.rbegin(); it != pivots.rend(); ++it) {
        const auto [p, c] = *it;
        pendingPivots.push_back({index(p), index(c)});
        for (std::size_t r = 0; r < p; ++r)
            if (a[r][c] != 0) {
                const mpq_class k = -a[r][c];
                for (std::size_t j = 0; j < cols; ++j)
                    a[r][j] += k * a[p][j];
                pending.push_back({RowOp::Kind::addMultiple, index(r), index(p), k, k.get_str()});
            }
        emitStep();
    }
    return steps;
}

// The reduced row echelon form, the last block of referenceStream: the test suites'
// one reference reduction. The form is unique, so any correct elimination ends in it,
// whatever its order of steps. `rank`, when given, receives the number of pivots.
inline QMatrix referenceRref(QMatrix a, int* rank = nullptr) {
    const ExactBlock last = lastValuesOf(referenceStream(std::move(a)));
    QMatrix m(static_cast<std::size_t>(last.rows()),
              std::vector<mpq_class>(static_cast<std::size_t>(last.cols())));
    int pivots = 0;
    for (std::int32_t r = 0; r < last.rows(); ++r) {
        bool zero = true;
        for (std::int32_t c = 0; c < last.cols(); ++c) {
            m[r][c] = last.at(r, c);
            zero = zero && sgn(m[r][c]) == 0;
        }
        pivots += zero ? 0 : 1;
    }
    if (rank)
        *rank = pivots;
    return m;
}

} // namespace korvalen::testing
