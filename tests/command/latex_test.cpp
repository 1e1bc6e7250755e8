// The LaTeX fragment of a stream of blocks, built here by hand so that every layout
// rule is pinned down apart from the reduction that normally produces the blocks.

#include "command/latex.h"
#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace korvalen {
namespace {

using harness::readFile;

// Cells are given row by row and should number rows * cols. The operations are those that lead
// from the previous block to this one; fields not set here, such as the pivots, keep their
// defaults.
Step block(std::int32_t rows, std::int32_t cols, std::vector<std::string> cells,
           std::vector<RowOp> ops = {}) {
    Step s;
    s.rows = rows;
    s.cols = cols;
    s.cells = std::move(cells);
    s.ops = std::move(ops);
    return s;
}

// Stands for row += factor * other. Rows count from 0 here and from 1 in the labels, so add(2, 0,
// -2) prints as R_3 - 2R_1.
RowOp add(std::int32_t row, std::int32_t other, mpq_class factor) {
    return RowOp{RowOp::Kind::addMultiple, row, other, factor, factor.get_str()};
}
// A scaling involves one row, so other repeats it.
RowOp scale(std::int32_t row, mpq_class factor) {
    return RowOp{RowOp::Kind::scale, row, row, factor, factor.get_str()};
}
// An exchange has no multiplier: the factor is a plain 1 and its text is empty.
RowOp exchange(std::int32_t row, std::int32_t other) {
    return RowOp{RowOp::Kind::exchange, row, other, 1, ""};
}

// The whole run of 1 2 / 3 4, with the operations the passes apply.
std::vector<Step> runOf1234() {
    // Each operation sits on the block it produces, so the first block has none. Row 2 minus 3
    // times row 1 gives 0 and 4 - 6 = -2; times -1/2 that is 1; row 1 minus 2 times row 2 clears
    // the last 2.
    return {
        block(2, 2, {"1", "2", "3", "4"}),
        block(2, 2, {"1", "2", "0", "-2"}, {add(1, 0, -3)}),
        block(2, 2, {"1", "2", "0", "1"}, {scale(1, mpq_class(-1, 2))}),
        block(2, 2, {"1", "0", "0", "1"}, {add(0, 1, -2)}),
    };
}

const std::string expectedDir = KORVALEN_CLI_EXPECTED;

TEST(Latex, HeaderNamesProgramAndVersion) {
    // The full-string expectations below repeat this line, so a change of name or version has to
    // be made in them as well.
    EXPECT_EQ(latexHeader(), "% Korvalen 1.0");
}

TEST(Latex, TwoByTwoRunMatchesTheHandWrittenFragment) {
    EXPECT_EQ(latexFragment(runOf1234()), readFile(expectedDir + "/two_by_two.tex"));
}

// Same blocks as the test above with only showOperations switched on, so the two expected files
// differ just by what that option does.
TEST(Latex, OperationsLabelTheArrows) {
    LatexOptions options;
    options.showOperations = true;
    EXPECT_EQ(latexFragment(runOf1234(), options),
              readFile(expectedDir + "/two_by_two_explain.tex"));
}

// The name becomes part of the test's name, so it must be unique in its list and hold only
// letters, digits and underscores, as GoogleTest requires.
struct ValueCase {
    const char* name;
    const char* text;
    const char* latex;
};

// A row prints as its name, in test names and failures alike.
void PrintTo(const ValueCase& row, std::ostream* os) {
    *os << row.name;
}

class LatexValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(LatexValue, SignInFrontOfTheFraction) {
    EXPECT_EQ(latexValue(GetParam().text), GetParam().latex);
}

// The signs of both parts combine into one in front: 1/-2 turns negative, -1/-2 loses both, and -0
// prints as plain 0. Both parts of the big fraction exceed 64 bits, so the text cannot go through
// a machine integer.
INSTANTIATE_TEST_SUITE_P(
    Texts, LatexValue,
    ::testing::Values(ValueCase{"zero", "0", "0"}, ValueCase{"integer", "17", "17"},
                      ValueCase{"negativeInteger", "-3", "-3"},
                      ValueCase{"fraction", "3/2", "\\frac{3}{2}"},
                      ValueCase{"negativeFraction", "-3/2", "-\\frac{3}{2}"},
                      ValueCase{"signInDenominator", "1/-2", "-\\frac{1}{2}"},
                      ValueCase{"bothSigns", "-1/-2", "\\frac{1}{2}"},
                      ValueCase{"minusZero", "-0", "0"},
                      ValueCase{"bigNumbers", "-123456789012345678901/98765432109876543210",
                                "-\\frac{123456789012345678901}{98765432109876543210}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Latex, RefusesTextsThatAreNoValue) {
    // Each text breaks the form in its own way: missing digits, an empty side of the slash, a
    // decimal comma, a second slash, a plus sign, a trailing space, ready-made LaTeX. All must
    // throw rather than reach the output.
    for (const char* text : {"", "-", "1/", "/2", "1,5", "x", "1/2/3", "+1", "1 ", "\\frac"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(latexValue(text), std::invalid_argument);
    }
}

// The name follows the same rules as in ValueCase; op is what latexOperation gets, with rows
// counted from 0.
struct OpCase {
    const char* name;
    RowOp op;
    const char* latex;
};

void PrintTo(const OpCase& c, std::ostream* os) {
    *os << c.name;
}

class LatexOp : public ::testing::TestWithParam<OpCase> {};

TEST_P(LatexOp, Label) {
    EXPECT_EQ(latexOperation(GetParam().op), GetParam().latex);
}

// A factor of 1 or -1 is not written out, and the sign of an added multiple becomes the operator
// between the rows. Row 11 prints as R_{12} with braces, because a TeX subscript without them
// takes one digit only. The unreduced 6/-4 carries an empty text, yet prints as 3/2 with a minus,
// so the label comes from the value.
INSTANTIATE_TEST_SUITE_P(
    Operations, LatexOp,
    ::testing::Values(
        OpCase{"subtractFraction", add(2, 0, mpq_class(-3, 2)), "R_3 - \\frac{3}{2}R_1"},
        OpCase{"addInteger", add(1, 0, 3), "R_2 + 3R_1"},
        OpCase{"subtractRow", add(1, 2, -1), "R_2 - R_3"},
        OpCase{"addRow", add(0, 1, 1), "R_1 + R_2"},
        OpCase{"addFraction", add(0, 1, mpq_class(5, 7)), "R_1 + \\frac{5}{7}R_2"},
        OpCase{"scaleFraction", scale(0, mpq_class(1, 5)), "\\frac{1}{5}R_1"},
        OpCase{"scaleNegativeFraction", scale(1, mpq_class(-1, 2)), "-\\frac{1}{2}R_2"},
        OpCase{"scaleInteger", scale(2, 4), "4R_3"}, OpCase{"negate", scale(2, -1), "-R_3"},
        OpCase{"exchange", exchange(1, 2), "R_2 \\leftrightarrow R_3"},
        OpCase{"twoDigitRows", add(11, 9, -2), "R_{12} - 2R_{10}"},
        // A factor handed over unreduced is written in lowest terms.
        OpCase{"unreducedFactor",
               RowOp{RowOp::Kind::addMultiple, 1, 0, mpq_class(mpz_class(6), mpz_class(-4)), ""},
               "R_2 - \\frac{3}{2}R_1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Latex, SeveralOperationsOfOneBlockAreJoinedBySemicolons) {
    LatexOptions options;
    options.showOperations = true;
    // The exchange turns 0, 2, 4 into 2, 0, 4, and then 4 - 2*2 clears the last row. The second
    // operation uses the row 1 that the first one put there, so the label must keep the order of
    // application.
    const std::string fragment =
        latexFragment({block(3, 1, {"0", "2", "4"}),
                       block(3, 1, {"2", "0", "0"}, {exchange(0, 1), add(2, 0, -2)})},
                      options);
    // The line break after the brace pins the end of the label: no semicolon follows the last
    // operation.
    EXPECT_NE(fragment.find("\\xrightarrow{R_1 \\leftrightarrow R_2;\\ R_3 - 2R_1}\n"),
              std::string::npos)
        << fragment;
}

TEST(Latex, BlockWithoutOperationsIsJoinedBySimEvenWhenShown) {
    LatexOptions options;
    options.showOperations = true;
    // The second block carries no operations, so an arrow would have an empty label; the plain
    // relation stands in its place.
    const std::string fragment = latexFragment({block(1, 1, {"1"}), block(1, 1, {"2"})}, options);
    EXPECT_NE(fragment.find("\\end{bmatrix}\n\\sim\n\\begin{bmatrix}"), std::string::npos)
        << fragment;
}

TEST(Latex, ParenthesesOnRequest) {
    LatexOptions options;
    options.brackets = LatexBrackets::pmatrix;
    const std::string fragment = latexFragment(runOf1234(), options);
    EXPECT_EQ(fragment.find("bmatrix"), std::string::npos);
    std::string expected = readFile(expectedDir + "/two_by_two.tex");
    // Only the first letter is replaced, and pmatrix no longer contains the searched word, so each
    // pass removes one match and the loop ends. Everything but the environment name must stay the
    // same.
    for (std::size_t at; (at = expected.find("bmatrix")) != std::string::npos;)
        expected.replace(at, 1, "p");
    EXPECT_EQ(fragment, expected);
}

TEST(Latex, ZeroMatrixIsOneBlockOfZeros) {
    // A single block has no relation beside it. The row separator stands between rows only, so
    // neither a one-row matrix nor the last row of the 2 x 3 one ends with it.
    EXPECT_EQ(latexFragment({block(1, 1, {"0"})}),
              "% Korvalen 1.0\n\\[\n\\begin{bmatrix}\n0\n\\end{bmatrix}\n\\]\n");
    EXPECT_EQ(latexFragment({block(2, 3, {"0", "0", "0", "0", "0", "0"})}),
              "% Korvalen 1.0\n\\[\n\\begin{bmatrix}\n0 & 0 & 0 \\\\\n0 & 0 & 0\n"
              "\\end{bmatrix}\n\\]\n");
}

// Declared ahead because the test of wide blocks calls it before its definition.
int countLines(const std::string& text, const std::string& line);

TEST(Latex, NegativeAndFractionalEntries) {
    // Two rows that both hold a fraction get 2 pt more between them, so that the
    // fractions do not touch.
    EXPECT_EQ(latexFragment({block(2, 2, {"-1/2", "3/-4", "-7", "5/3"})}),
              "% Korvalen 1.0\n\\[\n\\begin{bmatrix}\n-\\frac{1}{2} & -\\frac{3}{4} \\\\[2pt]\n"
              "-7 & \\frac{5}{3}\n\\end{bmatrix}\n\\]\n");
    // The rows with fractions are 1 and 3 with a plain row between them, so neither gap joins two
    // fraction rows and no extra space is added.
    EXPECT_EQ(latexFragment({block(3, 1, {"1/2", "3", "5/3"})}),
              "% Korvalen 1.0\n\\[\n\\begin{bmatrix}\n\\frac{1}{2} \\\\\n3 \\\\\n"
              "\\frac{5}{3}\n\\end{bmatrix}\n\\]\n");
}

TEST(Latex, ABarAfterTheColumnsOfA) {
    LatexOptions bar;
    // Two columns before the bar and one after it give cc|c. The matrix environments take no
    // column format, so a barred block becomes an array with its brackets drawn by \left and
    // \right.
    bar.barAfter = 2;
    EXPECT_EQ(latexFragment({block(1, 3, {"1", "2", "3"})}, bar),
              "% Korvalen 1.0\n\\[\n\\left[\\begin{array}{cc|c}\n1 & 2 & 3\n"
              "\\end{array}\\right]\n\\]\n");
    // With a bar, the choice of brackets changes only these two delimiters; the array inside is
    // the same.
    bar.brackets = LatexBrackets::pmatrix;
    EXPECT_EQ(latexFragment({block(1, 3, {"1", "2", "3"})}, bar),
              "% Korvalen 1.0\n\\[\n\\left(\\begin{array}{cc|c}\n1 & 2 & 3\n"
              "\\end{array}\\right)\n\\]\n");
    // A block that prints no column of B (it is zero) has nothing right of a bar.
    EXPECT_EQ(latexFragment({block(1, 2, {"1", "2"})}, bar),
              "% Korvalen 1.0\n\\[\n\\begin{pmatrix}\n1 & 2\n\\end{pmatrix}\n\\]\n");
}

TEST(Latex, BlockLinesAreTheMatrixLinesOfItsCells) {
    // The writer lays each block out from the display texts; latexMatrixLines, from the
    // cells latexValue makes of them, is the layout it must give.
    std::mt19937 rng(7);
    const char* const texts[] = {"0", "7", "-12", "3/2", "-5/4", "1/-2", "-1/-3", "100/7"};
    for (int i = 0; i < 60; ++i) {
        const auto rows = static_cast<std::int32_t>(1 + rng() % 4);
        const auto cols = static_cast<std::int32_t>(1 + rng() % 4);
        std::vector<std::string> cells;
        std::vector<std::vector<std::string>> latex(static_cast<std::size_t>(rows));
        // k counts cells row by row, so k / cols is the row: with 3 columns, k = 4 goes to row 1.
        // The writer gets the flat display texts, the expectation the same cells as nested LaTeX.
        for (std::int32_t k = 0; k < rows * cols; ++k) {
            cells.emplace_back(texts[rng() % std::size(texts)]);
            latex[static_cast<std::size_t>(k / cols)].push_back(latexValue(cells.back()));
        }
        LatexOptions options;
        options.brackets = i % 2 ? LatexBrackets::pmatrix : LatexBrackets::bmatrix;
        // Every third block has no bar. The others draw 0 to 3, which can reach or pass the
        // block's width of 1 to 4 columns, so the case with nothing right of the bar comes up as
        // well.
        options.barAfter = i % 3 ? static_cast<std::int32_t>(rng() % 4) : 0;
        std::vector<std::string> lines;
        // The writer hands over each line without its line break. The callback refers to lines,
        // which is declared first and so outlives the writer.
        LatexWriter writer(options, [&lines](const std::string& line) { lines.push_back(line); });
        writer.step(block(rows, cols, cells));
        // The lines are compared only after finish, which tells the writer that no block follows.
        writer.finish();
        std::vector<std::string> expected{latexHeader(), "\\["};
        for (std::string& line : latexMatrixLines(latex, options.brackets, options.barAfter))
            expected.push_back(std::move(line));
        expected.emplace_back("\\]");
        EXPECT_EQ(lines, expected) << "block " << i;
    }
}

TEST(Latex, RussianTextNamesItsPreamble) {
    LatexOptions russian;
    russian.russianText = true;
    EXPECT_EQ(latexFragment({}, russian),
              "% Korvalen 1.0\n% The preamble this fragment needs:\n"
              "% \\usepackage[T2A]{fontenc}\n% \\usepackage[utf8]{inputenc}\n"
              "% \\usepackage[russian]{babel}\n% \\usepackage{amsmath}\n");
}

TEST(Latex, WideBlocksBreakTheChainBeforeTheMargin) {
    // Blocks about 150 pt wide: two to a display, not three.
    std::vector<std::string> cells(2 * 5, "-12/7");
    const std::string fragment =
        latexFragment({block(2, 5, cells), block(2, 5, cells), block(2, 5, cells)});
    // Three blocks would still fit one display by count, so the second display here can come only
    // from their width.
    EXPECT_EQ(countLines(fragment, "\\["), 2) << fragment;
    EXPECT_GT(latexMatrixWidth({{"-\\frac{12}{7}", "-\\frac{12}{7}"}}, false), 40);
}

// Counts the lines of a fragment that are exactly `line`.
int countLines(const std::string& text, const std::string& line) {
    // Whole lines are compared, so a row that ends in \\[2pt] is not counted as the opening of a
    // display although it contains the same two characters.
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        n += l == line;
    return n;
}

TEST(Latex, LongChainBreaksAfterEveryThirdBlock) {
    struct Case {
        int blocks;
        int displays;
    };
    // The number of displays is blocks / 3 rounded up: 7 blocks take 3 and 10 take 4. Exactly 3 or
    // 6 blocks must not open an empty display at the end.
    for (const Case c : {Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{6, 2}, Case{7, 3}, Case{10, 4}}) {
        SCOPED_TRACE(c.blocks);
        std::vector<Step> steps;
        // Each block holds its own index, so the text shows which block opens a display: display
        // 2, counted from 0, must begin with block 6.
        for (int i = 0; i < c.blocks; ++i)
            steps.push_back(block(1, 1, {std::to_string(i)}));
        const std::string fragment = latexFragment(steps);
        EXPECT_EQ(countLines(fragment, "\\["), c.displays);
        EXPECT_EQ(countLines(fragment, "\\]"), c.displays);
        EXPECT_EQ(countLines(fragment, "\\begin{bmatrix}"), c.blocks);
        // A relation before every block but the first: each continued display opens with one.
        EXPECT_EQ(countLines(fragment, "\\sim"), c.blocks - 1);
        // Display 0 is left out, since no relation stands before the first block.
        for (int d = 1; d < c.displays; ++d) {
            const std::string start =
                "\\[\n\\sim\n\\begin{bmatrix}\n" + std::to_string(3 * d) + "\n";
            EXPECT_NE(fragment.find(start), std::string::npos) << fragment;
        }
        EXPECT_EQ(fragment.back(), '\n');
        EXPECT_EQ(fragment.find('\r'), std::string::npos);
    }
}

TEST(Latex, NoBlockGivesTheHeaderAlone) {
    // No display is opened until there is a block, so an empty stream leaves no empty pair of \[
    // and \].
    EXPECT_EQ(latexFragment({}), "% Korvalen 1.0\n");
}

// The matrix environments of amsmath allow 10 columns by default. At 12 the limit must be raised
// once for the whole fragment, before the first display; at exactly 10 nothing is written.
TEST(Latex, WideMatricesRaiseTheColumnLimit) {
    std::vector<std::string> cells(12, "1");
    const std::string wide = latexFragment({block(1, 12, cells), block(1, 12, cells)});
    EXPECT_EQ(countLines(wide, "\\setcounter{MaxMatrixCols}{12}"), 1) << wide;
    EXPECT_LT(wide.find("\\setcounter"), wide.find("\\["));
    std::vector<std::string> ten(10, "1");
    EXPECT_EQ(latexFragment({block(1, 10, ten)}).find("\\setcounter"), std::string::npos);
}

// The fragment compiles with amsmath alone, where a LaTeX is installed.
TEST(Latex, CompilesWithAmsmathAlone) {
    // The shell's command -v exits with a nonzero status when the program is not found, and
    // GTEST_SKIP then leaves the test at once.
    if (std::system("command -v pdflatex >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdflatex (texlive-latex-base) is not installed";
    // mkdtemp overwrites the six X's in place, so this must be a writable array, and the path is
    // read from it only after the call.
    char pattern[] = "/tmp/korvalen-latex-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;

    LatexOptions explained;
    explained.showOperations = true;
    LatexOptions round;
    round.brackets = LatexBrackets::pmatrix;
    round.showOperations = true;
    // Two rows of 15 columns, past the default limit of 10. Cell 0 is -0, cell 1 is 1/-7 and cell
    // 3 is -3, so odd signs go through the real compiler too.
    std::vector<std::string> wide(15 * 2);
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = i % 3 ? std::to_string(i) + "/-7" : "-" + std::to_string(i);
    // The label with rows 12 and 10 does not match the 2 x 2 block beside it; it puts subscripts
    // of two digits through LaTeX.
    const std::vector<std::string> fragments = {
        latexFragment(runOf1234()),
        latexFragment(runOf1234(), explained),
        latexFragment({block(2, 2, {"-1/2", "3/-4", "0", "5/3"}),
                       block(2, 2, {"1", "0", "0", "1"},
                             {exchange(0, 1), scale(0, mpq_class(-2, 3)), add(11, 9, 2)})},
                      round),
        latexFragment(
            {block(2, 15, wide), block(2, 15, wide), block(2, 15, wide), block(2, 15, wide)}),
    };
    std::ofstream doc(dir / "doc.tex", std::ios::binary);
    doc << "\\documentclass{article}\n\\usepackage{amsmath}\n\\begin{document}\n";
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        const std::string name = "fragment" + std::to_string(i) + ".tex";
        // The unnamed stream is closed at the end of the statement, so the fragment is on disk
        // before pdflatex reads it.
        std::ofstream(dir / name, std::ios::binary) << fragments[i];
        doc << "\\input{" << name << "}\n";
    }
    doc << "\\end{document}\n";
    // The document must be closed before the command runs, or its last lines could still be in the
    // buffer.
    doc.close();
    // Running inside the directory lets \input find the fragments by bare name and keeps the
    // output there. The two mode flags make pdflatex exit with a failure at the first error
    // instead of waiting for input.
    const std::string command = "cd '" + dir.string() +
                                "' && pdflatex -interaction=nonstopmode -halt-on-error "
                                "-no-shell-escape doc.tex >pdflatex.out 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = readFile((dir / "pdflatex.out").string());
    EXPECT_EQ(status, 0) << log;
    EXPECT_TRUE(std::filesystem::exists(dir / "doc.pdf")) << log;
    // Overfull boxes are the page's business; errors and undefined commands are ours.
    EXPECT_EQ(log.find("Undefined control sequence"), std::string::npos) << log;
    // This is TeX's message for a row with more columns than the environment allows, as when the
    // raised column limit is lost.
    EXPECT_EQ(log.find("Extra alignment tab"), std::string::npos) << log;
    // After a failure the directory stays, with the document, the fragments and the output of
    // pdflatex.
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korvalen
