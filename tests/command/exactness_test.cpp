// The report's last block against an independent exact reduction, on matrices that
// overflow 32 bits and on seeded random ones.
#include "tests/display_value.h"
#include "tests/exact_matrix.h"
#include "tests/matrices.h"
#include "tests/report_lines.h"

#include <random>

namespace korvalen {
namespace {

using testing::blocksOf;
using testing::displayValue;
using testing::QMatrix;
using testing::referenceRref;
using testing::Rows;

// Checks that the report's last block is the reduced row echelon form of `values`,
// within the entered matrix's extent, and that no two printed blocks in a row are
// the same.
void expectReportIsRref(const Rows& texts, const QMatrix& values) {
    auto run = testing::reduce(texts);
    ASSERT_FALSE(run.refused) << *run.refused;
    const auto blocks = blocksOf(run.lines);
    ASSERT_FALSE(blocks.empty());
    for (std::size_t b = 1; b < blocks.size(); ++b)
        EXPECT_NE(blocks[b], blocks[b - 1]) << "block " << b << " repeats the one before";

    // The reference starts from the values, not the texts, so a cell that the program misreads
    // shows up as a difference too.
    const QMatrix expected = referenceRref(values);
    // The extent ends at the last row and the last column holding a nonzero value. Nonzeros at (0,
    // 2) and (1, 0) alone give 2 rows and 3 columns, however many zeros were entered around them.
    std::size_t extentRows = 0, extentCols = 0;
    for (std::size_t r = 0; r < values.size(); ++r)
        for (std::size_t c = 0; c < values[r].size(); ++c)
            if (values[r][c] != 0) {
                extentRows = std::max(extentRows, r + 1);
                extentCols = std::max(extentCols, c + 1);
            }
    // A matrix of zeros leaves both counts at 0, but its report still shows a single cell.
    extentRows = std::max<std::size_t>(extentRows, 1);
    extentCols = std::max<std::size_t>(extentCols, 1);

    const auto& last = blocks.back();
    // The row count here and the column count below are asserted, not merely expected, because the
    // loop indexes the printed block by them.
    ASSERT_EQ(last.size(), extentRows);
    for (std::size_t r = 0; r < expected.size(); ++r)
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            if (r < extentRows && c < extentCols) {
                ASSERT_EQ(last[r].size(), extentCols);
                EXPECT_EQ(displayValue(last[r][c]), expected[r][c])
                    << "cell (" << r << ", " << c << ") shows " << last[r][c];
            } else {
                // Row operations keep a zero column zero, and the rank cannot exceed the number of
                // rows in the extent, so the reduced form has only zeros out here.
                EXPECT_EQ(expected[r][c], 0) << "a nonzero value outside the printed extent";
            }
        }
}

// Both members have the same shape, and a cell's text and value must denote the same number. Code
// that changes one has to change the other.
struct Generated {
    Rows texts;
    QMatrix values;
};

// Cell (i, j) is 1/(i + j + 1), so the second row for n = 3 is 1/2, 1/3, 1/4. The denominator is
// at least 1, and a numerator of 1 makes each value canonical from the start.
Generated hilbertLike(int n) {
    Generated g;
    for (int i = 0; i < n; ++i) {
        g.texts.emplace_back();
        g.values.emplace_back();
        for (int j = 0; j < n; ++j) {
            g.texts.back().push_back("1/" + std::to_string(i + j + 1));
            g.values.back().push_back(mpq_class(1, i + j + 1));
        }
    }
    return g;
}

Generated randomIntegers(std::mt19937& rng, int rows, int cols, int maxAbs) {
    Generated g;
    std::uniform_int_distribution<int> d(-maxAbs, maxAbs);
    for (int i = 0; i < rows; ++i) {
        g.texts.emplace_back();
        g.values.emplace_back();
        for (int j = 0; j < cols; ++j) {
            const int v = d(rng);
            g.texts.back().push_back(std::to_string(v));
            g.values.back().push_back(v);
        }
    }
    return g;
}

TEST(Exactness, SixBySixUpTo99GoesBeyondThirtyTwoBitsAndStaysExact) {
    std::mt19937 rng(99);
    const Generated g = randomIntegers(rng, 6, 6, 99);
    // This run only measures the longest printed text; expectReportIsRref reduces the same matrix
    // again to check its values.
    auto run = testing::reduce(g.texts);
    ASSERT_FALSE(run.refused);
    std::size_t longest = 0;
    for (const auto& block : blocksOf(run.lines))
        for (const auto& row : block)
            for (const auto& text : row)
                longest = std::max(longest, text.size());
    EXPECT_GT(longest, 10u) << "no value needed more than 32 bits";
    expectReportIsRref(g.texts, g.values);
}

TEST(Exactness, HilbertLikeMatricesOfFractions) {
    for (int n : {3, 5, 7}) {
        SCOPED_TRACE(n);
        const Generated g = hilbertLike(n);
        expectReportIsRref(g.texts, g.values);
    }
}

TEST(Exactness, IntermediateValuesBeyondThirtyTwoBitsAreShownInFull) {
    // 46340 * 46340 + 46340 needs 32 bits; the forward step's row 1 shows it.
    auto run = testing::reduce({{"1", "46340"}, {"-46340", "46340"}});
    ASSERT_FALSE(run.refused);
    const auto blocks = blocksOf(run.lines);
    ASSERT_GE(blocks.size(), 2u);
    // Adding 46340 times row 0 to row 1 clears the first column and leaves 46340 + 2147395600 in
    // the second.
    EXPECT_EQ(blocks[1][1][1], "2147441940");
}

// A random cell: an integer, a fraction, a decimal or an empty cell, with its value.
std::pair<std::string, mpq_class> randomCell(std::mt19937& rng) {
    std::uniform_int_distribution<int> small(-9, 9), kind(0, 9), den(1, 9);
    switch (kind(rng)) {
    case 0:
        return {"", 0};
    case 1:
    case 2: {
        // The text keeps the fraction as drawn while the value is canonical: 4 and -6 give the
        // text 4/-6 and the value -2/3. The denominator is drawn from 1 to 9 before its sign, so
        // it is never zero.
        int n = small(rng), d = den(rng) * (kind(rng) < 2 ? -1 : 1);
        mpq_class q(n, d);
        q.canonicalize();
        return {std::to_string(n) + "/" + std::to_string(d), q};
    }
    case 3: {
        // Despite its name, this counts hundredths, from -99 to 99. Draws of -1 and 5 give -5,
        // hence the text -0,05 and the value -1/20. The sign is written separately because the
        // integer part is 0 and would lose it, and the extra zero keeps 5 hundredths from reading
        // as 5 tenths.
        int tenths = small(rng) * 10 + small(rng);
        mpq_class q(tenths, 100);
        q.canonicalize();
        std::string s = (tenths < 0 ? "-" : "") + std::to_string(std::abs(tenths) / 100) + "," +
                        (std::abs(tenths) % 100 < 10 ? "0" : "") +
                        std::to_string(std::abs(tenths) % 100);
        return {s, q};
    }
    default: {
        int v = small(rng);
        return {std::to_string(v), v};
    }
    }
}

Generated randomMatrix(std::mt19937& rng) {
    std::uniform_int_distribution<int> size(1, 8), pick(0, 9);
    const int rows = size(rng), cols = size(rng);
    Generated g;
    g.texts.assign(rows, std::vector<std::string>(cols));
    g.values.assign(rows, std::vector<mpq_class>(cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            std::tie(g.texts[r][c], g.values[r][c]) = randomCell(rng);
    // Zero rows and columns, and rows that repeat a multiple of another.
    if (pick(rng) < 3) {
        const auto r0 = rng() % rows;
        for (int c = 0; c < cols; ++c) {
            g.texts[r0][c] = "0";
            g.values[r0][c] = 0;
        }
    }
    if (pick(rng) < 3) {
        const auto c0 = rng() % cols;
        for (int r = 0; r < rows; ++r) {
            // The zero column is entered as empty cells, whereas the zero row above is typed as 0,
            // so both ways of giving a zero are covered.
            g.texts[r][c0] = "";
            g.values[r][c0] = 0;
        }
    }
    // Runs last, so that it copies the row as the zeroing above left it. The factor lies between
    // -2 and 2: 0 makes another zero row, and if both indices are equal the row is just scaled.
    // The denominator is always written, so 2/3 times -2 becomes -4/3 and a zero becomes 0/1.
    if (rows > 1 && pick(rng) < 4) {
        const int from = static_cast<int>(rng() % rows), to = static_cast<int>(rng() % rows);
        const int k = static_cast<int>(rng() % 5) - 2;
        for (int c = 0; c < cols; ++c) {
            g.values[to][c] = g.values[from][c] * k;
            mpq_class q = g.values[to][c];
            g.texts[to][c] = q.get_num().get_str() + "/" + q.get_den().get_str();
        }
    }
    return g;
}

TEST(Exactness, RandomMatricesReduceToTheirRrefWithTheChainLengthTheRankGives) {
    std::mt19937 rng(20261222);
    int severalPivots = 0;
    for (int n = 0; n < 300; ++n) {
        const Generated g = randomMatrix(rng);
        SCOPED_TRACE("matrix " + std::to_string(n) + ": " + testing::show(g.texts));
        expectReportIsRref(g.texts, g.values);

        int rank = 0;
        // Called again for the rank alone; the reduced matrix it returns is not needed.
        referenceRref(g.values, &rank);
        auto exact = testing::runOf(g.texts);
        exact->forwardPass();
        exact->backwardPass();
        // Rank 0 and rank 1 both give 3, and from rank 2 on each further pivot adds two: rank 2
        // gives 6 and rank 3 gives 8. The count is read only after both passes have run.
        EXPECT_EQ(exact->count() + 1, rank <= 1 ? 3 : 2 * rank + 2) << "rank " << rank;
        if (rank >= 3)
            ++severalPivots;
    }
    // Guards the sample itself: if the generator drifted towards low ranks, the longer chains
    // would go untested while every comparison still passed.
    EXPECT_GT(severalPivots, 30) << "too few matrices of rank 3 or more";
}

// Every block, not only the last, against the reference stream, on matrices of full row
// rank (no zero row is made, which the passes would sink and the reference does not):
// fractions, integers and zeros in one row, and enough steps for the forward pass's
// integer rows to divide by earlier pivots and to meet common factors.
TEST(Exactness, EveryBlockIsTheReferenceStreamsBlock) {
    std::mt19937 rng(20261225);
    int compared = 0;
    for (int n = 0; n < 60; ++n) {
        // Between 2 and 12 rows with up to 3 more columns than rows; fewer columns than rows would
        // rule out full row rank.
        const std::size_t rows = 2 + rng() % 11, cols = rows + rng() % 4;
        const QMatrix a = testing::randomMatrix(rng, rows, cols, n % 3 * 25);
        int rank = 0;
        referenceRref(a, &rank);
        if (rank != static_cast<int>(rows))
            continue;
        SCOPED_TRACE("matrix " + std::to_string(n));
        const std::vector<Step> real = testing::reducedStream(testing::gridOf(a));
        const std::vector<Step> expected = testing::referenceStream(a);
        // Equal lengths are asserted first because the loop indexes both streams. The cells are
        // then compared as texts, so an equal value written differently fails too.
        ASSERT_EQ(real.size(), expected.size());
        for (std::size_t b = 0; b < real.size(); ++b)
            EXPECT_EQ(real[b].cells, expected[b].cells) << "block " << b;
        ++compared;
    }
    // Matrices of lower rank are skipped silently, so this makes sure that more than 40 of the 60
    // were really compared.
    EXPECT_GT(compared, 40);
}

} // namespace
} // namespace korvalen
