// A small grid built from arbitrary bytes, reduced by one of the course's methods.
// Classic with the first pivot must make the engine's very stream (the same refusal, or
// the same blocks, operations and pivots); every method and pivot rule must write a
// chain whose operations replay exactly from block to block, that ends in the reduced
// row echelon form (the Gauss method: in an echelon form with the same row space), whose
// blocks' values filled in from their operations are what their texts show, and whose
// determinant, for a square grid, is the engine's.
//
// Input: byte 0 gives the rows (1 + b % 5), byte 1 the columns (1 + b % 5), byte 2 the
// method and pivot rule (b % 9); the rest, split at '|', are the cell texts row by row,
// each cut to 12 bytes; cells without a text are empty.

#include "arith/compl.h"
#include "command/block_values.h"
#include "command/determinant_steps.h"
#include "command/method.h"
#include "command/method_reduction.h"
#include "command/reduction.h"
#include "command/result_summary.h"
#include "tests/exact_matrix.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/display_text.h"

#include <algorithm>
#include <cstdint>
#include <gmpxx.h>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace korvalen;
using korvalen::fuzz::check;

constexpr std::size_t maxText = 12;
constexpr std::int32_t maxSide = 5;

using Rational = std::vector<std::vector<mpq_class>>;

GridTexts gridFrom(const std::uint8_t* data, std::size_t size) {
    const std::int32_t rows = 1 + (size > 0 ? data[0] : 0) % maxSide;
    const std::int32_t cols = 1 + (size > 1 ? data[1] : 0) % maxSide;
    GridTexts grid(rasm{rows, cols});
    const std::string_view rest =
        size > 3 ? std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3)
                 : std::string_view();
    std::size_t cell = 0, start = 0;
    while (start <= rest.size() && cell < grid.texts.size()) {
        std::size_t bar = rest.find('|', start);
        if (bar == std::string_view::npos)
            bar = rest.size();
        grid.texts[cell++] = std::string(rest.substr(start, std::min(bar - start, maxText)));
        start = bar + 1;
    }
    return grid;
}

struct Collector : StepSink {
    std::vector<Step> steps;
    ExactBlock entered, last;
    void step(const Step& s) override { steps.push_back(s); }
    ReduceOptions options() {
        ReduceOptions o;
        o.enteredValues = &entered;
        o.lastValues = &last;
        return o;
    }
    // Every block's values as its operations give them: what its texts show.
    void checkValues() {
        std::size_t seen = 0;
        forEachBlockValues(steps, entered, last, [&](std::size_t i, const ExactBlock& values) {
            check(i == seen++ && values == testing::exactBlockOf(steps[i]));
            return true;
        });
        check(seen == steps.size());
    }
};

Rational valuesOf(const Step& block) {
    Rational m(static_cast<std::size_t>(block.rows), std::vector<mpq_class>(block.cols));
    for (std::int32_t r = 0; r < block.rows; ++r)
        for (std::int32_t c = 0; c < block.cols; ++c)
            m[r][c] = testing::displayValue(block.cell(r, c));
    return m;
}

bool isEchelon(const Rational& m) {
    long previous = -1;
    bool zeroSeen = false;
    for (const auto& row : m) {
        long lead = -1;
        for (std::size_t c = 0; c < row.size() && lead < 0; ++c)
            if (sgn(row[c]) != 0)
                lead = static_cast<long>(c);
        if (lead < 0) {
            zeroSeen = true;
            continue;
        }
        if (zeroSeen || lead <= previous)
            return false;
        previous = lead;
    }
    return true;
}

Rational replay(Rational a, const std::vector<RowOp>& ops) {
    for (const RowOp& op : ops) {
        check(op.row >= 0 && op.row < static_cast<std::int32_t>(a.size()));
        check(op.other >= 0 && op.other < static_cast<std::int32_t>(a.size()));
        switch (op.kind) {
        case RowOp::Kind::exchange:
            check(op.row != op.other);
            std::swap(a[op.row], a[op.other]);
            break;
        case RowOp::Kind::addMultiple:
            check(op.row != op.other && sgn(op.factor) != 0);
            check(testing::displayValue(op.factorText) == op.factor);
            for (std::size_t c = 0; c < a[0].size(); ++c)
                a[op.row][c] += op.factor * a[op.other][c];
            break;
        case RowOp::Kind::scale:
            check(sgn(op.factor) != 0 && op.factor != 1);
            check(testing::displayValue(op.factorText) == op.factor);
            for (auto& v : a[op.row])
                v *= op.factor;
            break;
        }
    }
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (initConstants(), true);
    (void)ready;
    const GridTexts grid = gridFrom(data, size);
    const unsigned pick = size > 2 ? data[2] % 9u : 0u;
    const MethodChoice choice{static_cast<Method>(pick / 3), static_cast<PivotRule>(pick % 3)};

    Collector engine, own;
    const auto engineEnd = reduce(grid, engine.options(), engine);
    const auto ownEnd = reduceByMethod(grid, own.options(), choice, own);
    check(engineEnd.index() == ownEnd.index());
    if (const auto* refusal = std::get_if<Refusal>(&engineEnd)) {
        check(*refusal == std::get<Refusal>(ownEnd));
        check(own.steps.empty());
        return 0;
    }
    check(std::get<RunEnd>(ownEnd) == RunEnd::finished);
    check(!own.steps.empty() && own.steps.front().cells == engine.steps.front().cells);
    if (choice.isClassic()) {
        check(own.steps.size() == engine.steps.size());
        for (std::size_t s = 0; s < own.steps.size(); ++s)
            check(own.steps[s].cells == engine.steps[s].cells &&
                  own.steps[s].ops == engine.steps[s].ops &&
                  own.steps[s].pivots == engine.steps[s].pivots);
    }
    check(own.steps.front().ops.empty());
    engine.checkValues();
    own.checkValues();
    for (std::size_t s = 1; s < own.steps.size(); ++s) {
        check(own.steps[s].cells != own.steps[s - 1].cells);
        check(replay(valuesOf(own.steps[s - 1]), own.steps[s].ops) == valuesOf(own.steps[s]));
    }
    const Rational first = valuesOf(own.steps.front()), last = valuesOf(own.steps.back());
    if (choice.method == Method::gauss)
        check(isEchelon(last) && testing::referenceRref(last) == testing::referenceRref(first));
    else
        check(last == testing::referenceRref(first));
    if (grid.size.row == grid.size.col)
        check(streamDeterminant(own.steps, own.last, grid.size.row) ==
              determinant(engine.steps, engine.last, grid.size.row));
    return 0;
}
