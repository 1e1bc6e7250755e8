// The inverse read off the reduced A|I.
#include "command/inverse.h"
#include "command/last_step.h"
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

// Numeric counterpart of withIdentity. Row r gets a.size() more values, with the 1 at column
// a.size() + r, so 1 2 / 3 4 becomes 1 2 1 0 / 3 4 0 1. The identity lands in that place only if a
// is square.
QMatrix withIdentityValues(const QMatrix& a) {
    QMatrix ai = a;
    for (std::size_t r = 0; r < a.size(); ++r)
        for (std::size_t c = 0; c < a.size(); ++c)
            ai[r].emplace_back(r == c ? 1 : 0);
    return ai;
}

TEST(WithIdentity, AppendsTheIdentityTypedOut) {
    GridTexts a(rasm{2, 2});
    // The empty text and the decimal comma must come back untouched: withIdentity appends to the
    // typed texts and neither parses nor normalises them.
    a.texts = {"1", "", "3,5", "1/2"};
    const GridTexts ai = withIdentity(a);
    ASSERT_EQ(ai.size.row, 2);
    ASSERT_EQ(ai.size.col, 4);
    EXPECT_EQ(ai.texts, (std::vector<std::string>{"1", "", "1", "0", "3,5", "1/2", "0", "1"}));
    // An identity of matching height makes sense only beside a square matrix, so 2 x 3 is refused
    // with an exception.
    EXPECT_THROW(withIdentity(GridTexts(rasm{2, 3})), std::invalid_argument);
}

TEST(Inverse, LinesOfAnInvertibleMatrix) {
    const auto steps =
        testing::referenceStream(withIdentityValues(valuesOf({{"1", "2"}, {"3", "4"}})));
    // By hand: the determinant is 1*4 - 2*3 = -2, so the inverse is 4 -2 / -3 1 divided by -2,
    // which gives -2 1 / 3/2 -1/2. The result opens with an empty line, and the texts are padded
    // to line up in columns.
    EXPECT_EQ(
        inverseLines(steps.back(), testing::lastValuesOf(steps), 2),
        (std::vector<std::string>{"", "обратная матрица:", "-2 ,     1      ", "3/2 ,   -1/2 "}));
}

TEST(Inverse, SingularMatrices) {
    for (const QMatrix& a : {valuesOf({{"0"}}), valuesOf({{"1", "2"}, {"2", "4"}}),
                             valuesOf({{"1", "0", "1"}, {"0", "0", "0"}, {"1", "1", "1"}})}) {
        const auto n = static_cast<std::int32_t>(a.size());
        const auto steps = testing::referenceStream(withIdentityValues(a));
        EXPECT_FALSE(inverseValues(testing::lastValuesOf(steps), n));
        EXPECT_FALSE(inverseTexts(steps.back(), testing::lastValuesOf(steps), n));
        EXPECT_EQ(inverseLines(steps.back(), testing::lastValuesOf(steps), n),
                  (std::vector<std::string>{"", "матрица вырождена"}));
    }
}

TEST(Inverse, SummaryIsThatOfTheMatrixItself) {
    struct Case {
        QMatrix a;
        const char* summary;
    };
    const Case cases[] = {
        {valuesOf({{"1", "2"}, {"3", "4"}}), "ранг 2; det = -2"},
        {valuesOf({{"0", "1"}, {"1", "0"}}), "ранг 2; det = -1"},
        {valuesOf({{"1", "2"}, {"2", "4"}}), "ранг 1; det = 0"},
        {valuesOf({{"0", "0"}, {"0", "0"}}), "ранг 0; det = 0"},
    };
    for (const Case& c : cases) {
        const auto steps = testing::referenceStream(withIdentityValues(c.a));
        EXPECT_EQ(inverseSummary(steps, testing::lastValuesOf(steps), 2), c.summary);
    }
    // The fixed seed repeats the same matrices on each run, so a reported grid number can be
    // reproduced. Sizes cycle through 1 to 4.
    std::mt19937 rng(4);
    for (int i = 0; i < 100; ++i) {
        const std::size_t n = 1 + static_cast<std::size_t>(i % 4);
        const QMatrix a = testing::randomMatrix(rng, n, n, 40);
        const auto steps = testing::referenceStream(withIdentityValues(a));
        const std::string summary =
            inverseSummary(steps, testing::lastValuesOf(steps), static_cast<std::int32_t>(n));
        const std::string det = testing::referenceDeterminant(a).get_str();
        // The 6 skips the length of "det = ", and the determinant is the rest of the summary. It
        // is compared with one computed from A directly, without the steps.
        EXPECT_EQ(summary.substr(summary.find("det = ") + 6), det) << "grid " << i;
    }
}

TEST(Inverse, RandomMatricesTimesTheirInverseAreTheIdentity) {
    std::mt19937 rng(99);
    int inverted = 0, singular = 0;
    for (int i = 0; i < 200; ++i) {
        const std::size_t n = 1 + static_cast<std::size_t>(i % 5);
        const QMatrix a = testing::randomMatrix(rng, n, n, i % 4 == 0 ? 50 : 10);
        // Through the real passes on A|I as the window and korvalen-cli build it.
        testing::ReducedRun run;
        // Odd i takes the reference stream, even i the real passes. The matrices drawn with 50
        // have i divisible by 4, so they go through the real passes only.
        if (i % 2) {
            run.steps = testing::referenceStream(withIdentityValues(a));
            run.last = testing::lastValuesOf(run.steps);
        } else {
            run = testing::reducedRun(withIdentity(testing::gridOf(a)));
        }
        const auto m = static_cast<std::int32_t>(n);
        const auto values = inverseValues(run.last, m);
        const auto texts = inverseTexts(run.steps.back(), run.last, m);
        // The determinant decides independently which answer is right. For a singular matrix both
        // functions must return nothing, and the values below must not be dereferenced, hence the
        // continue.
        if (testing::referenceDeterminant(a) == 0) {
            ++singular;
            EXPECT_FALSE(values) << "grid " << i;
            EXPECT_FALSE(texts) << "grid " << i;
            continue;
        }
        ++inverted;
        ASSERT_TRUE(values) << "grid " << i;
        ASSERT_TRUE(texts) << "grid " << i;
        // k counts cells row by row: with n = 3, k = 5 is row 1, column 2. Texts and values are
        // walked by the same k, so a text in the wrong place fails too.
        QMatrix inv(n, std::vector<mpq_class>(n));
        for (std::size_t k = 0; k < n * n; ++k) {
            const auto r = static_cast<std::int32_t>(k / n), c = static_cast<std::int32_t>(k % n);
            inv[k / n][k % n] = values->at(r, c);
            // The texts the report prints say the same values.
            ASSERT_EQ(testing::displayValue((*texts)[k]), values->at(r, c)) << "grid " << i;
        }
        // One order of multiplication is enough: for square matrices inv*A = E implies A*inv = E.
        // The arithmetic is in exact fractions, so the comparison needs no tolerance.
        const QMatrix product = testing::multiply(inv, a);
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = 0; c < n; ++c)
                ASSERT_EQ(product[r][c], r == c ? 1 : 0) << "grid " << i;
    }
    // Without these bounds the loop could pass while hardly reaching one of its two branches.
    EXPECT_GT(inverted, 100);
    EXPECT_GT(singular, 10);
}

TEST(Inverse, CheckOfFractionsAndOfAWrongInverse) {
    // Fractions in A and in its inverse: the check scales rows and columns to integers.
    std::mt19937 rng(12);
    for (int i = 0; i < 40; ++i) {
        const std::size_t n = 1 + static_cast<std::size_t>(i % 4);
        QMatrix a = testing::randomMatrix(rng, n, n, 9);
        for (auto& row : a)
            for (mpq_class& v : row) {
                // The divisor runs from 1 to 6 and is never zero.
                v /= static_cast<int>(1 + rng() % 6);
                v.canonicalize();
            }
        if (testing::referenceDeterminant(a) == 0)
            continue;
        const auto m = static_cast<std::int32_t>(n);
        const auto steps = testing::referenceStream(withIdentityValues(a));
        const ExactBlock entered = testing::exactBlockOf(steps.front());
        // The values of A alone, as a run that keeps no more of the first block gives.
        ExactBlock leftOfEntered(rasm{m, m});
        for (std::int32_t r = 0; r < m; ++r)
            for (std::int32_t c = 0; c < m; ++c)
                leftOfEntered.set(r, c, entered.at(r, c));
        ExactBlock last = testing::lastValuesOf(steps);
        // The cast gives both list elements the type const ExactBlock*, without which the braced
        // list has no common type. Inside the loop a is this pointer, not the matrix above.
        for (const ExactBlock* a : {&entered, static_cast<const ExactBlock*>(&leftOfEntered)})
            EXPECT_EQ(inverseCheckLines(*a, last, m),
                      (std::vector<std::string>{"", "проверка: A*A^-1 = E — верно"}))
                << "grid " << i << ", " << a->cols() << " columns";
        // One value of the inverse off by a little: A*X is no longer E.
        const auto r = static_cast<std::int32_t>(rng() % n),
                   c = static_cast<std::int32_t>(rng() % n);
        // Column m + c of the last block is column c of the inverse X. Adding 1/7 at row r adds a
        // seventh of A's column r to column c of A*X. An invertible A has no zero column, so the
        // product differs from E for any r and c drawn.
        last.set(r, m + c, last.at(r, m + c) + mpq_class(1, 7));
        EXPECT_THROW(inverseCheckLines(entered, last, m), std::logic_error) << "grid " << i;
        EXPECT_THROW(inverseCheckLines(leftOfEntered, last, m), std::logic_error) << "grid " << i;
    }
}

// Receives blocks and asks for operations as told.
struct Collector : StepSink {
    // The answer wantsOperations gives, set by a test before the collector is handed on.
    bool operations = false;
    int blocks = 0;
    void step(const Step&) override { ++blocks; }
    bool wantsOperations() const override { return operations; }
};

TEST(LastStepKeeper, KeepsTheTextsTheLinesAfterTheReportRead) {
    using Texts = LastStepKeeper::Texts;
    const QMatrix invertible = valuesOf({{"2", "1", "0"}, {"1", "-3", "1/2"}, {"0", "4", "5"}});
    const QMatrix singular = valuesOf({{"1", "2"}, {"2", "4"}});
    // Both matrices run through every text mode, because what is kept depends on the mode and on
    // whether the matrix has an inverse.
    for (const QMatrix& a : {invertible, singular}) {
        const auto n = static_cast<std::int32_t>(a.size());
        const auto steps = testing::referenceStream(withIdentityValues(a));
        const ExactBlock last = testing::lastValuesOf(steps);
        for (const Texts texts : {Texts::all, Texts::none, Texts::rightOfIdentity}) {
            Collector next;
            // n tells the keeper where A ends and the identity's columns begin. Each mode gets a
            // new keeper and collector, so the block count starts at zero.
            LastStepKeeper keeper(next, false, texts, n);
            for (const Step& step : steps)
                keeper.step(step);
            EXPECT_EQ(next.blocks, static_cast<int>(steps.size()));
            ASSERT_TRUE(keeper.last());
            const Step& kept = *keeper.last();
            // The pivots are kept in every mode, even when no text is.
            EXPECT_EQ(kept.pivots, steps.back().pivots);
            const bool inverts = a == invertible;
            if (texts == Texts::all) {
                EXPECT_EQ(kept, steps.back());
            } else if (texts == Texts::none || !inverts) {
                // A singular matrix has no inverse to print, so rightOfIdentity keeps no texts for
                // it either.
                EXPECT_TRUE(kept.cells.empty());
            }
            if (texts == Texts::rightOfIdentity && inverts) {
                // The right half alone, and the inverse's lines as from the whole block.
                ASSERT_EQ(kept.cols, n);
                ASSERT_EQ(kept.cells.size(), static_cast<std::size_t>(n * n));
                // Kept columns are renumbered from 0: column c here is column n + c of the whole
                // block.
                for (std::int32_t r = 0; r < n; ++r)
                    for (std::int32_t c = 0; c < n; ++c)
                        EXPECT_EQ(kept.cell(r, c), steps.back().cell(r, n + c));
            }
            if (texts != Texts::none) {
                // The singular matrix passes here even with no cells kept, since its lines only
                // say that it is singular.
                EXPECT_EQ(inverseLines(kept, last, n), inverseLines(steps.back(), last, n));
            } else if (inverts) {
                // Texts that were not kept are never taken for the inverse's.
                EXPECT_THROW(inverseLines(kept, last, n), std::logic_error);
            }
        }
    }
}

TEST(LastStepKeeper, AsksForOperationsWhereSomeoneReadsThem) {
    for (const bool operations : {false, true}) {
        Collector next;
        next.operations = operations;
        // With the later arguments left at their defaults, the keeper passes on the answer of the
        // sink behind it. With true as the second argument it asks for operations even if that
        // sink does not.
        EXPECT_EQ(LastStepKeeper(next).wantsOperations(), operations);
        // The spreadsheet's copy of every block reads them.
        EXPECT_TRUE(LastStepKeeper(next, true).wantsOperations());
    }
}

} // namespace
} // namespace korvalen
