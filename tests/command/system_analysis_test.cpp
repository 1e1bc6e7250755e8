// The analysis of A X = B: verdict, unknowns, X0, the fundamental system and the
// check, against systems solved by hand and products computed here.
#include "command/system_analysis.h"
#include "tests/exact_matrix.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalen {
namespace {

using testing::QMatrix;
using testing::valuesOf;

// Holds the analysis of a linear system against lines worked by hand and against arithmetic done
// here. A matrix of exact rationals is reduced, its entered and last blocks go to
// SystemAnalysis::of, and the result is compared as text and substituted back into the equations
// by expectSolves. Some tests pass blocks of their own choosing instead, to show which last blocks
// are accepted and which make the analysis throw. Random systems are compared with a separate
// elimination, so the expected ranks do not come from the code under test. The last column is B
// unless the system is homogeneous; then every column belongs to an unknown.
struct Row {
    const char* name;
    std::vector<std::vector<const char*>> matrix;
    bool homogeneous;
    std::vector<std::string> lines; // what follows today's solution lines
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it the struct would be dumped as raw bytes, pointers included.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Makes an n x 1 matrix, one row per element, so that testing::multiply can serve for a matrix
// times a vector.
QMatrix columnOf(const std::vector<mpq_class>& v) {
    QMatrix m;
    for (const mpq_class& x : v)
        m.push_back({x});
    return m;
}

// The analysis of the real run of the matrix.
SystemAnalysis analysed(const QMatrix& m, bool homogeneous) {
    const auto run = testing::reducedRun(testing::gridOf(m));
    // The column count is read from the first row, so the matrix must have at least one row.
    const rasm size{static_cast<std::int32_t>(m.size()), static_cast<std::int32_t>(m[0].size())};
    return SystemAnalysis::of(run.entered, run.last, size, homogeneous);
}

// A X0 = B and A Фi = 0 multiplied out here, and the Фi independent: unknown number
// free[i] is 1 in Фi and 0 in every other.
void expectSolves(const QMatrix& m, const SystemAnalysis& a) {
    // Only the first n columns are copied into A, which drops B where there is one. With no
    // unknowns at all the rows of A are simply empty.
    const std::size_t n = static_cast<std::size_t>(a.unknowns());
    QMatrix A;
    for (const auto& row : m)
        A.emplace_back(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n));
    const QMatrix ax0 = testing::multiply(A, columnOf(a.particular()));
    // For a homogeneous system n is the full width of the row, so m[i][n] would lie past its end;
    // the conditional never evaluates it in that case and expects 0.
    for (std::size_t i = 0; i < m.size(); ++i)
        EXPECT_EQ(ax0[i][0], a.homogeneous() ? mpq_class(0) : m[i][n]) << "row " << i + 1;
    // The loops below index both lists by the same k and j, so their sizes must agree first. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(a.fundamental().size(), a.freeUnknowns().size());
    for (std::size_t k = 0; k < a.fundamental().size(); ++k) {
        const QMatrix aphi = testing::multiply(A, columnOf(a.fundamental()[k]));
        for (std::size_t i = 0; i < m.size(); ++i)
            EXPECT_EQ(aphi[i][0], 0) << "Ф" << k + 1 << ", row " << i + 1;
        for (std::size_t j = 0; j < a.freeUnknowns().size(); ++j)
            EXPECT_EQ(a.fundamental()[k][a.freeUnknowns()[j]], j == k ? 1 : 0);
    }
    // X0 is the particular solution with every free unknown at 0. Another solution would satisfy A
    // X0 = B just as well, so this has to be checked apart from the product.
    for (std::int32_t x : a.freeUnknowns())
        EXPECT_EQ(a.particular()[x], 0);
}

// Suite for the hand-worked table. The plain TESTs below that share its name do not use this
// fixture and take no parameter.
class Analysis : public ::testing::TestWithParam<Row> {};

TEST_P(Analysis, LinesAsWorkedByHand) {
    const QMatrix m = valuesOf(GetParam().matrix);
    const SystemAnalysis a = analysed(m, GetParam().homogeneous);
    // The analysis begins with an empty line that sets it off from what is printed before it; the
    // table leaves it out and it is added here once for all rows.
    std::vector<std::string> expected{""};
    expected.insert(expected.end(), GetParam().lines.begin(), GetParam().lines.end());
    EXPECT_EQ(analysisLines(a), expected);
    // An inconsistent system has no X0 or fundamental system to substitute.
    if (a.verdict() != SystemAnalysis::Verdict::inconsistent)
        expectSolves(m, a);
}

// Worked example, infiniteOneFree: row 3 is the sum of rows 1 and 2, so the rank is 2 and x3 is
// free. Adding the first two equations gives 2*x1 + 3*x3 = 11, so x1 = 11/2 - 3/2*x3, and then x2
// = 1/2 + 1/2*x3. The constants form X0 and the coefficients of x3 form Ф1. The last row has a
// single column, which is B, so there are no unknowns and 0 = 3 alone makes it inconsistent.
INSTANTIATE_TEST_SUITE_P(
    Systems, Analysis,
    ::testing::Values(
        Row{"unique",
            {{"2", "1", "-1", "8"}, {"-3", "-1", "2", "-11"}, {"-2", "1", "2", "-3"}},
            false,
            {"ранг A = 3, ранг (A|B) = 3", "система совместна и определённая",
             "базисные неизвестные: x1, x2, x3; свободные: нет", "частное решение: X0 = (2; 3; -1)",
             "ФСР: нет", "общее решение: X = X0", "проверка: A*X0 = B — верно"}},
        // Row 3 is row 1 plus row 2 on the left, but not on the right.
        Row{"inconsistentRanks2And3",
            {{"1", "1", "1", "1"}, {"1", "1", "2", "2"}, {"2", "2", "3", "4"}},
            false,
            {"ранг A = 2, ранг (A|B) = 3", "система несовместна: ранг A < ранг (A|B)"}},
        Row{"infiniteOneFree",
            {{"1", "1", "1", "6"}, {"1", "-1", "2", "5"}, {"2", "0", "3", "11"}},
            false,
            {"ранг A = 2, ранг (A|B) = 2",
             "система совместна и неопределённая, свободных неизвестных: 1",
             "базисные неизвестные: x1, x2; свободные: x3", "частное решение: X0 = (11/2; 1/2; 0)",
             "ФСР:", "Ф1 = (-3/2; 1/2; 1)", "общее решение: X = X0 + c1*Ф1",
             "проверка: A*X0 = B, A*Ф1 = 0 — верно"}},
        Row{"infiniteTwoFree",
            {{"1", "2", "3", "4", "5"}, {"2", "4", "6", "8", "10"}, {"1", "0", "1", "0", "1"}},
            false,
            {"ранг A = 2, ранг (A|B) = 2",
             "система совместна и неопределённая, свободных неизвестных: 2",
             "базисные неизвестные: x1, x2; свободные: x3, x4",
             "частное решение: X0 = (1; 2; 0; 0)", "ФСР:", "Ф1 = (-1; -1; 1; 0)",
             "Ф2 = (0; -2; 0; 1)", "общее решение: X = X0 + c1*Ф1 + c2*Ф2",
             "проверка: A*X0 = B, A*Ф1 = 0, A*Ф2 = 0 — верно"}},
        Row{"homogeneousNonTrivial",
            {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}},
            true,
            {"ранг A = 2, ранг (A|B) = 2",
             "система совместна и неопределённая, свободных неизвестных: 1",
             "базисные неизвестные: x1, x2; свободные: x3", "ФСР:", "Ф1 = (1; -2; 1)",
             "общее решение: X = c1*Ф1", "проверка: A*Ф1 = 0 — верно"}},
        Row{"homogeneousOnlyZero",
            {{"2", "1"}, {"1", "1"}},
            true,
            {"ранг A = 2, ранг (A|B) = 2", "система совместна и определённая",
             "базисные неизвестные: x1, x2; свободные: нет", "только нулевое решение"}},
        Row{"zeroMatrix",
            {{"0", "0", "0"}, {"0", "0", "0"}},
            false,
            {"ранг A = 0, ранг (A|B) = 0",
             "система совместна и неопределённая, свободных неизвестных: 2",
             "базисные неизвестные: нет; свободные: x1, x2", "частное решение: X0 = (0; 0)",
             "ФСР:", "Ф1 = (1; 0)", "Ф2 = (0; 1)", "общее решение: X = X0 + c1*Ф1 + c2*Ф2",
             "проверка: A*X0 = B, A*Ф1 = 0, A*Ф2 = 0 — верно"}},
        Row{"singleEquation",
            {{"2", "-4", "6", "8"}},
            false,
            {"ранг A = 1, ранг (A|B) = 1",
             "система совместна и неопределённая, свободных неизвестных: 2",
             "базисные неизвестные: x1; свободные: x2, x3", "частное решение: X0 = (4; 0; 0)",
             "ФСР:", "Ф1 = (2; 1; 0)", "Ф2 = (-3; 0; 1)", "общее решение: X = X0 + c1*Ф1 + c2*Ф2",
             "проверка: A*X0 = B, A*Ф1 = 0, A*Ф2 = 0 — верно"}},
        Row{"onlyARightSide",
            {{"0"}, {"3"}},
            false,
            {"ранг A = 0, ранг (A|B) = 1", "система несовместна: ранг A < ранг (A|B)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The step view names the vectors and draws them as columns beside the lines.
TEST(AnalysisNamed, VectorsByNameAlone) {
    const QMatrix m = valuesOf(
        {{"1", "2", "3", "4", "5"}, {"2", "4", "6", "8", "10"}, {"1", "0", "1", "0", "1"}});
    EXPECT_EQ(analysisLines(analysed(m, false), Notation::textbook, VectorLayout::named),
              (std::vector<std::string>{
                  "", "ранг A = 2, ранг (A|B) = 2",
                  "система совместна и неопределённая, свободных неизвестных: 2",
                  "базисные неизвестные: x₁, x₂; свободные: x₃, x₄", "частное решение: X₀",
                  "ФСР: Ф₁, Ф₂", "общее решение: X = X₀ + c₁·Ф₁ + c₂·Ф₂",
                  "проверка: A·X₀ = B, A·Ф₁ = 0, A·Ф₂ = 0 — верно"}));
    // A homogeneous system has no X0; a unique solution no ФСР.
    const QMatrix h = valuesOf({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    EXPECT_EQ(
        analysisLines(analysed(h, true), Notation::plain, VectorLayout::named),
        (std::vector<std::string>{"", "ранг A = 2, ранг (A|B) = 2",
                                  "система совместна и неопределённая, свободных неизвестных: 1",
                                  "базисные неизвестные: x1, x2; свободные: x3", "ФСР: Ф1",
                                  "общее решение: X = c1*Ф1", "проверка: A*Ф1 = 0 — верно"}));
    const QMatrix u =
        valuesOf({{"2", "1", "-1", "8"}, {"-3", "-1", "2", "-11"}, {"-2", "1", "2", "-3"}});
    const auto unique = analysisLines(analysed(u, false), Notation::plain, VectorLayout::named);
    // Eight lines counting the empty first one; the ASSERT protects the indexing below.
    ASSERT_EQ(unique.size(), 8u);
    EXPECT_EQ(unique[4], "частное решение: X0");
    EXPECT_EQ(unique[5], "ФСР: нет");
    // The index counts from 0 while the name counts from 1, so 11 gives number 12, with both
    // digits as subscripts.
    EXPECT_EQ(fundamentalVectorName(11, Notation::textbook), "Ф₁₂");
    EXPECT_EQ(particularVectorName(Notation::plain), "X0");
}

// rank by an elimination of its own.
std::int32_t referenceRank(QMatrix a, std::size_t cols) {
    // Both the row that awaits the next pivot and the number of pivots found so far, hence the
    // rank at the end.
    std::size_t lead = 0;
    for (std::size_t c = 0; c < cols && lead < a.size(); ++c) {
        std::size_t p = lead;
        while (p < a.size() && a[p][c] == 0)
            ++p;
        // Nothing but zeros from row lead down: the column adds no pivot, and the same row is
        // tried with the next column. The comparison with 0 is exact because the values are
        // rationals.
        if (p == a.size())
            continue;
        std::swap(a[p], a[lead]);
        for (std::size_t r = lead + 1; r < a.size(); ++r) {
            // The factor is stored before the inner loop, whose first pass, at j = c, overwrites
            // a[r][c].
            const mpq_class f = a[r][c] / a[lead][c];
            for (std::size_t j = c; j < cols; ++j)
                a[r][j] -= f * a[lead][j];
        }
        ++lead;
    }
    return static_cast<std::int32_t>(lead);
}

// The number i fixes the shape: 1 to 4 rows and 2 to 6 columns, so 20 successive values go through
// all 20 shapes, and 300 go through them 15 times. The generator's seed is fixed and the trace
// names i, which together point to the failing system.
TEST(Analysis, RandomSystemsAgreeWithTheirRanksAndSubstituteBack) {
    std::mt19937 rng(2112);
    int inconsistent = 0, infinite = 0;
    for (int i = 0; i < 300; ++i) {
        const std::size_t rows = 1 + static_cast<std::size_t>(i % 4);
        const std::size_t cols = 2 + static_cast<std::size_t>((i / 4) % 5);
        const QMatrix m = testing::randomMatrix(rng, rows, cols, i % 2 ? 55 : 20);
        const bool homogeneous = i % 5 == 0;
        SCOPED_TRACE("system " + std::to_string(i));
        const SystemAnalysis a = analysed(m, homogeneous);
        const std::size_t n = homogeneous ? cols : cols - 1;
        ASSERT_EQ(a.rankA().rank, referenceRank(m, n));
        // A homogeneous system has no B column, so both ranks must equal that of the matrix
        // itself.
        ASSERT_EQ(a.rankAB().rank, homogeneous ? referenceRank(m, n) : referenceRank(m, cols));
        if (a.rankA().rank < a.rankAB().rank) {
            ++inconsistent;
            EXPECT_EQ(a.verdict(), SystemAnalysis::Verdict::inconsistent);
            continue;
        }
        infinite += a.verdict() == SystemAnalysis::Verdict::infinite;
        // One free unknown for each unknown without a pivot: n minus the rank.
        EXPECT_EQ(a.freeUnknowns().size(), n - static_cast<std::size_t>(a.rankA().rank));
        expectSolves(m, a);
    }
    // Guards the test itself: if the random matrices hardly ever gave one of these verdicts, the
    // checks above could pass without having tried it.
    EXPECT_GT(inconsistent, 20);
    EXPECT_GT(infinite, 20);
}

TEST(Analysis, TheSameFromAnyBlockRowEquivalentToTheSystem) {
    // The entered matrix itself as the last block (a method that stopped at no
    // particular form): the analysis completes the reduction.
    const QMatrix m = valuesOf({{"0", "2", "4", "2"}, {"1", "1", "1", "3"}, {"2", "4", "6", "8"}});
    const auto run = testing::reducedRun(testing::gridOf(m));
    // Row 3 is row 1 plus twice row 2, so the rank is 2, and the leading 0 forces a row exchange.
    // Both calls must arrive at x1 = 2 + x3, x2 = 1 - 2*x3.
    const SystemAnalysis fromReduced = SystemAnalysis::of(run.entered, run.last, rasm{3, 4}, false);
    const SystemAnalysis fromEntered =
        SystemAnalysis::of(run.entered, run.entered, rasm{3, 4}, false);
    EXPECT_EQ(analysisLines(fromEntered), analysisLines(fromReduced));
}

TEST(Analysis, AnAnswerThatFailsItsCheckIsADefectNotAnAnswer) {
    // A last block that is not row-equivalent to the system: x1 = 1, x2 = 1 for
    // x1 + x2 = 3, x1 - x2 = 1 (whose answer is 2, 1).
    const ExactBlock entered(rasm{2, 3}, {1, 1, 3, 1, -1, 1});
    const ExactBlock wrong(rasm{2, 3}, {1, 0, 1, 0, 1, 1});
    // Caught by hand rather than with EXPECT_THROW so that the message can be examined too. Here 1
    // + 1 is 2 and not 3, so the substitution already fails in the first equation.
    try {
        (void)SystemAnalysis::of(entered, wrong, rasm{2, 3}, false);
        FAIL() << "a wrong X0 passed its check";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("internal error"), std::string::npos) << e.what();
    }
    // A wrong fundamental vector: x1 + x2 = 0 with a block that says x1 = x2.
    const ExactBlock homogeneous(rasm{1, 2}, {1, 1});
    const ExactBlock wrongPhi(rasm{1, 2}, {1, -1});
    // The block gives Ф1 = (1; 1), and 1 + 1 is not 0. There is no X0 in a homogeneous system, so
    // only the check of the fundamental vectors can raise this.
    EXPECT_THROW((void)SystemAnalysis::of(homogeneous, wrongPhi, rasm{1, 2}, true),
                 std::logic_error);
    EXPECT_NO_THROW((void)SystemAnalysis::of(homogeneous, homogeneous, rasm{1, 2}, true));
    // Fractions on both sides: x1/2 + x2/3 = 1 is x1 = 2 - 2/3 x2, not x1 = 1.
    const ExactBlock fractions(rasm{1, 3}, {mpq_class(1, 2), mpq_class(1, 3), 1});
    EXPECT_NO_THROW((void)SystemAnalysis::of(
        fractions, ExactBlock(rasm{1, 3}, {1, mpq_class(2, 3), 2}), rasm{1, 3}, false));
    EXPECT_THROW(
        (void)SystemAnalysis::of(fractions, ExactBlock(rasm{1, 3}, {1, 0, 1}), rasm{1, 3}, false),
        std::logic_error);
    // X0 = (2; 0) is right here, since 2/2 = 1, but Ф1 = (-1/3; 1) gives -1/6 + 1/3 = 1/6 instead
    // of 0. A correct particular solution must not hide a wrong vector.
    EXPECT_THROW((void)SystemAnalysis::of(
                     fractions, ExactBlock(rasm{1, 3}, {1, mpq_class(1, 3), 2}), rasm{1, 3}, false),
                 std::logic_error);
}

TEST(SystemLines, TodaysLinesThenTheAnalysis) {
    const QMatrix m = valuesOf({{"1", "2", "0"}, {"2", "4", "0"}});
    const auto run = testing::reducedRun(testing::gridOf(m));
    // B is a column of zeros, but the system is not declared homogeneous, so the analysis still
    // reports X0 = (0; 0) and checks A*X0 = B.
    EXPECT_EQ(systemLines(run.entered, run.last, rasm{2, 3}, false),
              (std::vector<std::string>{
                  "", "ранг 1; базисные столбцы 1", "x1 = -2*x2", "x2 — свободная переменная", "",
                  "ранг A = 1, ранг (A|B) = 1",
                  "система совместна и неопределённая, свободных неизвестных: 1",
                  "базисные неизвестные: x1; свободные: x2", "частное решение: X0 = (0; 0)",
                  "ФСР:", "Ф1 = (-2; 1)", "общее решение: X = X0 + c1*Ф1",
                  "проверка: A*X0 = B, A*Ф1 = 0 — верно"}));
}

} // namespace
} // namespace korvalen
