// The determinant step by step and Cramer's rule against independent eliminations, and
// the Gauss method's back substitution against the reduced form's solution.
#include "command/back_substitution.h"
#include "command/cramer.h"
#include "command/determinant_steps.h"
#include "command/latex.h"
#include "command/method_reduction.h"
#include "command/result_summary.h"
#include "command/solution.h"
#include "tests/exact_matrix.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace korvalen {
namespace {

using testing::QMatrix;

// A block may cover fewer rows or columns than the n x n matrix, so the copy starts as an all-zero
// square and takes just the block's own cells; what lies outside the block stays zero. The block
// has to fit: rows and cols at most n.
QMatrix valuesOf(const Step& block, std::size_t n) {
    QMatrix m(n, std::vector<mpq_class>(n));
    for (std::int32_t r = 0; r < block.rows; ++r)
        for (std::int32_t c = 0; c < block.cols; ++c)
            m[r][c] = testing::displayValue(block.cell(r, c));
    return m;
}

// Every block of a run by a method, and the values of its last block.
struct KeptRun {
    std::vector<Step> steps;
    ExactBlock last;
};

// The choice reaches reduceByMethod as given, so a caller that wants the determinant's variant of
// a method wraps it in determinantMethod first.
KeptRun keptRun(const QMatrix& a, const MethodChoice& choice) {
    struct Keep : StepSink {
        std::vector<Step> steps;
        void step(const Step& s) override { steps.push_back(s); }
    } keep;
    KeptRun run;
    ReduceOptions options;
    // The reduction writes the final values through this pointer, so run must exist before the
    // call and outlive it.
    options.lastValues = &run.last;
    reduceByMethod(testing::gridOf(a), options, choice, keep);
    run.steps = std::move(keep.steps);
    return run;
}

// The blocks and the lines of one --det run.
struct DetRun {
    std::vector<Step> blocks;
    std::vector<std::string> lines;
    mpq_class value;
};

// Two passes over one matrix: the first feeds DeterminantSteps and keeps the blocks and the value,
// the second lets writeDeterminant produce the text. Block numbers read from the lines are later
// used as indices into blocks, so both passes must get the same matrix and choice.
DetRun detRun(const QMatrix& a, const MethodChoice& choice) {
    DetRun run;
    struct Keep : StepSink {
        // A reference, so that the blocks land directly in the DetRun being returned.
        std::vector<Step>& blocks;
        explicit Keep(std::vector<Step>& b) : blocks(b) {}
        void step(const Step& s) override { blocks.push_back(s); }
    } keep(run.blocks);
    // The line callback does nothing because the text comes from the second pass; the sink given
    // last fills run.blocks.
    DeterminantSteps steps(
        static_cast<std::int32_t>(a.size()), [](const std::string&) {}, &keep);
    ReduceOptions options;
    ExactBlock last;
    options.lastValues = &last;
    reduceByMethod(testing::gridOf(a), options, determinantMethod(choice), steps);
    // finish takes the final values, which reduceByMethod has written to last by now; value is
    // read after it.
    steps.finish(last);
    run.value = steps.value();
    writeDeterminant(
        testing::gridOf(a), {}, choice, [&](const std::string& l) { run.lines.push_back(l); },
        std::nullopt);
    return run;
}

// "det A = -3/2*det A2" read back: the coefficient and the block's number.
std::pair<mpq_class, std::size_t> bookkeeping(const std::string& line) {
    // For the line quoted above, rest is "-3/2*det A2", at is 5, the coefficient is cut as "-3/2*"
    // and the number is read from position 10, giving 2.
    const std::string head = "det A = ";
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    std::string rest = line.substr(head.size());
    const std::size_t at = rest.find("det A");
    EXPECT_NE(at, std::string::npos) << line;
    std::string coefficient = rest.substr(0, at);
    const std::size_t index = std::stoul(rest.substr(at + 5));
    // "det A = det A1" has nothing before the block, which means 1, and "det A = -det A1" means
    // -1. Neither form has a '*', so both must return before the check for one.
    if (coefficient.empty())
        return {1, index};
    if (coefficient == "-")
        return {-1, index};
    EXPECT_EQ(coefficient.back(), '*') << line;
    coefficient.pop_back();
    return {testing::displayValue(coefficient), index};
}

// The name also becomes the suffix of the generated test, so it must be unique and hold only
// letters, digits and underscores.
struct ChoiceRow {
    const char* name;
    MethodChoice choice;
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const ChoiceRow& row, std::ostream* out) {
    *out << row.name;
}

class DeterminantByRule : public ::testing::TestWithParam<ChoiceRow> {};

// On 300 random square matrices: the value is an independent elimination's and the
// status bar's, and every bookkeeping line holds: det A = coefficient * det(its block).
TEST_P(DeterminantByRule, EqualsAnIndependentEliminationAndEveryLineHolds) {
    // The fixed seed restarts the same sequence for each choice, so the rules are compared on
    // equal terms.
    std::mt19937 rng(31);
    for (int i = 0; i < 300; ++i) {
        const std::size_t n = 1 + rng() % 5;
        const QMatrix a = testing::randomMatrix(rng, n, n, 20);
        const mpq_class expected = testing::referenceDeterminant(a);
        const DetRun run = detRun(a, GetParam().choice);
        ASSERT_EQ(run.value, expected) << "matrix " << i;
        // A second route to the same number: determinant() works from the reduced form's stream,
        // without DeterminantSteps.
        const testing::ReducedRun reduced = testing::reducedRun(testing::gridOf(a));
        EXPECT_EQ(determinant(reduced.steps, reduced.last, static_cast<std::int32_t>(n)), expected);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), "det A = " + plainValue(expected));
        std::size_t checked = 0;
        for (const std::string& line : run.lines) {
            // Searching from position 5 steps over the "det A" that opens the line. "det A = -det
            // A1" is checked, while "det A = -6" and "det A = 2*(-3)" name no block and are
            // skipped.
            if (line.rfind("det A = ", 0) != 0 || line.find("det A", 5) == std::string::npos)
                continue;
            const auto [k, index] = bookkeeping(line);
            // Fatal on failure, because the index subscripts blocks in the next statement.
            ASSERT_LT(index, run.blocks.size()) << line;
            EXPECT_EQ(k * testing::referenceDeterminant(valuesOf(run.blocks[index], n)), expected)
                << "matrix " << i << ": " << line;
            EXPECT_EQ(index, ++checked) << "one line per block after the first, in order";
        }
        // With the order check above, this proves that no block after the first lacks its line. A
        // run of one block has no such line and checked stays 0.
        EXPECT_EQ(checked + 1, run.blocks.size());
    }
}

// Method::classic is not in this table; the stream and LaTeX tests below run it.
INSTANTIATE_TEST_SUITE_P(
    Rules, DeterminantByRule,
    ::testing::Values(ChoiceRow{"gauss_first", {Method::gauss, PivotRule::first}},
                      ChoiceRow{"gauss_unit", {Method::gauss, PivotRule::unit}},
                      ChoiceRow{"gauss_integer", {Method::gauss, PivotRule::integer}},
                      ChoiceRow{"jordan_first", {Method::jordan, PivotRule::first}},
                      ChoiceRow{"jordan_integer", {Method::jordan, PivotRule::integer}}),
    [](const auto& info) { return std::string(info.param.name); });

// The status bar's determinant from the stream of every method and pivot rule.
TEST(StreamDeterminant, EqualsAnIndependentEliminationForEveryMethod) {
    // One generator runs on through all nine combinations, so the matrices differ from one
    // combination to the next.
    std::mt19937 rng(61);
    for (Method method : {Method::classic, Method::gauss, Method::jordan})
        for (PivotRule rule : {PivotRule::first, PivotRule::unit, PivotRule::integer})
            for (int i = 0; i < 100; ++i) {
                const std::size_t n = 1 + rng() % 5;
                const QMatrix a = testing::randomMatrix(rng, n, n, 20);
                const KeptRun run = keptRun(a, {method, rule});
                ASSERT_EQ(streamDeterminant(run.steps, run.last, static_cast<std::int32_t>(n)),
                          testing::referenceDeterminant(a))
                    << nameOf(method) << " " << nameOf(rule) << " matrix " << i;
            }
}

// The window writes the determinant's LaTeX from the blocks it kept: the same text as
// korvalen-cli --latex --det streams, ending in the value of an independent elimination.
TEST(LatexDeterminant, IsWhatTheStreamedRunWritesForEveryMethod) {
    std::mt19937 rng(71);
    for (Method method : {Method::classic, Method::gauss, Method::jordan})
        for (bool operations : {false, true})
            for (int i = 0; i < 20; ++i) {
                const std::size_t n = 1 + rng() % 4;
                const QMatrix a = testing::randomMatrix(rng, n, n, 20);
                // The operations flag switches three things at once, the pivot rule, the printed
                // operations and the brackets, so two rounds cover both settings of each.
                const MethodChoice choice{method,
                                          operations ? PivotRule::integer : PivotRule::first};
                LatexOptions options;
                options.showOperations = operations;
                options.brackets = operations ? LatexBrackets::pmatrix : LatexBrackets::bmatrix;
                std::string streamed;
                writeDeterminant(
                    testing::gridOf(a), {}, choice,
                    [&](const std::string& line) { streamed += line + '\n'; }, options);
                // writeDeterminant takes the plain choice, but the kept blocks must come from
                // determinantMethod(choice), or the two texts would describe different reductions.
                const KeptRun run = keptRun(a, determinantMethod(choice));
                const std::string kept =
                    latexDeterminant(run.steps, run.last, static_cast<std::int32_t>(n), options);
                ASSERT_EQ(kept, streamed) << nameOf(method) << " matrix " << i;
                // Comparing the two texts shows just that they agree; this ending ties them to a
                // value computed elsewhere.
                const std::string value =
                    "\\[\\det A = " + latexNumber(testing::referenceDeterminant(a)) + "\\]\n";
                EXPECT_TRUE(kept.ends_with(value)) << kept;
            }
}

// With zeros below the diagonal the determinant is the diagonal's product, 2*(-3) = -6. The 7
// plays no part, and the negative factor is written in parentheses.
TEST(DeterminantSteps, NamesTheMatrixAsEnteredWhenItIsTriangularAlready) {
    std::vector<std::string> lines;
    writeDeterminant(
        testing::gridOf(testing::valuesOf({{"2", "7"}, {"0", "-3"}})), {}, {},
        [&](const std::string& l) { lines.push_back(l); }, std::nullopt);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "det A = 2*(-3)");
    EXPECT_EQ(lines.back(), "det A = -6");
}

// Without its zero row and column the matrix would be the single cell 2, with determinant 2; the
// entered size has to count for the answer to be 0.
TEST(DeterminantSteps, AZeroBorderOutsideTheReportIsAZeroDeterminant) {
    std::vector<std::string> lines;
    writeDeterminant(
        testing::gridOf(testing::valuesOf({{"2", "0"}, {"0", "0"}})), {}, {},
        [&](const std::string& l) { lines.push_back(l); }, std::nullopt);
    EXPECT_EQ(lines.back(), "det A = 0");
}

// On 300 random systems: D is an independent determinant, and where D != 0 the xi
// satisfy A x = b; where D = 0, A is singular indeed.
TEST(Cramer, SolvesRandomSystems) {
    std::mt19937 rng(41);
    int solved = 0;
    for (int i = 0; i < 300; ++i) {
        const std::size_t n = 1 + rng() % 5;
        // Column n, the last of the n + 1, is the right-hand side b; it is dropped below to get A
        // alone.
        const QMatrix ab = testing::randomMatrix(rng, n, n + 1, 15);
        const auto outcome = cramer(testing::gridOf(ab), {});
        const CramerAnswer& answer = std::get<CramerAnswer>(outcome);
        QMatrix a = ab;
        for (auto& row : a)
            row.pop_back();
        ASSERT_EQ(answer.d, testing::referenceDeterminant(a)) << "system " << i;
        const auto x = answer.unknowns();
        // With D = 0 there are no quotients Di/D, so the unknowns are empty and the output is a
        // single message.
        if (answer.d == 0) {
            EXPECT_TRUE(x.empty());
            EXPECT_EQ(cramerLines(answer),
                      std::vector<std::string>{"D = 0: правило Крамера неприменимо"});
            continue;
        }
        ++solved;
        ASSERT_EQ(x.size(), n);
        for (std::size_t r = 0; r < n; ++r) {
            // The sums are exact rationals, so they are compared with b for equality, without a
            // tolerance.
            mpq_class sum = 0;
            for (std::size_t c = 0; c < n; ++c)
                sum += ab[r][c] * x[c];
            EXPECT_EQ(sum, ab[r][n]) << "system " << i << " row " << r;
        }
        const auto lines = cramerLines(answer);
        // For n = 2 that is five lines: "D = ..." at index 0 and "x2 = D2/D = ..." at index 4.
        ASSERT_EQ(lines.size(), 2 * n + 1);
        EXPECT_EQ(lines[0], "D = " + plainValue(answer.d));
        EXPECT_EQ(lines[2 * n], "x" + std::to_string(n) + " = D" + std::to_string(n) +
                                    "/D = " + plainValue(x[n - 1]));
    }
    // Systems with D = 0 skip the substitution check, so more than half of the 300 must have
    // reached it.
    EXPECT_GT(solved, 150);
}

// The bad cell is the right-hand side of a one-unknown system; the refusal reports its column
// counted from 0.
TEST(Cramer, RefusesACellAsTheReductionDoes) {
    GridTexts grid(rasm{1, 2});
    grid.text(0, 0) = "1";
    grid.text(0, 1) = "1/0";
    const auto outcome = cramer(grid, {});
    ASSERT_TRUE(std::holds_alternative<Refusal>(outcome));
    EXPECT_EQ(std::get<Refusal>(outcome).col, 1);
}

// Each back substitution line ends in the value the reduced form gives the unknown.
TEST(BackSubstitution, EndsInTheReducedFormsSolution) {
    std::mt19937 rng(51);
    int lines = 0;
    for (int i = 0; i < 300; ++i) {
        // At least two columns, so that there is an unknown besides the right-hand side. Rows and
        // unknowns need not match in number, which brings in free unknowns and inconsistent
        // systems.
        const std::size_t rows = 1 + rng() % 4, cols = 2 + rng() % 4;
        const QMatrix ab = testing::randomMatrix(rng, rows, cols, 20);
        const GridTexts grid = testing::gridOf(ab);
        struct Ignore : StepSink {
            void step(const Step&) override {}
        } blocks;
        ReduceOptions options;
        ExactBlock gauss;
        options.lastValues = &gauss;
        reduceByMethod(grid, options, {Method::gauss, PivotRule::first}, blocks);
        // The expected answer comes from a separate reduction to the reduced form, not from the
        // Gauss values that back substitution reads.
        const SystemSolution solution = solveSystem(testing::reducedRun(grid).last, grid.size);
        const auto back = backSubstitutionLines(gauss, grid.size);
        // Nothing to substitute: an inconsistent system, or no basic unknown at all.
        if ((solution.kind != SystemSolution::Kind::unique &&
             solution.kind != SystemSolution::Kind::infinite) ||
            solution.profile.rank == 0) {
            EXPECT_TRUE(back.empty()) << "system " << i;
            continue;
        }
        // The reduced form's lines, "x2 = 3 - 2*x3", give each unknown's final text.
        const auto expected = solutionLines(solution, Notation::plain);
        // A blank line, the heading and at least one unknown, since the rank is above 0 here.
        ASSERT_GE(back.size(), 3u);
        EXPECT_EQ(back[0], "");
        EXPECT_EQ(back[1], "обратный ход:");
        // Starts at the largest value so that the first unknown passes the descending check.
        std::size_t previous = SIZE_MAX;
        for (std::size_t k = 2; k < back.size(); ++k, ++lines) {
            const std::string& line = back[k];
            // For "x2 = ..." the space is at 2, so the digits "2" are cut out and become the
            // zero-based index 1.
            const std::size_t x = std::stoul(line.substr(1, line.find(' ') - 1)) - 1;
            EXPECT_LT(x, previous) << "from the last basic unknown to the first";
            previous = x;
            // Unknown x stands at 1 + x because the solution's first line is not an unknown's.
            const std::string& full = expected.at(1 + x);
            const std::string value = full.substr(full.find(" = ") + 3);
            // A back substitution line may chain several equalities, so its value follows the last
            // " = ", while the reduced form's value follows the first.
            EXPECT_EQ(line.substr(line.rfind(" = ") + 3), value) << "system " << i << ": " << line;
        }
        // One line per basic unknown; free unknowns get none.
        EXPECT_EQ(back.size() - 2, static_cast<std::size_t>(solution.profile.rank));
    }
    EXPECT_GT(lines, 200);
}

} // namespace
} // namespace korvalen
