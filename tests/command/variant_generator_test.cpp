// Generated variants, each reduced again by the real program and its answer checked
// against the matrix itself: A x = b, A * inverse = I, the determinant by an elimination
// of the test's own.
#include "command/determinant_steps.h"
#include "command/exact_block.h"
#include "command/inverse.h"
#include "command/method.h"
#include "command/result_summary.h"
#include "command/solution.h"
#include "command/variant_generator.h"
#include "command/variant_key.h"
#include "tests/exact_matrix.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {
namespace {

using testing::QMatrix;

// Generates variants of exercises and proves each one from the outside. A table row becomes
// VariantParams, generateVariants makes the matrices, and each matrix is read back from its texts
// into exact rationals, reduced again step by step, and its answer substituted or recomputed. The
// ranks come from an elimination written here, so a fault shared by the generator and the
// reduction would still show. Further tests cover repeatability by seed, distinct variants within
// one set, and parameters that must be refused with a given reason.
QMatrix valuesOfGrid(const GridTexts& grid) {
    QMatrix m(static_cast<std::size_t>(grid.size.row),
              std::vector<mpq_class>(static_cast<std::size_t>(grid.size.col)));
    for (std::int32_t r = 0; r < grid.size.row; ++r)
        for (std::int32_t c = 0; c < grid.size.col; ++c)
            m[r][c] = testing::displayValue(grid.text(r, c));
    return m;
}

// The rank by an elimination of the test's own, over the rationals.
std::int32_t rankOf(QMatrix a, std::size_t cols) {
    // Counts pivots within the first cols columns only. Called with the unknowns' columns it gives
    // the rank of A, and with one column more the rank of (A|B).
    std::int32_t rank = 0;
    std::size_t lead = 0;
    for (std::size_t c = 0; c < cols && lead < a.size(); ++c) {
        std::size_t p = lead;
        while (p < a.size() && a[p][c] == 0)
            ++p;
        // A column without a pivot leaves lead where it is, so the next column looks for its pivot
        // from the same row.
        if (p == a.size())
            continue;
        std::swap(a[p], a[lead]);
        for (std::size_t r = lead + 1; r < a.size(); ++r) {
            // Must be taken before the inner loop, which starts at j = c and clears the entry the
            // factor is computed from.
            const mpq_class f = a[r][c] / a[lead][c];
            for (std::size_t j = c; j < cols; ++j)
                a[r][j] -= f * a[lead][j];
        }
        ++lead;
        ++rank;
    }
    return rank;
}

// One case of the property test, filled by position, so the order of the fields matters to every
// row of the table below. For systems cols includes the right side: 4 x 5 means four equations in
// four unknowns. An empty rank or freeCount leaves the choice to the generator, and the bounds
// left out fall back to entries up to 9 and denominators up to 6.
struct Row {
    const char* name;
    VariantKind kind;
    std::int32_t rows, cols;
    std::optional<std::int32_t> rank, freeCount;
    std::int64_t maxEntry = 9, maxDenominator = 6;
    bool fractions = false;
    MethodChoice method = {};
    bool large = false; // one seed, two variants: each is reduced several times
};

// Keeps a copy of every step the reduction reports, in order, so that the test can examine all
// intermediate blocks after the run and take the last one as the result.
class StepList final : public StepSink {
public:
    void step(const Step& step) override { steps.push_back(step); }
    std::vector<Step> steps;
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class VariantProperties : public ::testing::TestWithParam<Row> {};

// Every variant of several seeds, from the outside: its size and entries, every block of
// its reduction by reduce(), and its answer checked against the matrix.
TEST_P(VariantProperties, EveryVariantHasWhatWasAsked) {
    const Row& row = GetParam();
    // Small cases cover 5 seeds with 8 variants each, 40 matrices in all; large ones only 2. The
    // seed 4000000000 does not fit a signed 32-bit integer, so a seed narrowed to one would not
    // pass through unchanged.
    const std::vector<std::uint64_t> seeds =
        row.large ? std::vector<std::uint64_t>{1}
                  : std::vector<std::uint64_t>{1, 2, 3, 77, 4000000000};
    const std::int32_t count = row.large ? 2 : 8;
    for (std::uint64_t seed : seeds) {
        VariantParams params;
        params.kind = row.kind;
        params.rows = row.rows;
        params.cols = row.cols;
        params.rank = row.rank;
        params.freeCount = row.freeCount;
        params.maxEntry = row.maxEntry;
        params.maxDenominator = row.maxDenominator;
        params.fractionAnswers = row.fractions;
        params.method = row.method;
        params.count = count;
        params.seed = seed;
        const auto made = generateVariants(params);
        // The streamed message is evaluated only when the assertion fails. Otherwise std::get
        // would throw, because the variant then holds GeneratedVariants.
        ASSERT_TRUE(std::holds_alternative<GeneratedVariants>(made))
            << std::get<GenerationFailure>(made).reason;
        const GeneratedVariants& g = std::get<GeneratedVariants>(made);
        ASSERT_EQ(g.variants.size(), static_cast<std::size_t>(count));
        // Read from the parameters returned with the variants, not from the row: there the rank
        // must be filled in even where the row left it empty.
        const std::int32_t r = *g.params.rank;
        for (const Variant& v : g.variants) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ": " + v.grid.texts.front() + "...");
            ASSERT_EQ(v.grid.size.row, row.rows);
            ASSERT_EQ(v.grid.size.col, row.cols);
            const QMatrix m = valuesOfGrid(v.grid);
            // The written matrix holds integers within the bound even when fractional answers are
            // asked for; fractions may appear only in the steps and the answer.
            for (const auto& line : m)
                for (const mpq_class& x : line) {
                    EXPECT_EQ(x.get_den(), 1);
                    EXPECT_LE(abs(x), row.maxEntry);
                }
            // The real program's reduction of what was written (A|I for an inverse) by
            // the chosen method, the determinant's own for a determinant: every value's
            // denominator within the bound, every pivot an integer where it stands
            // (the normalising rules then scale it to 1, by 1/pivot).
            const GridTexts reduced =
                row.kind == VariantKind::inverse ? withIdentity(v.grid) : v.grid;
            // A determinant is reduced by a method derived from the chosen one, and the steps
            // checked below have to be those of that method.
            const MethodChoice method =
                row.kind == VariantKind::determinant ? determinantMethod(row.method) : row.method;
            StepList list;
            // Anything but a finished run fails here: another RunEnd by the comparison, another
            // alternative of the variant by the exception from std::get.
            ASSERT_EQ(std::get<RunEnd>(reduceBy(reduced, {}, method, list)), RunEnd::finished);
            const std::vector<Step>& steps = list.steps;
            // Pivots of 1 and -1 keep an integer matrix integer all through the elimination. That
            // suits integer answers, but a determinant could then be only 1 or -1 and no
            // fractional answer could arise, so those cases may use pivots up to 3 in absolute
            // value.
            const int pivotBound = row.kind == VariantKind::determinant || row.fractions ? 3 : 1;
            for (const Step& step : steps) {
                for (const std::string& text : step.cells)
                    EXPECT_LE(testing::displayValue(text).get_den(), row.maxDenominator) << text;
                for (const Pivot& p : step.pivots) {
                    // The pivot is read from the cells of the same step, at the position the step
                    // itself marks.
                    const mpq_class pivot = testing::displayValue(step.cell(p.row, p.col));
                    EXPECT_EQ(pivot.get_den(), 1) << pivot;
                    EXPECT_LE(abs(pivot), pivotBound) << pivot;
                }
                // Rows scaled by the other pivot rules are multiplied by 1/pivot, so the
                // reciprocal of the factor recovers the pivot: 1/3 gives 3, while 2/3 would give
                // 3/2 and fail the integer check. The integer rule is left out, as its scaling
                // factors are not held to this form.
                if (row.method.pivot != PivotRule::integer)
                    for (const RowOp& op : step.ops)
                        if (op.kind == RowOp::Kind::scale) {
                            const mpq_class pivot = 1 / op.factor;
                            EXPECT_EQ(pivot.get_den(), 1) << pivot;
                            EXPECT_LE(abs(pivot), pivotBound) << pivot;
                        }
            }
            const std::size_t n = static_cast<std::size_t>(row.cols) - 1; // unknowns
            switch (row.kind) {
            case VariantKind::unique:
            case VariantKind::freeUnknowns: {
                // Equal ranks of A and (A|B) mean the system has a solution; with r below n some
                // unknowns are free.
                EXPECT_EQ(rankOf(m, n), r);
                EXPECT_EQ(rankOf(m, n + 1), r);
                // The last block is brought to reduced echelon form first, because a run by the
                // Gauss method ends before it, and solveSystem is given the reduced form.
                const SystemSolution s = solveSystem(
                    reducedRowEchelon(testing::exactBlockOf(steps.back())), v.grid.size);
                // A particular solution (free unknowns 0) solves every equation, and each
                // free unknown's direction solves the homogeneous system.
                std::vector<mpq_class> x0(n);
                std::int32_t free = 0;
                for (std::size_t j = 0; j < n; ++j) {
                    // Adds 1 for each free unknown; the count is compared after the loop. The use
                    // of at() here turns a list that is too short into a test failure, before the
                    // unchecked indexing that follows.
                    free += s.unknowns.at(j).isFree;
                    x0[j] = s.unknowns[j].isFree ? mpq_class(0) : s.unknowns[j].constant;
                    // Without fractional answers the solution with all free unknowns at 0 must be
                    // made of integers.
                    if (!row.fractions) {
                        EXPECT_EQ(x0[j].get_den(), 1);
                    }
                }
                EXPECT_EQ(free, row.kind == VariantKind::unique ? 0 : *g.params.freeCount);
                for (const auto& line : m) {
                    mpq_class lhs = 0;
                    for (std::size_t j = 0; j < n; ++j)
                        lhs += line[j] * x0[j];
                    EXPECT_EQ(lhs, line[n]);
                }
                // For each free unknown f the direction d has 1 at f, 0 at the other free
                // unknowns, and at each basic one the coefficient of f in its expression. For
                // instance x1 = 4 + 2*x2 - 3*x3 gives (2; 1; 0) for x2 and (-3; 0; 1) for x3.
                for (std::size_t f = 0; f < n; ++f) {
                    if (!s.unknowns[f].isFree)
                        continue;
                    std::vector<mpq_class> d(n);
                    d[f] = 1;
                    for (std::size_t j = 0; j < n; ++j)
                        for (const auto& [x, k] : s.unknowns[j].terms)
                            if (static_cast<std::size_t>(x) == f)
                                d[j] = k;
                    for (const auto& line : m) {
                        mpq_class lhs = 0;
                        for (std::size_t j = 0; j < n; ++j)
                            lhs += line[j] * d[j];
                        // A direction must vanish in every equation whatever the right side is;
                        // otherwise adding a multiple of it to x0 would leave the solution set.
                        EXPECT_EQ(lhs, 0);
                    }
                }
                break;
            }
            case VariantKind::inconsistent:
                EXPECT_EQ(rankOf(m, n), r);
                // The right side adds exactly one to the rank, so some combination of the
                // equations reads 0 = nonzero.
                EXPECT_EQ(rankOf(m, n + 1), r + 1);
                break;
            case VariantKind::rank:
                // No column is a right side here, so all of them count towards the rank.
                EXPECT_EQ(rankOf(m, static_cast<std::size_t>(row.cols)), r);
                break;
            case VariantKind::inverse: {
                const auto inverse =
                    inverseTexts(steps.back(), testing::exactBlockOf(steps.back()), row.rows);
                // The optional is empty when no inverse could be read from the last step, so it
                // must be tested before the elements are used.
                ASSERT_TRUE(inverse);
                QMatrix b(m.size(), std::vector<mpq_class>(m.size()));
                for (std::size_t i = 0; i < m.size(); ++i)
                    for (std::size_t j = 0; j < m.size(); ++j) {
                        // The texts lie row by row in one list: entry (i, j) of an n x n inverse
                        // is at i * n + j.
                        b[i][j] = testing::displayValue((*inverse)[i * m.size() + j]);
                        EXPECT_EQ(b[i][j].get_den(), 1);
                    }
                const QMatrix product = testing::multiply(m, b);
                for (std::size_t i = 0; i < m.size(); ++i)
                    for (std::size_t j = 0; j < m.size(); ++j)
                        EXPECT_EQ(product[i][j], i == j ? 1 : 0);
                break;
            }
            case VariantKind::determinant: {
                const mpq_class det = testing::referenceDeterminant(m);
                // The expected value comes from the written matrix, not from the steps. A zero
                // determinant would mean a singular matrix, which this kind must not produce.
                EXPECT_NE(det, 0);
                EXPECT_EQ(det.get_den(), 1);
                EXPECT_EQ(answerLines(row.kind, v),
                          std::vector<std::string>{"det A = " + det.get_str()});
                break;
            }
            }
        }
    }
}

// The names tell what a row stresses. In unique_5x4_more_equations, five equations in three
// unknowns still have one solution, so two of them depend on the rest. In inconsistent_rank_1_3x4,
// A has rank 1 and (A|B) rank 2. Rows that set the method must repeat the default 9 and 6 and the
// fractions flag, because the fields are filled by position.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VariantProperties,
    ::testing::Values(
        Row{"unique_4x5", VariantKind::unique, 4, 5, {}, {}},
        Row{"unique_6x7", VariantKind::unique, 6, 7, {}, {}},
        Row{"unique_5x4_more_equations", VariantKind::unique, 5, 4, {}, {}},
        Row{"unique_fractions_4x5", VariantKind::unique, 4, 5, {}, {}, 9, 4, true},
        Row{"free_one_4x5_denominators_4", VariantKind::freeUnknowns, 4, 5, {}, 1, 9, 4},
        Row{"free_two_5x6", VariantKind::freeUnknowns, 5, 6, {}, 2},
        Row{"free_three_of_8x9_entries_5", VariantKind::freeUnknowns, 8, 9, {}, 3, 5},
        Row{"inconsistent_4x5", VariantKind::inconsistent, 4, 5, {}, {}},
        Row{"inconsistent_rank_1_3x4", VariantKind::inconsistent, 3, 4, 1, {}},
        Row{"rank_2_of_4x5", VariantKind::rank, 4, 5, 2, {}},
        Row{"rank_3_of_6x4", VariantKind::rank, 6, 4, 3, {}},
        Row{"rank_full_5x5", VariantKind::rank, 5, 5, 5, {}},
        Row{"inverse_3x3", VariantKind::inverse, 3, 3, {}, {}},
        Row{"inverse_6x6", VariantKind::inverse, 6, 6, {}, {}},
        Row{"det_4x4", VariantKind::determinant, 4, 4, {}, {}},
        Row{"det_6x6_denominators_2", VariantKind::determinant, 6, 6, {}, {}, 9, 2},
        Row{"det_8x8_entries_4", VariantKind::determinant, 8, 8, {}, {}, 4},
        // Each method and pivot rule: its own steps are the nice ones.
        Row{"unique_4x5_gauss_unit",
            VariantKind::unique,
            4,
            5,
            {},
            {},
            9,
            6,
            false,
            {Method::gauss, PivotRule::unit}},
        Row{"unique_fractions_4x5_jordan",
            VariantKind::unique,
            4,
            5,
            {},
            {},
            9,
            6,
            true,
            {Method::jordan, PivotRule::first}},
        Row{"free_two_5x6_jordan_integer",
            VariantKind::freeUnknowns,
            5,
            6,
            {},
            2,
            9,
            6,
            false,
            {Method::jordan, PivotRule::integer}},
        Row{"inconsistent_4x5_gauss",
            VariantKind::inconsistent,
            4,
            5,
            {},
            {},
            9,
            6,
            false,
            {Method::gauss, PivotRule::first}},
        Row{"rank_2_of_4x5_classic_unit",
            VariantKind::rank,
            4,
            5,
            2,
            {},
            9,
            6,
            false,
            {Method::classic, PivotRule::unit}},
        Row{"rank_3_of_5x5_classic_integer",
            VariantKind::rank,
            5,
            5,
            3,
            {},
            9,
            6,
            false,
            {Method::classic, PivotRule::integer}},
        Row{"inverse_4x4_jordan_unit",
            VariantKind::inverse,
            4,
            4,
            {},
            {},
            9,
            6,
            false,
            {Method::jordan, PivotRule::unit}},
        Row{"det_5x5_gauss_integer",
            VariantKind::determinant,
            5,
            5,
            {},
            {},
            9,
            6,
            false,
            {Method::gauss, PivotRule::integer}},
        Row{"det_6x6_jordan_unit",
            VariantKind::determinant,
            6,
            6,
            {},
            {},
            9,
            6,
            false,
            {Method::jordan, PivotRule::unit}},
        // Any size: built to meet the bounds, not found by chance.
        Row{"unique_40x41", VariantKind::unique, 40, 41, {}, {}, 9, 6, false, {}, true},
        Row{"free_five_of_40x41", VariantKind::freeUnknowns, 40, 41, {}, 5, 9, 6, false, {}, true},
        Row{"inverse_30x30", VariantKind::inverse, 30, 30, {}, {}, 9, 6, false, {}, true},
        Row{"det_30x30_jordan",
            VariantKind::determinant,
            30,
            30,
            {},
            {},
            9,
            6,
            false,
            {Method::jordan, PivotRule::first},
            true}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(Variants, TheSameSeedGivesTheSameVariantsAndEachVariantItsOwn) {
    VariantParams params;
    params.kind = VariantKind::freeUnknowns;
    params.rows = 4;
    params.cols = 5;
    params.count = 6;
    params.seed = 12345;
    const auto a = std::get<GeneratedVariants>(generateVariants(params));
    const auto b = std::get<GeneratedVariants>(generateVariants(params));
    EXPECT_EQ(variantMatrixLines(a), variantMatrixLines(b));
    // The third variant is made from (seed, 2) alone: the same among three as among six.
    params.count = 3;
    // Only count has changed since the first call, so a difference here would mean that a variant
    // depends on how many are made with it.
    const auto c = std::get<GeneratedVariants>(generateVariants(params));
    EXPECT_EQ(c.variants.at(2).grid.texts, a.variants.at(2).grid.texts);
    params.seed = 12346;
    const auto d = std::get<GeneratedVariants>(generateVariants(params));
    EXPECT_NE(d.variants.at(0).grid.texts, a.variants.at(0).grid.texts);
    // Two variants of one set must differ as well, not only two seeds.
    EXPECT_NE(a.variants.at(0).grid.texts, a.variants.at(1).grid.texts);
}

// One equation a x = b with |a|, |b| <= 1 and a != 0: six systems in all. Six variants
// are those six, each once; a seventh cannot be found.
TEST(Variants, NoTwoVariantsAreTheSame) {
    VariantParams params;
    params.kind = VariantKind::unique;
    params.rows = 1;
    params.cols = 2;
    params.maxEntry = 1;
    params.count = 6;
    params.seed = 9;
    const auto six = std::get<GeneratedVariants>(generateVariants(params));
    std::set<std::vector<std::string>> distinct;
    for (const Variant& v : six.variants)
        distinct.insert(v.grid.texts);
    // Six variants were made, and the set drops duplicates, so equality with these six texts
    // proves both that none was repeated and that none was missed: a is 1 or -1, and b is -1, 0 or
    // 1.
    EXPECT_EQ(distinct,
              (std::set<std::vector<std::string>>{
                  {"1", "-1"}, {"1", "0"}, {"1", "1"}, {"-1", "-1"}, {"-1", "0"}, {"-1", "1"}}));
    params.count = 7;
    const auto seven = generateVariants(params);
    // The whole request fails and names the variant that could not be made; the six that exist are
    // not returned in its place.
    ASSERT_TRUE(std::holds_alternative<GenerationFailure>(seven));
    EXPECT_NE(std::get<GenerationFailure>(seven).reason.find("варианта 7"), std::string::npos);
}

// One set of parameters that has no variants, again with cols including the right side for
// systems. An empty rank or freeCount means that it was not asked for.
struct Impossible {
    const char* name;
    VariantKind kind;
    std::int32_t rows, cols;
    std::optional<std::int32_t> rank, freeCount;
    const char* reason; // a part of the message
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const Impossible& row, std::ostream* out) {
    *out << row.name;
}

class ImpossibleParameters : public ::testing::TestWithParam<Impossible> {};

TEST_P(ImpossibleParameters, AreRefusedWithTheirReason) {
    const Impossible& row = GetParam();
    VariantParams params;
    params.kind = row.kind;
    params.rows = row.rows;
    params.cols = row.cols;
    params.rank = row.rank;
    params.freeCount = row.freeCount;
    // The table has no field for the largest entry, so this one row is recognised by its name. The
    // string_view makes the comparison one of characters rather than of pointers.
    if (std::string_view(row.name) == "entries_too_large")
        params.maxEntry = maxVariantEntry + 1;
    // The check can be called by itself, before anything is generated. generateVariants must
    // refuse the same parameters with the very same text, so the two cannot drift apart.
    const auto problem = parameterProblem(params);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(row.reason), std::string::npos) << *problem;
    const auto made = generateVariants(params);
    ASSERT_TRUE(std::holds_alternative<GenerationFailure>(made));
    EXPECT_EQ(std::get<GenerationFailure>(made).reason, *problem);
}

// The numbers in the messages follow from the sizes. For free_rank_beyond_equations, 2 x 6 has
// five unknowns, and one free unknown leaves rank 4, more than the two equations allow. For
// free_rank_disagrees, rank 2 and one free unknown make 3, not the 4 unknowns of 4 x 5. For
// inconsistent_no_room_for_b, rank 3 would need (A|B) of rank 4 in three rows.
INSTANTIATE_TEST_SUITE_P(
    Rows, ImpossibleParameters,
    ::testing::Values(
        Impossible{"rank_above_size", VariantKind::rank, 4, 5, 5, {}, "ранг 5 больше"},
        Impossible{"rank_zero", VariantKind::rank, 4, 5, 0, {}, "не меньше 1"},
        Impossible{"unique_more_unknowns",
                   VariantKind::unique,
                   3,
                   5,
                   {},
                   {},
                   "неизвестных (4) больше, чем уравнений (3)"},
        Impossible{"unique_rank_short", VariantKind::unique, 4, 4, 2, {}, "ранг равен числу"},
        Impossible{"free_all_unknowns", VariantKind::freeUnknowns, 4, 5, {}, 4, "от 1 до 3"},
        Impossible{
            "free_rank_beyond_equations", VariantKind::freeUnknowns, 2, 6, {}, 1, "ранг 4 больше"},
        Impossible{"free_rank_disagrees", VariantKind::freeUnknowns, 4, 5, 2, 1, "не дают 4"},
        Impossible{
            "inconsistent_no_room_for_b", VariantKind::inconsistent, 3, 4, 3, {}, "ранг (A|B) = 4"},
        Impossible{"inconsistent_one_equation",
                   VariantKind::inconsistent,
                   1,
                   4,
                   {},
                   {},
                   "хотя бы два уравнения"},
        Impossible{"system_without_unknowns", VariantKind::unique, 3, 1, {}, {}, "слишком мал"},
        Impossible{"inverse_not_square", VariantKind::inverse, 3, 4, {}, {}, "не квадратная"},
        Impossible{"det_rank_short", VariantKind::determinant, 3, 3, 2, {}, "ранг 3"},
        Impossible{"free_count_for_rank", VariantKind::rank, 3, 4, {}, 1, "только для free"},
        Impossible{"entries_too_large", VariantKind::rank, 4, 5, {}, {}, "не больше 1000000"}),
    [](const ::testing::TestParamInfo<Impossible>& info) { return std::string(info.param.name); });

// The inverse is read from the reduced form, which the Gauss method does not reach.
TEST(Variants, AnInverseByTheGaussMethodIsRefused) {
    VariantParams params;
    params.kind = VariantKind::inverse;
    // Only the kind and the method are set; the size and the bounds keep their defaults, and the
    // message must name the method as the cause.
    params.method.method = Method::gauss;
    const auto made = generateVariants(params);
    ASSERT_TRUE(std::holds_alternative<GenerationFailure>(made));
    EXPECT_NE(std::get<GenerationFailure>(made).reason.find("метод Гаусса"), std::string::npos);
}

} // namespace
} // namespace korvalen
