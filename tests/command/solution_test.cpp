// The solution of A x = b read off the reduced A|b, checked by substituting back.
#include "command/solution.h"
#include "tests/exact_matrix.h"

#include <gtest/gtest.h>

namespace korvalen {
namespace {

using testing::QMatrix;
using testing::valuesOf;

// rank by an elimination of its own.
std::size_t referenceRank(QMatrix a, std::size_t cols) {
    // lead is both the row the next pivot goes into and the number of pivots found so far, so its
    // final value is the rank. cols limits the elimination to the leading columns: the same A|b
    // gives the rank of A with n and that of A|b with n + 1.
    std::size_t lead = 0;
    for (std::size_t c = 0; c < cols && lead < a.size(); ++c) {
        std::size_t p = lead;
        while (p < a.size() && a[p][c] == 0)
            ++p;
        // A column with no nonzero entry from lead down has no pivot, so lead stays where it is
        // and the same row is tried in the next column.
        if (p == a.size())
            continue;
        std::swap(a[p], a[lead]);
        for (std::size_t r = lead + 1; r < a.size(); ++r) {
            const mpq_class f = a[r][c] / a[lead][c];
            // Starting at c is enough: in the rows from lead down, the columns further left are
            // already zero.
            for (std::size_t j = c; j < cols; ++j)
                a[r][j] -= f * a[lead][j];
        }
        ++lead;
    }
    return lead;
}

// x for given values of the free unknowns.
std::vector<mpq_class> pick(const SystemSolution& s, const std::vector<mpq_class>& freeValues) {
    std::vector<mpq_class> x(s.unknowns.size());
    // The free unknowns are set in a pass of their own because a basic one may depend on a free
    // one with a higher index: x1 = 1 - 2*x2 needs x2 first.
    for (std::size_t j = 0; j < x.size(); ++j)
        if (s.unknowns[j].isFree)
            x[j] = freeValues[j];
    for (std::size_t j = 0; j < x.size(); ++j) {
        if (s.unknowns[j].isFree)
            continue;
        x[j] = s.unknowns[j].constant;
        for (const auto& [f, k] : s.unknowns[j].terms) {
            // A term on a basic unknown would make the result depend on the order of this loop,
            // since x[f] might still be 0 when it is read.
            EXPECT_TRUE(s.unknowns[f].isFree) << "x" << j + 1 << " depends on a basic unknown";
            x[j] += k * x[f];
        }
    }
    return x;
}

// Solves A|b from its stream and checks the answer against the system itself: the
// verdict against the ranks of A and A|b, every solution by substitution (several
// choices of the free unknowns), and the number of free unknowns.
SystemSolution checkedSolution(const QMatrix& ab, bool realStream = false) {
    const ExactBlock last = realStream ? testing::reducedRun(testing::gridOf(ab)).last
                                       : testing::lastValuesOf(testing::referenceStream(ab));
    const rasm size{static_cast<std::int32_t>(ab.size()), static_cast<std::int32_t>(ab[0].size())};
    const SystemSolution s = solveSystem(last, size);
    // The last column of A|b is the right side, so a matrix of one column has n = 0.
    const std::size_t n = ab[0].size() - 1;
    const std::size_t rankA = referenceRank(ab, n), rankAb = referenceRank(ab, n + 1);
    // The profile's rank counts the right side as a column too. That is why it is compared with
    // the rank of A|b, and why an inconsistent system can list the last column as a basic one.
    EXPECT_EQ(static_cast<std::size_t>(s.profile.rank), rankAb);
    // The system has no solution exactly when the right side raises the rank. For (1 1 | 1), (1 1
    // | 2) the ranks are 1 and 2.
    if (rankA < rankAb) {
        EXPECT_EQ(s.kind, SystemSolution::Kind::inconsistent);
        EXPECT_TRUE(s.unknowns.empty());
        return s;
    }
    if (n == 0) {
        EXPECT_EQ(s.kind, SystemSolution::Kind::noUnknowns);
        return s;
    }
    EXPECT_EQ(s.kind, rankA == n ? SystemSolution::Kind::unique : SystemSolution::Kind::infinite);
    EXPECT_EQ(s.unknowns.size(), n);
    std::size_t free = 0;
    for (const auto& u : s.unknowns)
        free += u.isFree;
    EXPECT_EQ(free, n - rankA);
    std::mt19937 rng(7);
    for (int trial = 0; trial < 3; ++trial) {
        std::vector<mpq_class> freeValues(n);
        // The draws are unsigned, so they are cast to int before 9 is subtracted; numerators run
        // from -9 to 9 and denominators from 1 to 3.
        for (auto& v : freeValues)
            v = mpq_class(static_cast<int>(rng() % 19) - 9, 1 + static_cast<int>(rng() % 3));
        // Building an mpq_class from two integers does not reduce it, and GMP's arithmetic expects
        // canonical operands: 6/3 has to become 2 first.
        for (auto& v : freeValues)
            v.canonicalize();
        // pick reads only the entries of free unknowns, so for a unique solution the three trials
        // test the same x.
        const std::vector<mpq_class> x = pick(s, freeValues);
        for (std::size_t r = 0; r < ab.size(); ++r) {
            // The sum is an exact rational, so it must equal the right side without a tolerance.
            mpq_class lhs = 0;
            for (std::size_t j = 0; j < n; ++j)
                lhs += ab[r][j] * x[j];
            EXPECT_EQ(lhs, ab[r][n]) << "equation " << r + 1;
        }
    }
    return s;
}

// A system and the lines expected for it. The rows hold A|b with the right side last, and the name
// becomes part of the test's name.
struct Case {
    const char* name;
    std::vector<std::vector<const char*>> rows;
    std::vector<std::string> plain;
    // Left empty where the textbook notation is not compared; the test then checks the plain lines
    // only.
    std::vector<std::string> textbook;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Solution : public ::testing::TestWithParam<Case> {};

TEST_P(Solution, LinesAndSubstitution) {
    // The real stream and the reference one end in the same form.
    const SystemSolution real = checkedSolution(valuesOf(GetParam().rows), true);
    EXPECT_EQ(solutionLines(real, Notation::plain), GetParam().plain);
    const SystemSolution s = checkedSolution(valuesOf(GetParam().rows));
    EXPECT_EQ(solutionLines(s, Notation::plain), GetParam().plain);
    if (!GetParam().textbook.empty()) {
        EXPECT_EQ(solutionLines(s, Notation::textbook), GetParam().textbook);
    }
}

// In rankDeficient the second row is twice the first, and taking three times the third row from
// the first leaves (1 2 0 | 1), hence x1 = 1 - 2*x2. In onlyRightSide the basic column 1 is the
// right side itself.
INSTANTIATE_TEST_SUITE_P(
    Systems, Solution,
    ::testing::Values(
        Case{"unique",
             {{"2", "1", "-1", "8"}, {"-3", "-1", "2", "-11"}, {"-2", "1", "2", "-3"}},
             {"ранг 3; базисные столбцы 1, 2, 3", "x1 = 2", "x2 = 3", "x3 = -1"},
             {"ранг 3; базисные столбцы 1, 2, 3", "x₁ = 2", "x₂ = 3", "x₃ = −1"}},
        Case{"uniqueFractions",
             {{"2", "0", "3"}, {"0", "3", "-1"}},
             {"ранг 2; базисные столбцы 1, 2", "x1 = 3/2", "x2 = -1/3"},
             {}},
        Case{"inconsistent",
             {{"1", "1", "1"}, {"1", "1", "2"}},
             {"ранг 2; базисные столбцы 1, 3", "система несовместна"},
             {"ранг 2; базисные столбцы 1, 3", "система несовместна"}},
        Case{"rankDeficient",
             {{"1", "2", "3", "4"}, {"2", "4", "6", "8"}, {"0", "0", "1", "1"}},
             {"ранг 2; базисные столбцы 1, 3", "x1 = 1 - 2*x2", "x2 — свободная переменная",
              "x3 = 1"},
             {"ранг 2; базисные столбцы 1, 3", "x₁ = 1 − 2·x₂", "x₂ — свободная переменная",
              "x₃ = 1"}},
        Case{"generalWithFractions",
             {{"2", "0", "3", "4"}, {"0", "1", "-1", "0"}},
             {"ранг 2; базисные столбцы 1, 2", "x1 = 2 - 3/2*x3", "x2 = x3",
              "x3 — свободная переменная"},
             {"ранг 2; базисные столбцы 1, 2", "x₁ = 2 − 3/2·x₃", "x₂ = x₃",
              "x₃ — свободная переменная"}},
        // A zero column: that unknown is free and appears nowhere.
        Case{"zeroColumn",
             {{"1", "0", "2", "5"}, {"0", "0", "1", "1"}},
             {"ранг 2; базисные столбцы 1, 3", "x1 = 3", "x2 — свободная переменная", "x3 = 1"},
             {}},
        // A zero right side: the homogeneous system, 0 always among its solutions.
        Case{"zeroRightSide",
             {{"1", "-1", "0"}, {"2", "-2", "0"}},
             {"ранг 1; базисные столбцы 1", "x1 = x2", "x2 — свободная переменная"},
             {}},
        Case{"zeroRightSideUnique",
             {{"1", "2", "0"}, {"3", "4", "0"}},
             {"ранг 2; базисные столбцы 1, 2", "x1 = 0", "x2 = 0"},
             {}},
        Case{"negativeLeadingTerm",
             {{"1", "1", "0"}},
             {"ранг 1; базисные столбцы 1", "x1 = -x2", "x2 — свободная переменная"},
             {"ранг 1; базисные столбцы 1", "x₁ = −x₂", "x₂ — свободная переменная"}},
        Case{"allZero",
             {{"0", "0", "0"}, {"0", "0", "0"}},
             {"ранг 0; базисных столбцов нет", "x1 — свободная переменная",
              "x2 — свободная переменная"},
             {}},
        Case{"onlyRightSide",
             {{"0"}, {"3"}},
             {"ранг 1; базисные столбцы 1", "система несовместна"},
             {}},
        Case{"onlyZeroRightSide",
             {{"0"}},
             {"ранг 0; базисных столбцов нет", "неизвестных нет"},
             {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Solution, BlockPrintsLessThanTheSystem) {
    // A|b with b = 0 and a zero last unknown: the report's extent stops at column 2,
    // the system has three unknowns.
    const auto steps = testing::referenceStream(valuesOf({{"1", "2"}, {"0", "1"}}));
    // The size is that of the whole system, three equations in three unknowns, while the block
    // covers two rows and two columns. What lies outside the block counts as zero, so x3 comes out
    // free and the right side gives x1 = x2 = 0.
    const SystemSolution s = solveSystem(testing::lastValuesOf(steps), rasm{3, 4});
    EXPECT_EQ(solutionLines(s, Notation::plain),
              (std::vector<std::string>{"ранг 2; базисные столбцы 1, 2", "x1 = 0", "x2 = 0",
                                        "x3 — свободная переменная"}));
}

TEST(Solution, RandomSystemsSubstituteBack) {
    std::mt19937 rng(1222);
    int kinds[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        const std::size_t rows = 1 + rng() % 5, unknowns = 1 + rng() % 5;
        // The parity of i also picks the source of the block below: even systems go through the
        // real stream with 20 here, odd ones through the reference stream with 50.
        const QMatrix ab = testing::randomMatrix(rng, rows, unknowns + 1, i % 2 ? 50 : 20);
        SCOPED_TRACE("system " + std::to_string(i));
        // The verdict's numeric value is the index, so the three kinds that can occur must have
        // the values 0 to 2. noUnknowns cannot come up, because there is at least one unknown.
        kinds[static_cast<int>(checkedSolution(ab, i % 2 == 0).kind)]++;
        // The checks inside checkedSolution do not end the test by themselves; this stops at the
        // first failing system.
        if (HasFailure())
            return;
    }
    // Every verdict occurs in the sample.
    EXPECT_GT(kinds[0], 10);
    EXPECT_GT(kinds[1], 10);
    EXPECT_GT(kinds[2], 10);
}

} // namespace
} // namespace korvalen
