// The methods' elimination: classic with the first pivot makes the engine's very stream,
// and every method and pivot rule writes a chain that replays, ends where its method
// says, and keeps the matrix's row space.
#include "command/method.h"
#include "command/method_reduction.h"
#include "command/report_writer.h"
#include "command/result_summary.h"
#include "tests/exact_matrix.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using testing::QMatrix;

// Feeds seeded random grids to reduce and reduceByMethod and checks the blocks they emit by
// separate exact arithmetic. streamOf gathers the blocks of one run; the classic tests compare the
// two reducers' output directly, while the parameterised test turns each block into rationals,
// replays the next block's operations on it and expects that next block. A plain Gauss-Jordan
// elimination kept here judges the last block, so the verdict does not lean on the reducers under
// test. The remaining tests cover integer entries, cancellation and a refused cell.
struct Collector : StepSink {
    std::vector<Step> steps;
    void step(const Step& s) override { steps.push_back(s); }
};

// With engine set, choice is ignored and reduce runs; otherwise reduceByMethod runs with the same
// default options, so two calls on one grid differ in the reducer alone.
std::vector<Step> streamOf(const GridTexts& grid, const MethodChoice& choice, bool engine = false) {
    Collector collector;
    ReduceOptions options;
    const auto outcome = engine ? reduce(grid, options, collector)
                                : reduceByMethod(grid, options, choice, collector);
    // The outcome holds either a RunEnd or a refusal, so the alternative is tested before
    // std::get. A refused or cancelled run throws, which keeps a partial stream from being
    // compared as if it were whole.
    if (!std::holds_alternative<RunEnd>(outcome) || std::get<RunEnd>(outcome) != RunEnd::finished)
        throw std::runtime_error("the reduction did not finish");
    return collector.steps;
}

// Texts a student types, the sign in the denominator, decimals and a negative zero
// among them, with whole zero rows and columns, equal rows and a zero border often
// enough that the extent, the exchanges and the skipped blocks are all exercised.
GridTexts randomGrid(std::mt19937& rng) {
    std::uniform_int_distribution<int> dim(1, 6), num(-9, 9), den(1, 5), pick(0, 99);
    // Braces evaluate left to right, so the row count is drawn before the column count. Grids have
    // 1 to 6 rows and 2 to 7 columns.
    const rasm size{dim(rng), dim(rng) + 1};
    GridTexts grid(size);
    // About three grids in ten get a zero row, and independently a zero column; -1 matches no
    // index and so means none.
    const int zeroRow = pick(rng) < 30 ? pick(rng) % size.row : -1;
    const int zeroCol = pick(rng) < 30 ? pick(rng) % size.col : -1;
    for (std::int32_t r = 0; r < size.row; ++r)
        for (std::int32_t c = 0; c < size.col; ++c) {
            // One draw picks the form of the cell and, for a zero, its spelling: 7 gives a blank
            // (7 % 3 is 1) and 8 gives "-0". In a forced zero row or column the draw may be
            // anything up to 99, so the three spellings still mix.
            const int kind = pick(rng);
            std::string& t = grid.text(r, c);
            if (r == zeroRow || c == zeroCol || kind < 25)
                t = kind % 3 == 0 ? "0" : kind % 3 == 1 ? "" : "-0";
            else if (kind < 60)
                t = std::to_string(num(rng));
            else if (kind < 75)
                t = std::to_string(num(rng)) + "/" + std::to_string(den(rng));
            else if (kind < 85)
                t = std::to_string(1 + pick(rng) % 9) + "/-" + std::to_string(den(rng));
            else
                t = std::to_string(num(rng)) + ",5";
        }
    // Runs after the cells are filled, so the last row copies finished texts; the rank is then
    // below the row count and elimination has to produce a zero row.
    if (size.row > 1 && pick(rng) < 20) // two equal rows
        for (std::int32_t c = 0; c < size.col; ++c)
            grid.text(size.row - 1, c) = grid.text(0, c);
    return grid;
}

// Reads the printed texts back as exact values, so blocks compared through this function may
// differ in spelling but not in value.
QMatrix valuesOf(const Step& block) {
    QMatrix m(static_cast<std::size_t>(block.rows), std::vector<mpq_class>(block.cols));
    for (std::int32_t r = 0; r < block.rows; ++r)
        for (std::int32_t c = 0; c < block.cols; ++c)
            m[r][c] = testing::displayValue(block.cell(r, c));
    return m;
}

// The reduced row echelon form by plain Gauss-Jordan over the rationals.
QMatrix rref(QMatrix a) {
    const std::size_t rows = a.size(), cols = a.at(0).size();
    std::size_t lead = 0;
    // lead is both the next pivot row and the number of pivots found, so it moves only when a
    // column has one. For rows 0 2 / 0 4, column 0 leaves it at 0; column 1 then makes the rows 0
    // 1 / 0 0.
    for (std::size_t c = 0; c < cols && lead < rows; ++c) {
        std::size_t p = lead;
        while (p < rows && a[p][c] == 0)
            ++p;
        if (p == rows)
            continue;
        std::swap(a[p], a[lead]);
        // The pivot is copied because the loop below overwrites it. Dividing 2 4 by the cell
        // itself would turn the 2 into 1 first and then leave the 4 undivided.
        const mpq_class k = a[lead][c];
        for (auto& v : a[lead])
            v /= k;
        for (std::size_t r = 0; r < rows; ++r)
            if (r != lead && a[r][c] != 0) {
                // Copied for the same reason: the cell becomes 0 when j reaches c, and the columns
                // to its right would then not be changed.
                const mpq_class f = a[r][c];
                for (std::size_t j = 0; j < cols; ++j)
                    a[r][j] -= f * a[lead][j];
            }
        ++lead;
    }
    return a;
}

// Counts the nonzero rows of the reduced form; the break keeps a row with several nonzero entries
// from counting more than once.
std::size_t rankOf(const QMatrix& a) {
    std::size_t rank = 0;
    for (const auto& row : rref(a))
        for (const mpq_class& v : row)
            if (v != 0) {
                ++rank;
                break;
            }
    return rank;
}

// Row echelon form: zero rows last, each leading entry right of the one above.
bool isEchelon(const QMatrix& a) {
    // Starting at -1 lets the first lead stand in column 0. Leads in columns 0, 2, 1 fail at the
    // third row, and a matrix of zeros passes.
    std::int64_t lastLead = -1;
    bool zeroSeen = false;
    for (const auto& row : a) {
        std::int64_t lead = -1;
        for (std::size_t c = 0; c < row.size() && lead < 0; ++c)
            if (row[c] != 0)
                lead = static_cast<std::int64_t>(c);
        if (lead < 0) {
            zeroSeen = true;
            continue;
        }
        if (zeroSeen || lead <= lastLead)
            return false;
        lastLead = lead;
    }
    return true;
}

// The block before with the block's operations replayed on it, exactly.
QMatrix replay(QMatrix a, const std::vector<RowOp>& ops) {
    // Operations run in list order, each on the result of the one before. Failures are reported
    // with EXPECT because the ASSERT forms need a function that returns void.
    for (const RowOp& op : ops) {
        switch (op.kind) {
        case RowOp::Kind::exchange:
            std::swap(a.at(op.row), a.at(op.other));
            break;
        case RowOp::Kind::addMultiple:
            // A row added to itself would really be a scaling by 1 + factor, and a factor of -1
            // would wipe the row out.
            EXPECT_NE(op.row, op.other);
            for (std::size_t c = 0; c < a[0].size(); ++c)
                a.at(op.row)[c] += op.factor * a.at(op.other)[c];
            break;
        case RowOp::Kind::scale:
            // Scaling by zero would lose the row and could not be reversed, so the row space might
            // shrink.
            EXPECT_NE(op.factor, 0);
            for (mpq_class& v : a.at(op.row))
                v *= op.factor;
            break;
        }
        // An exchange has no factor to check. For the other kinds the printed factor must read
        // back as the exact one, wherever its sign is written.
        if (op.kind != RowOp::Kind::exchange) {
            EXPECT_EQ(testing::displayValue(op.factorText), op.factor);
        }
    }
    return a;
}

TEST(ClassicFirst, MakesTheEnginesStreamOnRandomGrids) {
    std::mt19937 rng(20);
    for (int i = 0; i < 600; ++i) {
        const GridTexts grid = randomGrid(rng);
        const auto engine = streamOf(grid, {}, true);
        // The empty braces take MethodChoice's default values, so this also pins what a caller
        // gets who names neither a method nor a pivot rule.
        const auto own = streamOf(grid, {});
        // Fatal, because the loop below indexes both streams by the same s.
        ASSERT_EQ(own.size(), engine.size()) << "grid " << i;
        for (std::size_t s = 0; s < own.size(); ++s) {
            ASSERT_EQ(own[s].rows, engine[s].rows) << "grid " << i << " block " << s;
            ASSERT_EQ(own[s].cols, engine[s].cols);
            // Cells are compared as texts, so equal values written differently count as a mismatch
            // here.
            ASSERT_EQ(own[s].cells, engine[s].cells) << "grid " << i << " block " << s;
            ASSERT_EQ(own[s].ops, engine[s].ops) << "grid " << i << " block " << s;
            ASSERT_EQ(own[s].pivots, engine[s].pivots) << "grid " << i << " block " << s;
        }
    }
}

// The report and its operation lines, byte for byte, through the report writer.
TEST(ClassicFirst, WritesTheEnginesReportWithOperations) {
    std::mt19937 rng(2020);
    for (int i = 0; i < 300; ++i) {
        const GridTexts grid = randomGrid(rng);
        std::vector<std::string> engine, own;
        ReportWriter engineReport([&](const std::string& l) { engine.push_back(l); }, true);
        ReportWriter ownReport([&](const std::string& l) { own.push_back(l); }, true);
        reduce(grid, {}, engineReport);
        reduceByMethod(grid, {}, {}, ownReport);
        ASSERT_EQ(own, engine) << "grid " << i;
    }
}

struct ChoiceRow {
    const char* name;
    MethodChoice choice;
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const ChoiceRow& row, std::ostream* out) {
    *out << row.name;
}

class EveryMethod : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(EveryMethod, ChainReplaysAndEndsInItsForm) {
    const MethodChoice choice = GetParam().choice;
    // The fixed seed gives each choice the same 300 grids, so a failure under one rule can be set
    // beside the others by grid number.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        const GridTexts grid = randomGrid(rng);
        const auto steps = streamOf(grid, choice);
        ASSERT_FALSE(steps.empty());
        // The first block is the starting matrix, which no operation produced; the replay
        // therefore begins with the second.
        EXPECT_TRUE(steps.front().ops.empty());
        for (std::size_t s = 1; s < steps.size(); ++s) {
            // Replaying from the previous printed block, not from a running result, pins an error
            // to the block where it arises.
            const QMatrix next = replay(valuesOf(steps[s - 1]), steps[s].ops);
            ASSERT_EQ(next, valuesOf(steps[s])) << "grid " << i << " block " << s;
            EXPECT_NE(steps[s].cells, steps[s - 1].cells) << "a block that repeats the one before";
            for (const RowOp& op : steps[s].ops) {
                // Each of these three operations would leave the matrix unchanged: times 1, plus 0
                // times a row, a row exchanged with itself.
                EXPECT_FALSE(op.kind == RowOp::Kind::scale && op.factor == 1);
                EXPECT_FALSE(op.kind == RowOp::Kind::addMultiple && op.factor == 0);
                EXPECT_FALSE(op.kind == RowOp::Kind::exchange && op.row == op.other);
            }
        }
        const QMatrix first = valuesOf(steps.front()), last = valuesOf(steps.back());
        if (choice.method == Method::gauss) {
            EXPECT_TRUE(isEchelon(last)) << "grid " << i;
            EXPECT_EQ(rankOf(last), rankOf(first));
            // An echelon form is not unique, so the last block is not compared with a fixed
            // answer; the reduced form is unique for a row space, so both ends are reduced first.
            EXPECT_EQ(rref(last), rref(first)) << "the same row space";
        } else {
            EXPECT_TRUE(isReducedEchelon(testing::exactBlockOf(steps.back()))) << "grid " << i;
            EXPECT_EQ(last, rref(first)) << "grid " << i;
        }
        // The bound is the starting block plus one block for each pivot: rank 3 allows at most
        // four blocks. It is not required of the integer rule.
        if (choice.method == Method::jordan && choice.pivot != PivotRule::integer) {
            EXPECT_LE(steps.size(), rankOf(first) + 1);
        }
    }
}

// Fraction-free under the Gauss method: an integer matrix stays integer in every block.
TEST(IntegerRule, KeepsAnIntegerMatrixIntegerUnderGauss) {
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) {
        const std::size_t rows = 1 + rng() % 6, cols = 1 + rng() % 7;
        QMatrix m = testing::randomMatrix(rng, rows, cols);
        // Keeps only the numerators, so -3/2 becomes -3 and the run starts from integers.
        for (auto& row : m)
            for (auto& v : row)
                v = v.get_num();
        for (const Step& s : streamOf(testing::gridOf(m), {Method::gauss, PivotRule::integer}))
            for (const std::string& text : s.cells)
                ASSERT_EQ(text.find('/'), std::string::npos) << "grid " << i;
    }
}

// A stop raised while the blocks arrive ends the run between row operations, with the
// blocks finished so far; a refused cell streams nothing.
TEST(MethodRun, StopsWhenTheControlSaysSo) {
    // Raises the flag from inside step, while the reducer is still handing over the block. The
    // control is held by reference because the reducer must see the same flag through its options.
    struct StopAfterFirst : StepSink {
        RunControl& control;
        int blocks = 0;
        explicit StopAfterFirst(RunControl& c) : control(c) {}
        void step(const Step&) override {
            ++blocks;
            control.stop.store(true);
        }
    };
    RunControl control;
    StopAfterFirst sink(control);
    ReduceOptions options;
    options.control = &control;
    const GridTexts grid = testing::gridOf(testing::valuesOf({{"2", "1"}, {"4", "5"}}));
    const auto outcome = reduceByMethod(grid, options, {Method::jordan, PivotRule::unit}, sink);
    EXPECT_EQ(std::get<RunEnd>(outcome), RunEnd::cancelled);
    // The matrix 2 1 / 4 5 still needs row operations, so a count of one shows that the run did
    // not go on to its answer.
    EXPECT_EQ(sink.blocks, 1);

    GridTexts bad = grid;
    bad.text(1, 0) = "1/0";
    Collector none;
    const auto refused = reduceByMethod(bad, {}, {Method::gauss, PivotRule::integer}, none);
    ASSERT_TRUE(std::holds_alternative<Refusal>(refused));
    // Refusal rows count from 0, like the indices of text, so the bad cell set at (1, 0) is
    // reported in row 1.
    EXPECT_EQ(std::get<Refusal>(refused).row, 1);
    EXPECT_TRUE(none.steps.empty());
}

// The full product of three methods and three pivot rules. A new method or rule is tested only
// once it has rows here.
const ChoiceRow choiceRows[] = {
    {"classic_first", {Method::classic, PivotRule::first}},
    {"classic_unit", {Method::classic, PivotRule::unit}},
    {"classic_integer", {Method::classic, PivotRule::integer}},
    {"gauss_first", {Method::gauss, PivotRule::first}},
    {"gauss_unit", {Method::gauss, PivotRule::unit}},
    {"gauss_integer", {Method::gauss, PivotRule::integer}},
    {"jordan_first", {Method::jordan, PivotRule::first}},
    {"jordan_unit", {Method::jordan, PivotRule::unit}},
    {"jordan_integer", {Method::jordan, PivotRule::integer}},
};

// The name becomes the end of the test's name, as in
// Methods/EveryMethod.ChainReplaysAndEndsInItsForm/gauss_unit, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Methods, EveryMethod, ::testing::ValuesIn(choiceRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvalen
