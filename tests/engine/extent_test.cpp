/*
 * Checks the first and last nonzero positions a matrix reports, against a table of small matrices
 * with known answers and then while a matrix keeps changing. Each position joins the results of
 * two scans, one giving the row and one the column, so it may name a cell that holds zero. The
 * table goes through a run built from texts. The random test changes a bare matrix and after each
 * change compares its answers with the plain scans written here.
 */
#include "tests/matrices.h"

#include <iterator>
#include <ostream>
#include <random>

namespace korvalen {
namespace {

using testing::Rows;

struct ExtentCase {
    const char* name;
    Rows rows;
    // first takes its row from the leftmost nonzero column and its column from the topmost nonzero
    // row; last joins the lowest nonzero row with the rightmost nonzero column.
    rasm first, last;
};

// A row prints as its name, in test names and failures alike.
void PrintTo(const ExtentCase& row, std::ostream* os) {
    *os << row.name;
}

// In two_scans_disagree, column 0 has its only nonzero value in row 2 and row 0 has its only one
// in column 1, so first is (2, 1), a cell that holds zero. An all-zero matrix answers its far
// corner for first and (0, 0) for last.
const ExtentCase extentCases[] = {
    {"one_by_one_nonzero", {{"5"}}, {0, 0}, {0, 0}},
    {"one_by_one_zero", {{"0"}}, {0, 0}, {0, 0}},
    {"all_zero_2x3", {{"0", "0", "0"}, {"0", "0", "0"}}, {1, 2}, {0, 0}},
    {"only_top_left", {{"7", "0"}, {"0", "0"}}, {0, 0}, {0, 0}},
    {"two_scans_disagree", {{"0", "1"}, {"0", "0"}, {"1", "0"}}, {2, 1}, {2, 1}},
    {"first_row_and_column_apart",
     {{"0", "0", "0"}, {"0", "5", "0"}, {"7", "0", "0"}},
     {2, 1},
     {2, 1}},
    {"echelon_form",
     {{"0", "2", "1", "3"}, {"0", "0", "0", "4"}, {"0", "0", "0", "0"}},
     {0, 1},
     {1, 3}},
    {"single_row", {{"0", "0", "4"}}, {0, 2}, {0, 2}},
    {"single_column", {{"0"}, {"0"}, {"4"}}, {2, 0}, {2, 0}},
    {"anti_diagonal", {{"0", "3"}, {"4", "0"}}, {1, 1}, {1, 1}},
    {"fractions_that_cancel", {{"1/2", "-2/4"}, {"0/9", "0"}}, {0, 0}, {0, 1}},
};

class Extent : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(Extent, ScansOfTheTable) {
    const ExtentCase& c = GetParam();
    auto run = testing::runOf(c.rows);
    const auto& m = run->current();
    EXPECT_EQ(m.firstNonzero(), c.first)
        << "got (" << m.firstNonzero().row << ", " << m.firstNonzero().col << ")";
    EXPECT_EQ(m.lastNonzero(), c.last)
        << "got (" << m.lastNonzero().row << ", " << m.lastNonzero().col << ")";
}

INSTANTIATE_TEST_SUITE_P(Rows, Extent, ::testing::ValuesIn(extentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExtentKept, SeesTheCurrentValues) {
    auto run = testing::runOf({{"1", "0"}, {"0", "2"}});
    auto& m = run->current();
    EXPECT_EQ(m.lastNonzero(), (rasm{1, 1}));
    // Row 1 holds the value that put the last position at (1, 1), so clearing it must pull the
    // answer back to (0, 0), even though the answer was already asked for once.
    m.scaleRow(1, zero);
    EXPECT_EQ(m.lastNonzero(), (rasm{0, 0}));
}

// The two scans of each, over the whole matrix, as the extent is defined: the
// reference the kept extent must equal after every change.
rasm scannedFirst(const matrix& m) {
    rasm result{m.rows() - 1, m.cols() - 1};
    // The lambda is called on the spot so that its return leaves both loops at the first hit,
    // which is the topmost value of the leftmost nonzero column.
    [&] {
        for (std::int32_t c = 0; c < m.cols(); ++c)
            for (std::int32_t r = 0; r < m.rows(); ++r)
                if (m.isNonzero(r, c)) {
                    result.row = r;
                    return;
                }
    }();
    [&] {
        for (std::int32_t r = 0; r < m.rows(); ++r)
            for (std::int32_t c = 0; c < m.cols(); ++c)
                if (m.isNonzero(r, c)) {
                    result.col = c;
                    return;
                }
    }();
    return result;
}

rasm scannedLast(const matrix& m) {
    // With no nonzero value neither scan writes to this, so the default position has to be the (0,
    // 0) that the table expects.
    rasm result;
    [&] {
        for (std::int32_t r = m.rows() - 1; r >= 0; --r)
            for (std::int32_t c = 0; c < m.cols(); ++c)
                if (m.isNonzero(r, c)) {
                    result.row = r;
                    return;
                }
    }();
    [&] {
        for (std::int32_t c = m.cols() - 1; c >= 0; --c)
            for (std::int32_t r = 0; r < m.rows(); ++r)
                if (m.isNonzero(r, c)) {
                    result.col = c;
                    return;
                }
    }();
    return result;
}

TEST(ExtentKept, EqualsAFreshScanAfterEveryChange) {
    std::mt19937 rng(2024);
    // Three of the eight draws are zero: set and scaleRow then clear cells and rows, so the extent
    // shrinks as well as grows.
    const char* values[] = {"0", "0", "0", "1", "-1", "2", "1/-2", "3/4"};
    for (int trial = 0; trial < 200; ++trial) {
        const std::int32_t rows = 1 + static_cast<std::int32_t>(rng() % 6);
        const std::int32_t cols = 1 + static_cast<std::int32_t>(rng() % 6);
        matrix m(rasm{rows, cols});
        for (int change = 0; change < 40; ++change) {
            const auto r = static_cast<std::int32_t>(rng() % rows);
            const auto r2 = static_cast<std::int32_t>(rng() % rows);
            const compl k = parseCellText(values[rng() % std::size(values)], ",");
            switch (rng() % 5) {
            case 0:
            case 1:
                m.set(r, static_cast<std::int32_t>(rng() % cols), k);
                break;
            case 2:
                m.swapRows(r, r2);
                break;
            case 3:
                m.addRowMultiple(r, r2, k); // r2 == r now and then: scaled by k + 1
                break;
            default:
                m.scaleRow(r, k);
                break;
            }
            ASSERT_EQ(m.firstNonzero(), scannedFirst(m))
                << "trial " << trial << ", change " << change;
            ASSERT_EQ(m.lastNonzero(), scannedLast(m))
                << "trial " << trial << ", change " << change;
        }
    }
}

} // namespace
} // namespace korvalen
