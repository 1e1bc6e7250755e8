// Matrices as text: what a spreadsheet copies or writes, read back cell by cell.
#include "command/matrix_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalen {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Padding cells come out as "", and a grid without rows gives an empty list, which is what the
// cases for empty text expect.
Rows rowsOf(const GridTexts& grid) {
    Rows rows(static_cast<std::size_t>(grid.size.row));
    for (std::int32_t r = 0; r < grid.size.row; ++r)
        for (std::int32_t c = 0; c < grid.size.col; ++c)
            rows[static_cast<std::size_t>(r)].push_back(grid.text(r, c));
    return rows;
}

// The width is taken from the first row. A later row may be shorter, and its remaining cells are
// then left untouched, but it must not be longer, as the loop would write past the grid's columns.
GridTexts gridOf(const Rows& rows) {
    GridTexts grid(rasm{static_cast<std::int32_t>(rows.size()),
                        rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size())});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.text(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c)) = rows[r][c];
    return grid;
}

struct ReadCase {
    const char* name;
    std::string text;
    Rows rows;
};
// Has to stay in the namespace of ReadCase for gtest to find it; a failure then shows the case's
// name in place of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class MatrixTextRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MatrixTextRead, GivesTheCells) {
    auto parsed = parseMatrixText(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<GridTexts>(parsed));
    EXPECT_EQ(rowsOf(std::get<GridTexts>(parsed)), GetParam().rows);
}

// Tabs and semicolons both split, even within one text: the line ";;" under a tabbed line gives
// three empty cells. The comma does not, which leaves 1,5 whole. A quote opens a quoted cell as
// its first character; later on, as in 1"2, it is plain text. A blank line between rows is a row
// of empty cells, while blank lines at the end vanish.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatrixTextRead,
    ::testing::Values(
        ReadCase{"SpreadsheetCopyTabsCrLfTrailingLineEnd",
                 "1\t2\t3\r\n4\t5\t6\r\n",
                 {{"1", "2", "3"}, {"4", "5", "6"}}},
        ReadCase{"LfNoFinalLineEnd", "1\t2\n3\t4", {{"1", "2"}, {"3", "4"}}},
        ReadCase{"LoneCrStaysInItsCell", "1\t2\r3\n", {{"1", "2\r3"}}},
        ReadCase{"SemicolonCsvWithCommaDecimals",
                 "1,5;-2\n3/4;0,25\n",
                 {{"1,5", "-2"}, {"3/4", "0,25"}}},
        ReadCase{"BlanksNeverSplitACell", "1 / 2\t 3 \n", {{"1 / 2", " 3 "}}},
        ReadCase{"QuotedCellsAsASpreadsheetWritesThem",
                 "\"1,5\";\"2\"\n\"-3\";4\n",
                 {{"1,5", "2"}, {"-3", "4"}}},
        ReadCase{"QuotedCellHoldsSeparatorsLineEndsAndQuotes",
                 "\"a;b\"\t\"x\ty\"\n\"say \"\"hi\"\"\"\t\"two\nlines\"\n",
                 {{"a;b", "x\ty"}, {"say \"hi\"", "two\nlines"}}},
        ReadCase{"QuoteInsideACellIsAPlainCharacter", "1\"2\t3\n", {{"1\"2", "3"}}},
        ReadCase{"QuotedEmptyCell", "\"\"\t5\n", {{"", "5"}}},
        ReadCase{"EmptyFieldsAreEmptyCells", "\t2\t\n;;\n", {{"", "2", ""}, {"", "", ""}}},
        ReadCase{"ShortRowsArePadded", "1\t2\t3\n4\n", {{"1", "2", "3"}, {"4", "", ""}}},
        ReadCase{
            "BlankLineInsideIsARowOfZeros", "1\t2\n\n3\t4\n", {{"1", "2"}, {"", ""}, {"3", "4"}}},
        ReadCase{"BlankLinesAtTheEndAreDropped", "7\r\n\r\n\n\r\n", {{"7"}}},
        ReadCase{"CyrillicTextStaysUtf8", "\xD1\x8F\t1\n", {{"\xD1\x8F", "1"}}},
        ReadCase{"EmptyTextHasNoRow", "", {}}, ReadCase{"OnlyLineEndsHaveNoRow", "\r\n\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    std::string text;
    MatrixTextError error;
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class MatrixTextRefused : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MatrixTextRefused, SaysWhyAndWhere) {
    auto parsed = parseMatrixText(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<MatrixTextError>(parsed));
    EXPECT_EQ(std::get<MatrixTextError>(parsed), GetParam().error);
}

using Kind = MatrixTextError::Kind;
INSTANTIATE_TEST_SUITE_P(
    Cases, MatrixTextRefused,
    ::testing::Values(
        ErrorCase{"UnclosedQuoteOnTheFirstLine", "\"1,5;2\n3;4\n", {Kind::unclosedQuote, 1}},
        ErrorCase{
            "UnclosedQuoteIsReportedWhereItOpens", "1\n2\r\n\"3\n4\n", {Kind::unclosedQuote, 3}},
        ErrorCase{"TextAfterTheClosingQuote", "1;2\n\"3\"4;5\n", {Kind::textAfterQuote, 2}},
        ErrorCase{"LineCountedPastALineEndInsideQuotes", "\"a\nb\"x\n", {Kind::textAfterQuote, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    Rows rows;
    char separator;
    std::string text;
};
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class MatrixTextWrite : public ::testing::TestWithParam<WriteCase> {};

// Both checks are needed: the comparison pins the exact bytes, and reading them back shows that
// parseMatrixText undoes the quoting.
TEST_P(MatrixTextWrite, WritesAndReadsBack) {
    const GridTexts grid = gridOf(GetParam().rows);
    const std::string text = formatMatrixText(grid, GetParam().separator, "\r\n");
    EXPECT_EQ(text, GetParam().text);
    auto parsed = parseMatrixText(text);
    ASSERT_TRUE(std::holds_alternative<GridTexts>(parsed));
    EXPECT_EQ(rowsOf(std::get<GridTexts>(parsed)), GetParam().rows);
}

// Cells are quoted for either separator, not just for the one in use: a;b gets quotes in a tabbed
// text because the reader would split it there. Decimal commas and blanks need none. The last row
// of three empty cells survives the reading, since its two tabs make it more than a blank line.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatrixTextWrite,
    ::testing::Values(WriteCase{"TabsEveryCellEmptyOnesToo",
                                {{"1", "", "3/4"}, {"", "", ""}},
                                '\t',
                                "1\t\t3/4\r\n\t\t\r\n"},
                      WriteCase{
                          "SemicolonsCommaDecimalsUnquoted", {{"1,5", "-2"}}, ';', "1,5;-2\r\n"},
                      WriteCase{"CellsThatWouldSplitAreQuoted",
                                {{"a;b", "x\ty", "say \"hi\"", "two\nlines"}},
                                '\t',
                                "\"a;b\"\t\"x\ty\"\t\"say \"\"hi\"\"\"\t\"two\nlines\"\r\n"},
                      WriteCase{"BlanksAreKept", {{" 1 / 2 ", " "}}, ';', " 1 / 2 ; \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// May share the fixture's name, because the instantiated suite is called Cases/MatrixTextWrite.
TEST(MatrixTextWrite, LfLineEnds) {
    EXPECT_EQ(formatMatrixText(gridOf({{"1", "2"}, {"3", "4"}}), '\t', "\n"), "1\t2\n3\t4\n");
}

// A few bytes can spell a huge grid once short rows are padded: the limits refuse it
// before the grid is made.
struct LimitCase {
    const char* name;
    std::string text;
    // Empty braces in a case stand for the default limits.
    MatrixTextLimits limits;
    bool accepted;
};
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class MatrixTextLimited : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MatrixTextLimited, RefusesBeyondTheLimitsOnly) {
    auto parsed = parseMatrixText(GetParam().text, GetParam().limits);
    if (GetParam().accepted) {
        EXPECT_TRUE(std::holds_alternative<GridTexts>(parsed));
    } else {
        ASSERT_TRUE(std::holds_alternative<MatrixTextError>(parsed));
        EXPECT_EQ(std::get<MatrixTextError>(parsed).kind, Kind::tooLarge);
    }
}

// Spells an n x n grid: n - 1 semicolons make n columns, and n - 1 lines of "1" follow, each
// padded to n cells when read. For n = 70 that is 208 bytes for 4900 cells. n must be at least 1,
// since n - 1 wraps around for an unsigned 0.
std::string wideLineOverShortLines(std::size_t n) {
    return std::string(n - 1, ';') + "\n" + [n] {
        std::string lines;
        for (std::size_t i = 1; i < n; ++i)
            lines += "1\n";
        return lines;
    }();
}

// In OneRowTooMany, substr(70) cuts off the 70 semicolons and leaves an empty line above 70 lines
// of "1": 71 rows of one column, the empty one counted because others follow it. Under the default
// limits a million cells in one column pass, while 3000 x 3000 cells or a single line of 5000001
// do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatrixTextLimited,
    ::testing::Values(
        LimitCase{"AtTheWindowsBound", wideLineOverShortLines(70), {70, 70}, true},
        LimitCase{"OneColumnTooMany", std::string(70, ';') + "\n1\n", {70, 70}, false},
        LimitCase{"OneRowTooMany", wideLineOverShortLines(71).substr(70), {70, 70}, false},
        LimitCase{"TrailingBlankLinesAreNoRows", "1\n" + std::string(200, '\n'), {70, 70}, true},
        LimitCase{"SixKilobytesSpellingNineMillionCells", wideLineOverShortLines(3000), {}, false},
        LimitCase{"AMillionRowsOfOneColumn",
                  [] {
                      std::string t;
                      for (int i = 0; i < 1000000; ++i)
                          t += "1\n";
                      return t;
                  }(),
                  {},
                  true},
        LimitCase{"ALineOfNothingButSeparators", std::string(5000000, ';'), {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Beyond the limits the text is still counted to its end, so the refusal gives the size
// the text spells, not the size read when the limit was reached ("1 x 71" for a file
// of 1000 x 1000).
struct SizeCase {
    const char* name;
    std::string text;
    MatrixTextLimits limits;
    std::size_t rows, cols;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class MatrixTextTooLarge : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MatrixTextTooLarge, GivesTheTrueSize) {
    auto parsed = parseMatrixText(GetParam().text, GetParam().limits);
    ASSERT_TRUE(std::holds_alternative<MatrixTextError>(parsed));
    const MatrixTextError& error = std::get<MatrixTextError>(parsed);
    EXPECT_EQ(error.kind, Kind::tooLarge);
    EXPECT_EQ(error.rows, GetParam().rows);
    EXPECT_EQ(error.cols, GetParam().cols);
}

// The cell goes in unescaped, so a caller can pass one that is already quoted, with a separator
// and a line end inside.
std::string square(std::size_t n, const std::string& cell) {
    std::string row = cell;
    for (std::size_t c = 1; c < n; ++c)
        row += ";" + cell;
    row += "\n";
    std::string text;
    for (std::size_t r = 0; r < n; ++r)
        text += row;
    return text;
}

// TallButNarrow has 3 rows, 100 blank lines and a last "1", so 104 rows; the blank lines count
// because that last line follows them, unlike the ones after the 80 x 80 grid. In the last case
// 5000000 semicolons make 5000001 columns, and the short first line still counts as a row.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatrixTextTooLarge,
    ::testing::Values(
        SizeCase{"AThousandByAThousand", square(1000, "1"), {60, 60}, 1000, 1000},
        SizeCase{
            "TallButNarrow", square(3, "1") + std::string(100, '\n') + "1\n", {60, 60}, 104, 3},
        SizeCase{"BlankLinesAtTheEndAreNoRows", square(80, "1") + "\n\n\r\n", {60, 60}, 80, 80},
        SizeCase{"SeparatorsInQuotesAreNoCells", square(70, "\"1;2\n3\""), {60, 60}, 70, 70},
        SizeCase{
            "TwoRowsOverTheCellCap", "1;2\n" + std::string(5000000, ';') + "\n", {}, 2, 5000001}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvalen
