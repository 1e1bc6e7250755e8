/*
 * Checks the reduction's printed report from cell texts to finished lines, along with the inputs
 * that are refused. Most tests pass a grid to reduce, make sure nothing was refused, and compare
 * the returned lines either whole or after blocksOf has turned them back into blocks of cell
 * texts. The layout tests skip the reduction and call rowLine or writeBlock directly, so a spacing
 * error shows up apart from an arithmetic one. Two tables drive parameterised tests, one for line
 * layout and one for refusals, and each row's name becomes part of the test's name.
 */
#include "command/messages.h"
#include "command/report.h"
#include "command/report_writer.h"
#include "tests/report_lines.h"

namespace korvalen {
namespace {

using testing::blocksOf;
using testing::reduce;

TEST(Report, WholeRunOfTheTwoByTwoExample) {
    // 1 2 / 3 4 inside an otherwise empty 10 x 10 grid.
    std::vector<std::vector<std::string>> grid(10, std::vector<std::string>(10));
    // The other 96 cells stay empty and lie outside the filled corner, so each block is expected
    // to print 2 x 2. The blocks are the matrix as entered, row 2 minus 3 times row 1 (4 - 3*2 =
    // -2), row 2 divided by -2, and row 1 minus 2 times row 2.
    grid[0][0] = "1";
    grid[0][1] = "2";
    grid[1][0] = "3";
    grid[1][1] = "4";
    auto run = reduce(grid);
    ASSERT_FALSE(run.refused);
    const std::vector<std::string> expected = {
        std::string(66, '*'),
        "1 ,       2      ",
        "3 ,       4      ",
        "",
        "---------",
        "",
        "1 ,       2      ",
        "0 ,       -2    ",
        "",
        "---------",
        "",
        "1 ,       2      ",
        "0 ,       1      ",
        "",
        "---------",
        "",
        "1 ,       0      ",
        "0 ,       1      ",
        "",
        "---------",
        "",
    };
    EXPECT_EQ(run.lines, expected);
    // One line of asterisks plus four blocks of five lines: two rows, a blank, the dashes, a
    // blank.
    ASSERT_EQ(run.lines.size(), 21u);
    // The row ending in -2 is one character shorter than the row ending in 2, because the padding
    // shrinks by two blanks when the text grows by one.
    EXPECT_EQ(run.lines[7].size(), 16u);
    EXPECT_EQ(run.lines[1].size(), 17u);
}

struct RowLineRow {
    const char* name;
    // The views point at string literals, which last for the whole program, so the copies
    // GoogleTest keeps of each row stay valid.
    std::vector<std::string_view> texts;
    const char* line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowLineRow. Without it a failure would show the parameter as raw bytes.
void PrintTo(const RowLineRow& row, std::ostream* os) {
    *os << row.name;
}

// The leading :: selects GoogleTest's namespace, because plain testing:: in here names the
// project's own helpers.
class RowLineLayout : public ::testing::TestWithParam<RowLineRow> {};

TEST_P(RowLineLayout, IsTheRule) {
    EXPECT_EQ(rowLine(GetParam().texts), GetParam().line);
}

// In these rows a text of n characters is followed by 8 - 2n blanks, with one blank still left at
// four characters, and " , " stands between a cell and its padding. So "12" gives 2 + 3 + 4 = 9
// characters, "3/4" gives 3 + 3 + 2 = 8, and a last "-5" gives 2 + 4 = 6, which makes the 23
// checked below.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowLineLayout,
    ::testing::Values(RowLineRow{"one_and_half", {"1", "-1/2"}, "1 ,       -1/2 "},
                      RowLineRow{"zero_and_one", {"0", "1"}, "0 ,       1      "},
                      RowLineRow{"three_columns", {"12", "3/4", "-5"}, "12 ,     3/4 ,   -5    "},
                      RowLineRow{"empty_text", {""}, "        "},
                      RowLineRow{"one_column", {"7"}, "7      "},
                      RowLineRow{"four_characters", {"1234", "-100"}, "1234 ,  -100 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Report, ThreeColumnLineIsTwentyThreeCharacters) {
    EXPECT_EQ(rowLine({"12", "3/4", "-5"}).size(), 23u);
}

TEST(Report, BlockOfFiveLines) {
    Step step;
    step.rows = 2;
    step.cols = 2;
    // Cells are stored row by row, so the entry for row r and column c is at r * cols + c, and the
    // list needs rows * cols entries.
    step.cells = {"1", "-1/2", "0", "1"};
    std::vector<std::string> lines;
    writeBlock(step, [&](const std::string& l) { lines.push_back(l); });
    const std::vector<std::string> expected = {"1 ,       -1/2 ", "0 ,       1      ", "",
                                               "---------", ""};
    EXPECT_EQ(lines, expected);
}

// With nothing entered the extent does not shrink to zero: one cell remains and prints as 0.
TEST(Report, AllEmptyGridGivesOneBlockOfOneCell) {
    auto run = reduce(std::vector<std::vector<std::string>>(10, std::vector<std::string>(10)));
    ASSERT_FALSE(run.refused);
    const std::vector<std::string> expected = {std::string(66, '*'), "0      ", "", "---------",
                                               ""};
    EXPECT_EQ(run.lines, expected);
}

TEST(Report, ExtentIsThatOfTheMatrixAsEntered) {
    std::vector<std::vector<std::string>> grid(10, std::vector<std::string>(10));
    // The last filled row comes from the 1 at (1, 2), and so does the last filled column, giving 2
    // x 3. Each later block must keep that size.
    grid[0][0] = "2";
    grid[1][2] = "1";
    grid[0][1] = "4";
    auto run = reduce(grid);
    ASSERT_FALSE(run.refused);
    for (const auto& block : blocksOf(run.lines)) {
        ASSERT_EQ(block.size(), 2u);
        for (const auto& row : block)
            EXPECT_EQ(row.size(), 3u);
    }

    // A zero row between nonzero rows, and a zero column, are inside the extent.
    auto inside = reduce({{"1", "0", "2"}, {"0", "0", "0"}, {"3", "0", "1"}});
    ASSERT_FALSE(inside.refused);
    // The first block is the matrix before any step, so the zero row and column must still be
    // there.
    EXPECT_EQ(blocksOf(inside.lines).front(),
              (testing::Block{{"1", "0", "2"}, {"0", "0", "0"}, {"3", "0", "1"}}));

    // Only the bottom-right cell: the whole grid.
    std::vector<std::vector<std::string>> corner(3, std::vector<std::string>(4));
    corner[2][3] = "9";
    auto whole = reduce(corner);
    const auto blocks = blocksOf(whole.lines);
    // Entered, the pivot moved to row 0, then normalised.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].size(), 3u);
    EXPECT_EQ(blocks[0][0].size(), 4u);
    // The exchange has brought the 9 up to row 0 in its own column, and dividing that row by 9
    // gives the 1 in the next block.
    EXPECT_EQ(blocks[1][0][3], "9");
    EXPECT_EQ(blocks[2][0][3], "1");
}

TEST(Report, OneBlockWhenNoStepChangesAValue) {
    auto run = reduce({{"1", "0"}, {"0", "1"}});
    ASSERT_FALSE(run.refused);
    // The asterisks, the two rows of the identity matrix, and the blank, dashes and blank that
    // close a block.
    EXPECT_EQ(run.lines.size(), 1u + 2u + 3u);
}

TEST(Report, OnePrintedColumnHasNoComma) {
    auto run = reduce({{"2"}, {"4"}});
    ASSERT_FALSE(run.refused);
    for (const auto& line : run.lines)
        EXPECT_EQ(line.find(','), std::string::npos) << line;
}

TEST(Report, CellOfBlanksIsParsedAndEmptyCellIsZero) {
    // A single blank counts as entered text and goes to the number parser, which refuses it.
    // Comparing the optional with a text also fails if nothing was refused.
    EXPECT_EQ(reduce({{"1", " "}}).refused, messages::badInput);
    auto run = reduce({{"", "3"}});
    ASSERT_FALSE(run.refused);
    EXPECT_EQ(blocksOf(run.lines).front(), (testing::Block{{"0", "3"}}));
}

struct RefusedCase {
    const char* name;
    std::vector<std::vector<std::string>> grid;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedEntry : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedEntry, GivesItsMessageAndNoLines) {
    auto run = reduce(GetParam().grid);
    // Must stay an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(run.refused);
    EXPECT_EQ(*run.refused, GetParam().message);
    // The cells are judged before any output, so even the line of asterisks is absent.
    EXPECT_TRUE(run.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedEntry,
    ::testing::Values(
        RefusedCase{"not_a_number", {{"1", "2"}, {"3", "x"}}, messages::badInput},
        RefusedCase{"empty_side", {{"1/", "2"}}, messages::badInput},
        RefusedCase{"zero_denominator", {{"1/0"}}, messages::badInput},
        RefusedCase{"too_large", {{"46341"}}, messages::numberOutOfRange},
        RefusedCase{"too_many_places", {{"0", "0,0000000001"}}, messages::numberOutOfRange},
        // Column by column: (1, 0) is parsed before (0, 1).
        RefusedCase{
            "first_in_column_order_wins", {{"1", "46341"}, {"abc", "1"}}, messages::badInput},
        RefusedCase{"first_in_column_order_wins_2",
                    {{"1", "abc"}, {"99999", "1"}},
                    messages::numberOutOfRange},
        // A first cell beyond 32 bits, then a bad cell after it.
        RefusedCase{
            "large_value_then_bad_cell", {{"46340/0,000000001"}, {"/"}}, messages::badInput}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Report, SeparatorIsPassedThrough) {
    auto point = reduce({{"0.5", "1.5"}}, ".");
    ASSERT_FALSE(point.refused);
    EXPECT_EQ(blocksOf(point.lines).front(), (testing::Block{{"1/2", "3/2"}}));
    // The separator replaces the comma instead of joining it: once a point is chosen, a comma in a
    // number is bad input.
    EXPECT_EQ(reduce({{"0,5"}}, ".").refused, messages::badInput);
}

TEST(Report, MessagesAreTheSystemsOwnTexts) {
    // The texts are spelled out as bytes, so the check does not depend on the encoding the
    // compiler assumes for this source.
    EXPECT_STREQ(messages::badInput,
                 "\xd0\x9d\xd0\xb5\xd0\xb2\xd0\xb5\xd1\x80\xd0\xbd\xd1\x8b\xd0\xb9 "
                 "\xd0\xb2\xd0\xb2\xd0\xbe\xd0\xb4");
    EXPECT_STREQ(messages::numberOutOfRange,
                 "\xd0\xa1\xd0\xbb\xd0\xb8\xd1\x88\xd0\xba\xd0\xbe\xd0\xbc \xd0\xb1\xd0\xbe\xd0\xbb"
                 "\xd1\x8c\xd1\x88\xd0\xbe\xd0\xb5/\xd0\xbc\xd0\xb0\xd0\xbb\xd0\xb5\xd0\xbd\xd1\x8c"
                 "\xd0\xba\xd0\xbe\xd0\xb5 \xd1\x87\xd0\xb8\xd1\x81\xd0\xbb\xd0\xbe \xd0\xb2 "
                 "\xd0\xbc\xd0\xb0\xd1\x82\xd1\x80\xd0\xb8\xd1\x86\xd0\xb5");
}

TEST(Report, GridOfNoCellsIsAFailureNotAReport) {
    GridTexts empty;
    std::vector<std::string> lines;
    ReportWriter writer([&](const std::string& l) { lines.push_back(l); });
    EXPECT_THROW(reduce(empty, ReduceOptions{}, writer), Exception);
    // The exception has to come before the first line is written, or the caller would be left with
    // part of a report.
    EXPECT_TRUE(lines.empty());
}

} // namespace
} // namespace korvalen
