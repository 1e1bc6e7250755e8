// A worked chain of matrices: how each written form reads, and what the checker says
// of each kind of step. The rows' verdicts were worked out by hand; the property at the
// end checks every chain the program's own reduction writes.

#include "command/chain_check.h"
#include "command/chain_text.h"
#include "command/latex.h"
#include "command/method.h"
#include "command/reduction.h"
#include "command/report_writer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace korvalen {
namespace {

// A matrix as "1 2; 3 4", values in lowest terms.
std::string shape(const ChainMatrix& m) {
    // The "; " is put before a row, not after it, so the string has no tail: two rows 1 2 and 3 4
    // give "1 2; 3 4", and a matrix with no rows gives an empty string.
    std::string out;
    for (std::int32_t r = 0; r < m.rows; ++r) {
        if (r > 0)
            out += "; ";
        for (std::int32_t c = 0; c < m.cols; ++c) {
            if (c > 0)
                out += ' ';
            out += m.value(r, c).get_str();
        }
    }
    return out;
}

// What the reader gives: each matrix as its chain, its operations' count and its values.
std::vector<std::string> summary(const std::vector<ChainMatrix>& chain) {
    // "2/1: 1 2" reads as: second chain of the text, one operation written on the way into this
    // matrix, a single row 1 2. The first matrix of a chain has 0 operations, having no step
    // before it.
    std::vector<std::string> out;
    for (const ChainMatrix& m : chain)
        out.push_back(std::to_string(m.chain) + "/" + std::to_string(m.ops.size()) + ": " +
                      shape(m));
    return out;
}

// One text for the reader and the summary lines it must give. The whole list is compared, so a
// solution line mistaken for a matrix fails the row just as a lost matrix does.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
    // Decides how a comma is read: by default "1,5" is the number 3/2, while the row that sets "."
    // takes "1, 2, 3.5" as three cells. Being the last member with a default, it can be left out
    // of the other rows.
    std::string separator = ",";
};

// The row's name, not its bytes, in test listings.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ChainReading : public ::testing::TestWithParam<ReadCase> {};

// Reads the text under the row's own decimal separator, then reduces the result to summary lines,
// so that a failure prints matrices in readable form.
TEST_P(ChainReading, ReadsEveryMatrixInOrder) {
    const ReadCase& c = GetParam();
    ChainOptions options;
    options.decimalSeparator = c.separator;
    auto read = readChain(c.text, options);
    // An ASSERT and not an EXPECT: it leaves the test on a refused text, before std::get below
    // would throw on the wrong alternative. The message after << is built only on failure, when
    // the variant does hold a ChainError.
    ASSERT_TRUE(std::holds_alternative<std::vector<ChainMatrix>>(read))
        << describeChainError(std::get<ChainError>(read));
    EXPECT_EQ(summary(std::get<std::vector<ChainMatrix>>(read)), c.expected);
}

// Two reports one after the other, with CR LF line ends. Each row of asterisks starts a new chain.
// The rank and x1 lines, and the row "7 ,  8" under the inverse's title, follow the last matrix of
// their report and must not become matrices: four are expected, two in each chain.
const std::string reportText =
    "******************************************************************\r\n"
    "1 ,       2 ,       3      \r\n"
    "2 ,       4 ,       6      \r\n"
    "\r\n"
    "---------\r\n"
    "\r\n"
    "> R2 += -2 R1\r\n"
    "1 ,       2 ,       3      \r\n"
    "0 ,       0 ,       0      \r\n"
    "\r\n"
    "---------\r\n"
    "\r\n"
    "\r\n"
    "ранг 1; базисные столбцы 1\r\n"
    "x1 = -2*x2 - 3*x3\r\n"
    "******************************************************************\r\n"
    "1/2 ,   1      \r\n"
    "\r\n"
    "---------\r\n"
    "\r\n"
    "> R1 *= 2\r\n"
    "1 ,       2      \r\n"
    "\r\n"
    "---------\r\n"
    "\r\n"
    "обратная матрица:\r\n"
    "7 ,  8\r\n";

// Among the rows, the program's own LaTeX can be followed by hand. Its arrow carries two
// operations, hence "1/2": R2 - 1/2 R1 turns 1 -1/2 into 0 -2, and the exchange puts that row on
// top, giving 0 -2; 2 3. The next matrix, after a bare \sim, has 0 operations but stays in chain
// 1. A second "% Korvalen" line, in contrast, begins chain 2.
INSTANTIATE_TEST_SUITE_P(
    Forms, ChainReading,
    ::testing::Values(
        ReadCase{
            "blanksAndEmptyLine", "1 2\n3 4\n\n1 2\n0 -2\n", {"1/0: 1 2; 3 4", "1/0: 1 2; 0 -2"}},
        ReadCase{"namesAndTitlesSkipped",
                 "Решение:\nA =\n1 2\n3 4\n\nA1 ~\n1 2\n0 -2\n",
                 {"1/0: 1 2; 3 4", "1/0: 1 2; 0 -2"}},
        ReadCase{"tabsSemicolonsAndTilde",
                 "1\t2\n3;4\n~\n1;2\n0\t-2\n",
                 {"1/0: 1 2; 3 4", "1/0: 1 2; 0 -2"}},
        ReadCase{"arrowsAndRules",
                 "1 2\n→\n3 4\n=>\n5 6\n---------\n7 8\n->\n9 10\n",
                 {"1/0: 1 2", "1/0: 3 4", "1/0: 5 6", "1/0: 7 8", "1/0: 9 10"}},
        ReadCase{"barBeforeTheLastColumn",
                 "2 1 -1 | 8\n-3 -1 2 | -11\n\n2\t1\t-1\t|\t8\n0;1/2;1/2|1\n",
                 {"1/0: 2 1 -1 8; -3 -1 2 -11", "1/0: 2 1 -1 8; 0 1/2 1/2 1"}},
        ReadCase{"operationLinesWithAndWithoutMark",
                 "1 2\n3 4\n> R2 - 3R1\n1 2\n0 -2\nR1 <-> R2\nR2 * 1/2\n0 -2\n1/2 1\n",
                 {"1/0: 1 2; 3 4", "1/1: 1 2; 0 -2", "1/2: 0 -2; 1/2 1"}},
        ReadCase{"operationsOnTheRelationLine",
                 "1 2\n3 4\n~ R2 - 3R1\n1 2\n0 -2\n",
                 {"1/0: 1 2; 3 4", "1/1: 1 2; 0 -2"}},
        ReadCase{"typographicMinusAndDecimalComma",
                 "1,5 \u22122\n\n3/2 \u20132,0\n",
                 {"1/0: 3/2 -2", "1/0: 3/2 -2"}},
        ReadCase{"commaAfterNumbersWithADecimalPoint",
                 "1, 2, 3.5\n\n1 2 7/2\n",
                 {"1/0: 1 2 7/2", "1/0: 1 2 7/2"},
                 "."},
        ReadCase{"savedReportsEachAChainTheirSolutionsSkipped",
                 reportText,
                 {"1/0: 1 2 3; 2 4 6", "1/1: 1 2 3; 0 0 0", "2/0: 1/2 1", "2/1: 1 2"}},
        ReadCase{"programsOwnLatex",
                 "% Korvalen 1.0\n\\[\n\\begin{bmatrix}\n2 & 3 \\\\\n1 & -\\frac{1}{2}\n"
                 "\\end{bmatrix}\n\\xrightarrow{R_2 - \\frac{1}{2}R_1;\\ R_1 \\leftrightarrow "
                 "R_2}\n\\begin{bmatrix}\n0 & -2 \\\\\n2 & 3\n\\end{bmatrix}\n\\]\n\\[\n\\sim\n"
                 "\\begin{bmatrix}\n1 & 0 \\\\\n0 & 1\n\\end{bmatrix}\n\\]\n",
                 {"1/0: 2 3; 1 -1/2", "1/2: 0 -2; 2 3", "1/0: 1 0; 0 1"}},
        ReadCase{"twoLatexFragmentsTwoChains",
                 "% Korvalen 1.0\n\\[\\begin{bmatrix}1\\end{bmatrix}\\sim\\begin{bmatrix}2"
                 "\\end{bmatrix}\\]\n% Korvalen 1.0\n\\[\\begin{pmatrix}3\\end{pmatrix}\\]\n",
                 {"1/0: 1", "1/0: 2", "2/0: 3"}},
        ReadCase{"studentsLatex",
                 "$$A=\\begin{pmatrix} 1 & \\dfrac{3}{4} \\\\ -\\frac12 & 0 \\end{pmatrix} \\sim "
                 "\\left(\\begin{array}{c|c} 1 & \\tfrac{3}{4} \\\\ \\hline 0 & \\frac{3}{8} "
                 "\\end{array}\\right) \\xrightarrow[\\text{}]{\\mathrm{II}\\cdot 8} "
                 "\\begin{bmatrix} 1 & 3/4 \\\\ 0 & 3 \\\\ \\end{bmatrix}$$",
                 {"1/0: 1 3/4; -1/2 0", "1/0: 1 3/4; 0 3/8", "1/1: 1 3/4; 0 3"}},
        ReadCase{"labelsOverARelation",
                 "\\[\\begin{vmatrix} 1 & 2 \\\\ 3 & 4 \\end{vmatrix} "
                 "\\overset{R_2 - 3R_1}{\\sim} \\begin{Bmatrix} 1 & 2 \\\\ 0 & -2 "
                 "\\end{Bmatrix} \\to \\begin{matrix} 1 & 2 \\\\ 0 & 1 \\end{matrix}\\]",
                 {"1/0: 1 2; 3 4", "1/1: 1 2; 0 -2", "1/0: 1 2; 0 1"}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// One text the reader must refuse, with the place it must name. Matrices, lines, rows and columns
// count from 1, and empty lines count as lines.
struct ErrorCase {
    const char* name;
    std::string text;
    ChainError::Kind kind;
    // row and col are set only where a single cell is refused, and are 0 for the other kinds, even
    // for a ragged row whose description names row 2. For misplaced or failing operations, matrix
    // is the one they would lead to: operations after the only matrix of a text are reported under
    // matrix 2.
    std::int32_t matrix, line, row, col;
    std::string description;
};

// The row's name, not its bytes, in test listings.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ChainRefusal : public ::testing::TestWithParam<ErrorCase> {};

// The fields are compared one by one besides the description, because the sentence does not show
// them all: a ragged row's zero row and col, for one, appear nowhere in it.
TEST_P(ChainRefusal, NamesTheMatrixAndTheLine) {
    const ErrorCase& c = GetParam();
    // No options are passed here, so these texts are read under the reader's defaults.
    auto read = readChain(c.text);
    // Leaves the test if the text was accepted, since std::get<ChainError> below would then throw.
    ASSERT_TRUE(std::holds_alternative<ChainError>(read));
    const ChainError& e = std::get<ChainError>(read);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.matrix, c.matrix);
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.row, c.row);
    EXPECT_EQ(e.col, c.col);
    EXPECT_EQ(describeChainError(e), c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ChainRefusal,
    ::testing::Values(
        ErrorCase{"refusedCell", "1 2\n3 4\n\n1 2\n0 1/0\n", ChainError::Kind::refusedCell, 2, 5, 2,
                  2, "Неверный ввод\nmatrix 2, cell 2,2: \"1/0\" (line 5)"},
        ErrorCase{"numberBeyondTheUnboundedKind", "1 1e2000\n", ChainError::Kind::refusedCell, 1, 1,
                  1, 2,
                  "Слишком большое/маленькое число в матрице\nmatrix 1, cell 1,2: \"1e2000\" "
                  "(line 1)"},
        ErrorCase{"raggedRow", "1 2\n3 4\n\n1 2\n0\n", ChainError::Kind::ragged, 2, 5, 0, 0,
                  "matrix 2, line 5: row 2 has 1 cells, the rows above 2"},
        ErrorCase{"operationRowOutOfRange", "1 2\n3 4\n> R3 - R1\n1 2\n",
                  ChainError::Kind::operation, 2, 3, 0, 0,
                  "matrix 2, line 3: the operation \"R3 - R1\": column 1: строки 3 нет: строки "
                  "матрицы — с 1 по 2"},
        ErrorCase{"operationsBeforeTheFirstMatrix", "R2 - R1\n1 2\n",
                  ChainError::Kind::operationsFirst, 1, 1, 0, 0,
                  "matrix 1, line 1: operations before the first matrix of a chain"},
        ErrorCase{"operationsAtTheEnd", "1 2\n\n> R1 * 2\n", ChainError::Kind::operationsLast, 2, 3,
                  0, 0, "matrix 2, line 3: operations with no matrix after them"},
        ErrorCase{"latexCellNamedByItsLine",
                  "\\begin{pmatrix}\n1 & 2 \\\\\n3 &\n \\sqrt{2}\n\\end{pmatrix}",
                  ChainError::Kind::refusedCell, 1, 4, 2, 2,
                  "Неверный ввод\nmatrix 1, cell 2,2: \"\\\\sqrt2\" (line 4)"},
        ErrorCase{"latexNeverClosed", "\\begin{pmatrix} 1 & 2", ChainError::Kind::latex, 1, 1, 0, 0,
                  "matrix 1, line 1: \\begin{pmatrix} is never closed"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The verdict lines of a whole chain: each step's, then the final one.
std::vector<std::string> verdicts(const std::string& text) {
    // A refused text becomes a single "error: ..." line instead of an exception, so a mistyped
    // case fails in the comparison and shows the reader's own message.
    auto read = readChain(text);
    if (auto* e = std::get_if<ChainError>(&read))
        return {"error: " + describeChainError(*e)};
    // One checker takes the matrices in order and compares each with what it was given before, so
    // it has to live across the loop.
    ChainChecker checker;
    std::vector<std::string> lines;
    // add() gives a verdict only when there is a step to judge; the first matrix opens the chain
    // and yields none. The eight matrices of the long example therefore give seven step lines.
    for (const ChainMatrix& m : std::get<std::vector<ChainMatrix>>(read))
        if (auto v = checker.add(m))
            lines.push_back(v->line);
    // Comes after the last add(), since the final line judges the last matrix against the first
    // one.
    lines.push_back(checker.finish().line);
    return lines;
}

// A chain and the lines expected for it, one for each step and then the final one. The final line
// does not simply follow from the steps: a chain with a wrong step in the middle may still end in
// the right answer, and its last line then says both.
struct VerdictCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

// The row's name, not its bytes, in test listings.
void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.name;
}

class ChainVerdict : public ::testing::TestWithParam<VerdictCase> {};

// The comparison is of exact strings, so a change in the checker's wording has to be carried into
// the rows below.
TEST_P(ChainVerdict, SaysWhatIsRightAndWhatIsWrong) {
    EXPECT_EQ(verdicts(GetParam().text), GetParam().expected);
}

// A system A|b with x = (2, 3, -1), reduced the textbook way.
const std::string a0 = "2 1 -1 8\n-3 -1 2 -11\n-2 1 2 -3\n";
// From a0 by R2 + 3/2 R1 and R3 + R1: the second row becomes -3 + 3 = 0, -1 + 3/2 = 1/2, 2 - 3/2 =
// 1/2, -11 + 12 = 1, and the third 0 2 1 5.
const std::string a1 = "2 1 -1 8\n0 1/2 1/2 1\n0 2 1 5\n";
// R3 - 4R2: 2 - 2 = 0, 1 - 2 = -1, 5 - 4 = 1. The wrong-sign rows put -1 in place of that last 1.
const std::string a2 = "2 1 -1 8\n0 1/2 1/2 1\n0 0 -1 1\n";
// The third row times -1; the chain is in echelon form from a2 on, but not yet reduced.
const std::string a3 = "2 1 -1 8\n0 1/2 1/2 1\n0 0 1 -1\n";
// R2 - 1/2 R3 gives 1 + 1/2 = 3/2 in the last column, and R1 + R3 gives 8 - 1 = 7. Neither touches
// R3, so their order does not matter, and the checker may name them the other way round.
const std::string a4 = "2 1 0 7\n0 1/2 0 3/2\n0 0 1 -1\n";
// R2 * 2, so 3/2 becomes 3; the row with the wrong factor leaves 3/2 there.
const std::string a5 = "2 1 0 7\n0 1 0 3\n0 0 1 -1\n";
// R1 - R2 clears the second column: 1 - 1 = 0 and 7 - 3 = 4.
const std::string a6 = "2 0 0 4\n0 1 0 3\n0 0 1 -1\n";
// R1 / 2 makes the last pivot 1. The matrix is now reduced, and its last column is the solution 2,
// 3, -1.
const std::string a7 = "1 0 0 2\n0 1 0 3\n0 0 1 -1\n";

// Written operations bind a step: it must give exactly their result, so an exchange of rows 2 and
// 3 that is not written is wrong. With none written, the checker looks for operations of its own
// and names them, and failing that accepts an equivalent matrix, so the same exchange then passes.
// That is why "-R3" is quoted as written in the first row, but appears as "R3 * (-1)" in the
// second, where the checker found it.
INSTANTIATE_TEST_SUITE_P(
    Steps, ChainVerdict,
    ::testing::Values(
        VerdictCase{"rightWithOperations",
                    a0 + "> R2 + 3/2 R1\n> R3 + R1\n" + a1 + "> R3 - 4R2\n" + a2 + "> -R3\n" + a3 +
                        "> R2 - 1/2 R3, R1 + R3\n" + a4 + "R2 * 2\n" + a5 + "R1 - R2\n" + a6 +
                        "R1 / 2\n" + a7,
                    {"шаг 1: верно (R2 + 3/2 R1, R3 + R1)", "шаг 2: верно (R3 - 4R2)",
                     "шаг 3: верно (-R3)", "шаг 4: верно (R2 - 1/2 R3, R1 + R3)",
                     "шаг 5: верно (R2 * 2)", "шаг 6: верно (R1 - R2)", "шаг 7: верно (R1 / 2)",
                     "итог: главный ступенчатый вид; ответ верен"}},
        VerdictCase{"rightWithoutOperationsEachRecognised",
                    a0 + "\n" + a1 + "\n" + a2 + "\n" + a3 + "\n" + a4 + "\n" + a5 + "\n" + a6 +
                        "\n" + a7,
                    {"шаг 1: верно (R2 + 3/2 R1, R3 + R1)", "шаг 2: верно (R3 - 4R2)",
                     "шаг 3: верно (R3 * (-1))", "шаг 4: верно (R1 + R3, R2 - 1/2 R3)",
                     "шаг 5: верно (R2 * 2)", "шаг 6: верно (R1 - R2)", "шаг 7: верно (R1 * 1/2)",
                     "итог: главный ступенчатый вид; ответ верен"}},
        VerdictCase{"operationsWrittenInTheirUnicodeFormsQuotedAsExplain",
                    a2 + "R3 → −R3\n" + a3,
                    {"шаг 1: верно (R3 *= -1)", "итог: ступенчатый вид, ранг 3"}},
        VerdictCase{"wrongSignWithTheOperationNamed",
                    a1 + "> R3 - 4R2\n2 1 -1 8\n0 1/2 1/2 1\n0 0 -1 -1\n",
                    {"шаг 1: неверно: строка 3, столбец 4: должно быть 1, а не -1",
                     "итог: ступенчатый вид, ранг 3; не эквивалентен исходной матрице"}},
        VerdictCase{"wrongSignAgainstTheNearestClearing",
                    a1 + "\n2 1 -1 8\n0 1/2 1/2 1\n0 0 -1 -1\n",
                    {"шаг 1: неверно: строка 3, столбец 4: должно быть 1, а не -1; ближайшее "
                     "преобразование: R3 - 4R2",
                     "итог: ступенчатый вид, ранг 3; не эквивалентен исходной матрице"}},
        VerdictCase{"wrongFactorOfAScaling",
                    a4 + "\n2 1 0 7\n0 1 0 3/2\n0 0 1 -1\n",
                    {"шаг 1: неверно: строка 2, столбец 4: должно быть 3, а не 3/2; ближайшее "
                     "преобразование: R2 * 2",
                     "итог: ступенчатый вид, ранг 3; не эквивалентен исходной матрице"}},
        VerdictCase{"rowCopiedWrong",
                    a1 + "> R3 - 4R2\n2 1 1 8\n0 1/2 1/2 1\n0 0 -1 1\n",
                    {"шаг 1: неверно: строка 1, столбец 3: должно быть -1, а не 1",
                     "итог: ступенчатый вид, ранг 3; не эквивалентен исходной матрице"}},
        VerdictCase{"rowCopiedWrongWithoutOperations",
                    a3 + "\n2 1 0 7\n0 1/2 0 3/2\n0 0 1 1\n",
                    {"шаг 1: неверно: строка 3, столбец 4: должно быть -1, а не 1; ближайшее "
                     "преобразование: R1 + R3, R2 - 1/2 R3",
                     "итог: ступенчатый вид, ранг 3; не эквивалентен исходной матрице"}},
        VerdictCase{"rowsExchangedUnannounced",
                    a0 + "> R2 + 3/2 R1\n> R3 + R1\n2 1 -1 8\n0 2 1 5\n0 1/2 1/2 1\n",
                    {"шаг 1: неверно: строка 2, столбец 2: должно быть 1/2, а не 2; строки 2 и 3 "
                     "поменялись местами, а перестановка не записана",
                     "итог: решение не закончено"}},
        VerdictCase{
            "rowsExchangedWithoutOperationsIsStillEquivalent",
            a0 + "\n2 1 -1 8\n0 2 1 5\n0 1/2 1/2 1\n",
            {"шаг 1: верно (матрица эквивалентна предыдущей)", "итог: решение не закончено"}},
        VerdictCase{"notEquivalent",
                    a0 + "\n1 0 0 0\n0 1 0 0\n0 0 0 1\n",
                    {"шаг 1: неверно: матрица не эквивалентна предыдущей; строки 1, 2, 3 не "
                     "выражаются через строки предыдущей матрицы",
                     "итог: главный ступенчатый вид; ответ неверен: главный ступенчатый вид "
                     "исходной матрицы другой"}},
        VerdictCase{"oneCellCopiedWrongIsNamed",
                    "1 0\n0 1\n\n1 0\n0 0\n",
                    {"шаг 1: неверно: строка 2, столбец 2: должно быть 1, а не 0",
                     "итог: главный ступенчатый вид; ответ неверен: главный ступенчатый вид "
                     "исходной матрицы другой"}},
        VerdictCase{"rankLost",
                    "1 0 0\n0 1 0\n0 0 1\n\n1 2 3\n2 4 6\n3 6 9\n",
                    {"шаг 1: неверно: матрица не эквивалентна предыдущей; её ранг 1, а у "
                     "предыдущей 3",
                     "итог: решение не закончено"}},
        VerdictCase{"droppedZeroRow",
                    "1 2 3\n2 4 6\n1 1 1\n\n1 2 3\n0 0 0\n0 -1 -2\n\n1 2 3\n0 -1 -2\n\n1 2 3\n0 1 "
                    "2\n\n1 0 -1\n0 1 2\n",
                    {"шаг 1: верно (R2 - 2R1, R3 - R1)",
                     "шаг 2: верно (вычеркнута нулевая строка 2)", "шаг 3: верно (R2 * (-1))",
                     "шаг 4: верно (R1 - 2R2)", "итог: главный ступенчатый вид; ответ верен"}},
        VerdictCase{"droppedZeroRowAfterTheOperations",
                    "1 2 3\n2 4 6\n1 1 1\n> R2 - 2R1\n> R3 - R1\n1 2 3\n0 -1 -2\n",
                    {"шаг 1: верно (R2 - 2R1, R3 - R1; вычеркнута нулевая строка 2)",
                     "итог: ступенчатый вид, ранг 2"}},
        VerdictCase{"nonzeroRowDropped",
                    "1 2 3\n2 4 6\n1 1 1\n\n1 2 3\n",
                    {"шаг 1: неверно: матрица не эквивалентна предыдущей; её ранг 1, а у "
                     "предыдущей 2",
                     "итог: главный ступенчатый вид; ответ неверен: главный ступенчатый вид "
                     "исходной матрицы другой"}},
        VerdictCase{"middleStepWrongEndRight",
                    "1 2\n3 4\n> R2 - 3R1\n1 2\n0 -1\n\n1 0\n0 1\n",
                    {"шаг 1: неверно: строка 2, столбец 2: должно быть -2, а не -1",
                     "шаг 2: верно (матрица эквивалентна предыдущей)",
                     "итог: главный ступенчатый вид; ответ верен, хотя шаг 1 неверен"}},
        VerdictCase{"unfinished",
                    "1 2\n3 4\n\n3 4\n1 2\n",
                    {"шаг 1: верно (R1 <-> R2)", "итог: решение не закончено"}},
        VerdictCase{
            "unchanged",
            "1 2\n\n1 2\n",
            {"шаг 1: верно (матрица не изменилась)", "итог: главный ступенчатый вид; ответ верен"}},
        VerdictCase{
            "widthChanged",
            "1 2\n3 4\n\n1 2 3\n4 5 6\n",
            {"шаг 1: неверно: столбцов должно быть 2, а не 3", "итог: решение не закончено"}}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// ---- The program's own chains ------------------------------------------------------

GridTexts randomGrid(std::mt19937& random) {
    // Taken by reference so that each call moves the generator on; a copy would give the same grid
    // again and again.
    std::uniform_int_distribution<int> size(2, 5);
    std::uniform_int_distribution<int> entry(-5, 5);
    // Inside braces the two draws are made left to right, which keeps the shapes repeatable for a
    // seed; as arguments in parentheses their order would be open. The first size is 2 to 5, the
    // second 3 to 6.
    GridTexts grid(rasm{size(random), size(random) + 1});
    for (std::string& text : grid.texts)
        text = std::to_string(entry(random));
    return grid;
}

// The form a chain is written in. Only report leaves the operations out, so its steps have to be
// recognised from the matrices alone.
enum class Written { report, explain, latex };

// gtest finds this by the argument's namespace, so it must stay beside Written for listings to
// show the form's name.
void PrintTo(Written form, std::ostream* out) {
    *out << (form == Written::report ? "report" : form == Written::explain ? "explain" : "latex");
}

// Reduces the grid with the default options and returns the text that the chosen writer made of
// it, ready for readChain.
std::string chainOf(const GridTexts& grid, Written form) {
    std::string text;
    // The writers hand over lines without their ends, so the newline is added here. The lambda
    // holds a reference to text, which is declared first and so outlives both writers.
    auto sink = [&text](const std::string& line) {
        text += line;
        text += '\n';
    };
    ReportWriter report(sink, form == Written::explain);
    LatexOptions latexOptions;
    latexOptions.showOperations = true;
    LatexWriter latex(latexOptions, sink);
    // Both branches are cast to the base because the two writers are different classes, and ?:
    // needs one common type. Both objects exist, but only the chosen one is given the steps.
    StepSink& target =
        form == Written::latex ? static_cast<StepSink&>(latex) : static_cast<StepSink&>(report);
    const auto outcome = reduce(grid, ReduceOptions{}, target);
    // Throws because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a string. gtest reports the exception as a failure of the test.
    if (!std::holds_alternative<RunEnd>(outcome))
        throw std::runtime_error("a random grid was refused");
    // Has to come before the return, so that anything the writer still sends to the sink is in the
    // text.
    if (form == Written::latex)
        latex.finish();
    return text;
}

class OwnChains : public ::testing::TestWithParam<Written> {
protected:
    // gtest calls SetUp before each test body, so the constants are in place before the first
    // reduction.
    void SetUp() override { initConstants(); }
};

// Two checks on each random chain: as written, its steps are right and its end is reduced and
// equivalent; with one cell of an inner matrix changed, the step that leads to that matrix is
// wrong, and no step beyond its neighbour is.
TEST_P(OwnChains, CheckAsAllRightAndAChangedCellMakesItsStepWrong) {
    // The form's number is added to the seed, so the three forms work on different grids.
    std::mt19937 random(20261225u + static_cast<unsigned>(GetParam()));
    // Counts the chains that reached the second check, since the loop may skip it.
    int mutated = 0;
    for (int run = 0; run < 150; ++run) {
        const GridTexts grid = randomGrid(random);
        const std::string text = chainOf(grid, GetParam());
        auto read = readChain(text);
        ASSERT_TRUE(std::holds_alternative<std::vector<ChainMatrix>>(read))
            << describeChainError(std::get<ChainError>(read)) << "\n"
            << text;
        std::vector<ChainMatrix> chain = std::get<std::vector<ChainMatrix>>(read);
        // A grid that needed no step leaves a single matrix, and there is nothing to judge.
        if (chain.size() < 2)
            continue;
        {
            // The braces end this checker's life before the second check, which needs one that has
            // not seen the unchanged chain.
            ChainChecker checker;
            for (const ChainMatrix& m : chain) {
                if (auto v = checker.add(m)) {
                    ASSERT_TRUE(v->right) << v->line << "\n" << text;
                }
            }
            const FinalVerdict final = checker.finish();
            EXPECT_TRUE(final.reduced && final.equivalent) << final.line << "\n" << text;
        }
        // Only a chain with its operations written pins every step down: without them
        // a changed cell may leave the matrix equivalent, which is then right.
        if (GetParam() == Written::report || chain.size() < 3)
            continue;
        // Leaves out the first and the last matrix, so that the changed one has a step on both
        // sides. Three matrices allow only k = 1, five allow 1 to 3; with two the range would be
        // empty, hence the size test above.
        std::uniform_int_distribution<std::size_t> pick(1, chain.size() - 2);
        const std::size_t k = pick(random);
        ChainMatrix& m = chain[k];
        std::uniform_int_distribution<std::size_t> cell(0, m.values.size() - 1);
        const std::size_t at = cell(random);
        // Starts at 1, not 0, so the cell really changes.
        std::uniform_int_distribution<int> delta(1, 3);
        m.values[at] += delta(random);
        // The cell's text is renewed along with its value, so that the two do not contradict each
        // other.
        m.texts[at] = m.values[at].get_str();
        ChainChecker checker;
        // Collects step numbers instead of stopping at the first wrong one, because the checks
        // below need to know which steps failed.
        std::set<std::int32_t> wrong;
        for (const ChainMatrix& each : chain)
            if (auto v = checker.add(each); v && !v->right)
                wrong.insert(v->step);
        // Matrix k (from 0) is where step k ends and step k + 1 starts.
        const auto step = static_cast<std::int32_t>(k);
        // The operations into matrix k fix its cells, so the changed one cannot pass.
        EXPECT_TRUE(wrong.count(step) == 1) << text;
        wrong.erase(step);
        // Removed without being required: step k + 1 starts from the changed matrix and may fail
        // too. For k = 2, steps 2 and 3 may be in the set, while 1 and 4 compare unchanged
        // matrices and must not be.
        wrong.erase(step + 1);
        EXPECT_TRUE(wrong.empty()) << text;
        ++mutated;
    }
    if (GetParam() != Written::report) {
        // Keeps the test from passing on skipped runs: more than 50 of the 150 chains must have
        // been long enough to change. The report form is left out, as it never gets that far.
        EXPECT_GT(mutated, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, OwnChains,
                         ::testing::Values(Written::report, Written::explain, Written::latex),
                         [](const ::testing::TestParamInfo<Written>& info) {
                             // Replaces gtest's default names, which are bare indices. A name may
                             // hold only letters, digits and underscores, and must differ from the
                             // others in the suite.
                             return std::string(info.param == Written::report    ? "report"
                                                : info.param == Written::explain ? "explain"
                                                                                 : "latex");
                         });

// Every method's chain, written with its operations as --explain writes it, checks as
// right step by step, and ends where its method ends: the classic passes and the
// Jordan-Gauss method in the reduced form, the Gauss method in an echelon form, each
// equivalent to the matrix as entered.
struct MethodRow {
    const char* name;
    // The method and the pivot rule handed to reduceBy; the method also decides which final form
    // the test asks for.
    MethodChoice choice;
};

void PrintTo(const MethodRow& row, std::ostream* out) {
    *out << row.name;
}

class MethodChains : public ::testing::TestWithParam<MethodRow> {
protected:
    void SetUp() override { initConstants(); }
};

TEST_P(MethodChains, CheckAsAllRight) {
    const MethodChoice choice = GetParam().choice;
    // The seed is the same for each row, so the nine combinations are tried on the same 100 grids,
    // and a failure under one can be compared with the others.
    std::mt19937 random(20261225u);
    for (int run = 0; run < 100; ++run) {
        const GridTexts grid = randomGrid(random);
        std::string text;
        // Built anew for each grid, as is text, so that one chain's lines do not run into the
        // next. The second argument, true, has the operations written, which holds each step to
        // its exact result.
        ReportWriter report(
            [&text](const std::string& line) {
                text += line;
                text += '\n';
            },
            true);
        // The call inside the macro does the work: it runs the reduction and fills text through
        // the report, so it cannot be dropped as a mere check.
        ASSERT_TRUE(
            std::holds_alternative<RunEnd>(reduceBy(grid, ReduceOptions{}, choice, report)));
        auto read = readChain(text);
        ASSERT_TRUE(std::holds_alternative<std::vector<ChainMatrix>>(read))
            << describeChainError(std::get<ChainError>(read)) << "\n"
            << text;
        // A reference into read, which has to stay alive and unchanged until the checks are over.
        const auto& chain = std::get<std::vector<ChainMatrix>>(read);
        if (chain.size() < 2)
            continue; // already in its method's form: nothing to check
        ChainChecker checker;
        for (const ChainMatrix& m : chain)
            if (auto v = checker.add(m)) {
                ASSERT_TRUE(v->right) << v->line << "\n" << text;
            }
        const FinalVerdict final = checker.finish();
        EXPECT_TRUE(final.equivalent) << final.line << "\n" << text;
        // For Gauss only the echelon form is asked for, and final.reduced is not looked at, so a
        // grid whose echelon form happens to be reduced passes as well.
        if (choice.method == Method::gauss)
            EXPECT_TRUE(final.echelon) << final.line << "\n" << text;
        else
            EXPECT_TRUE(final.reduced) << final.line << "\n" << text;
    }
}

// The three methods crossed with the three pivot rules. A new method or rule needs its rows added
// here, or its chains go unchecked by this test.
INSTANTIATE_TEST_SUITE_P(
    Methods, MethodChains,
    ::testing::Values(MethodRow{"classic_first", {Method::classic, PivotRule::first}},
                      MethodRow{"classic_unit", {Method::classic, PivotRule::unit}},
                      MethodRow{"classic_integer", {Method::classic, PivotRule::integer}},
                      MethodRow{"gauss_first", {Method::gauss, PivotRule::first}},
                      MethodRow{"gauss_unit", {Method::gauss, PivotRule::unit}},
                      MethodRow{"gauss_integer", {Method::gauss, PivotRule::integer}},
                      MethodRow{"jordan_first", {Method::jordan, PivotRule::first}},
                      MethodRow{"jordan_unit", {Method::jordan, PivotRule::unit}},
                      MethodRow{"jordan_integer", {Method::jordan, PivotRule::integer}}),
    [](const ::testing::TestParamInfo<MethodRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvalen
