// Matrix files as spreadsheets write them: the CSV of any locale, .xlsx and .ods. The
// fixtures under tests/fixtures/sheets are LibreOffice Calc's own files (see the
// script there); broken, encrypted and inflating archives are made here.
#include "command/matrix_file.h"
#include "command/xlsx_export.h"
#include "tests/display_value.h"
#include "tests/support/zip_maker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <gmpxx.h>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace korvalen {
namespace {

using testing::makeXlsx;
using testing::makeZip;
using Rows = std::vector<std::vector<std::string>>;
using Kind = MatrixFileFailure::Kind;

// Copies the grid into nested vectors so that gtest can compare and print a whole sheet at once.
// Each row gets size.col entries, so an empty cell shows up as "" and an expected grid has to
// spell out its padding too.
Rows rowsOf(const GridTexts& grid) {
    Rows rows(static_cast<std::size_t>(grid.size.row));
    for (std::int32_t r = 0; r < grid.size.row; ++r)
        for (std::int32_t c = 0; c < grid.size.col; ++c)
            rows[static_cast<std::size_t>(r)].push_back(grid.text(r, c));
    return rows;
}

// Throws when the file cannot be opened, so a wrong path fails under the fixture's name and not as
// a puzzling result for empty bytes. Binary mode matters: translated line ends would alter the
// CRLFs of a CSV and shift the offsets inside an archive.
std::string fixture(const std::string& name) {
    std::ifstream file(std::string(KORVALEN_SHEETS) + "/" + name, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read fixture " + name);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Leaves the other options at their defaults, so the first sheet is read under the default limits.
MatrixFileOptions withSeparator(const std::string& separator) {
    MatrixFileOptions options;
    options.decimalSeparator = separator;
    return options;
}

// For tests that expect a grid. A refusal becomes an exception, which gtest reports as a failure
// of the running test; the message joins the kind's number with the detail, cell and what fields,
// so whichever of them are filled show up.
Rows read(const std::string& bytes, const MatrixFileOptions& options) {
    auto result = readMatrixFile(bytes, options);
    if (const auto* failure = std::get_if<MatrixFileFailure>(&result))
        throw std::runtime_error("refused: kind " + std::to_string(int(failure->kind)) + " " +
                                 failure->detail + failure->cell + failure->what);
    return rowsOf(std::get<GridTexts>(result));
}

// The counterpart of read, for tests that expect a refusal. An unexpected success throws, so
// callers can chain .kind or .line onto the result without checking the variant first.
MatrixFileFailure failure(const std::string& bytes, MatrixFileOptions options = {}) {
    auto result = readMatrixFile(bytes, options);
    if (!std::holds_alternative<MatrixFileFailure>(result))
        throw std::runtime_error("read, but should be refused");
    return std::get<MatrixFileFailure>(result);
}

// The one sheet every fixture was made from, as the grid shows it with each separator.
const Rows sheetWithComma = {
    {"2", "-1", "0,5", "8"}, {"1,25", "", "1/2", "-3"}, {"0", "4", "-0,75", "10"}};
// Differs from the list above in the decimals alone: integers, the blank cell and the fraction 1/2
// carry no decimal mark, so the separator must leave them as they are.
const Rows sheetWithPoint = {
    {"2", "-1", "0.5", "8"}, {"1.25", "", "1/2", "-3"}, {"0", "4", "-0.75", "10"}};

class SpreadsheetFixture : public ::testing::TestWithParam<const char*> {};

// The bytes are loaded once and parsed anew for each separator. A CSV written with either decimal
// mark has to end in the same grid as a workbook.
TEST_P(SpreadsheetFixture, ReadsToTheSameGridWithEitherSeparator) {
    const std::string bytes = fixture(GetParam());
    EXPECT_EQ(read(bytes, withSeparator(",")), sheetWithComma);
    EXPECT_EQ(read(bytes, withSeparator(".")), sheetWithPoint);
    // A separator of neither kind gets the numbers in its own.
    EXPECT_EQ(read(bytes, withSeparator("·"))[0][2], "0·5");
    auto sheets = matrixFileSheets(bytes);
    // Stops the test before std::get, which would throw if the variant held a failure.
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(sheets));
    // A parameter without ".csv" in its name counts as a workbook with one sheet. For a CSV the
    // call succeeds with an empty list, so having no sheets is not an error.
    const bool workbook = std::string(GetParam()).find(".csv") == std::string::npos;
    EXPECT_EQ(std::get<std::vector<std::string>>(sheets),
              workbook ? std::vector<std::string>{"матрица"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, SpreadsheetFixture,
                         ::testing::Values("matrix-c-comma.csv", "matrix-c-semicolon.csv",
                                           "matrix-ru-comma.csv", "matrix-ru-semicolon.csv",
                                           "matrix.xlsx", "matrix.ods"),
                         [](const auto& info) {
                             // gtest accepts letters, digits and underscores in these names and
                             // wants them unique: "matrix-c-comma.csv" becomes
                             // "matrix_c_comma_csv". The cast to unsigned char keeps isalnum
                             // defined for bytes outside ASCII.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The sheet option counts from 0: 0, the default, and 1 pick the two sheets, while 2 is one past
// the last and must be refused, not clamped to an existing sheet.
TEST(SpreadsheetFile, TwoSheetsAreNamedAndEitherIsRead) {
    const std::string bytes = fixture("two-sheets.ods");
    EXPECT_EQ(std::get<std::vector<std::string>>(matrixFileSheets(bytes)),
              (std::vector<std::string>{"первый", "второй"}));
    MatrixFileOptions options;
    EXPECT_EQ(read(bytes, options), (Rows{{"1", "2"}, {"3", "4"}}));
    options.sheet = 1;
    // 0.1 as the file writes it, not as a binary fraction.
    EXPECT_EQ(read(bytes, options), (Rows{{"0,1", "-2/3", "5"}}));
    options.sheet = 2;
    EXPECT_EQ(failure(bytes, options).kind, Kind::noSuchSheet);
}

// Both formats must lead to the same address and message. The address is the column letter and the
// row counted from 1, so B3 is row 2, column 1 of the zero-based grid.
TEST(SpreadsheetFile, DateIsRefusedWithItsCell) {
    for (const char* name : {"date.xlsx", "date.ods"}) {
        SCOPED_TRACE(name);
        const MatrixFileFailure refused = failure(fixture(name));
        EXPECT_EQ(refused.kind, Kind::cellNotNumber);
        EXPECT_EQ(cellNotNumberText(refused), "ячейка B3: дата, а не число");
    }
}

// CSV from any spreadsheet, read with the user's separator ",".
struct CsvCase {
    // Also becomes the end of the test's name, so it must be unique and keep to letters, digits
    // and underscores.
    const char* name;
    std::string text;
    // The decimal mark the user wants to see, not the character that splits the fields of the
    // text.
    std::string separator;
    Rows rows;
};
// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// CsvCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}
class CsvFile : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvFile, ReadsCellsAndDecimalMarks) {
    EXPECT_EQ(read(GetParam().text, withSeparator(GetParam().separator)), GetParam().rows);
}

// The delimiter comes from the text: a semicolon inside quotes does not count, so "a;b",1.5 stays
// a comma file. Decimal marks are judged over the whole file: 1.25;2 has points alone and becomes
// 1,25 for a comma user, but 1.5;2,5 uses both marks and is left as written. A mark changes inside
// a number or a fraction of numbers, so 1.5/2 gives 1,5/2, while a.b and 1.2.3 keep their points.
INSTANTIATE_TEST_SUITE_P(
    Rules, CsvFile,
    ::testing::Values(
        CsvCase{
            "commaFilePointDecimals", "1.25,2\r\n3,-0.5\r\n", ",", {{"1,25", "2"}, {"3", "-0,5"}}},
        CsvCase{"commaFileQuotedCommaDecimals", "\"1,25\",2\n", ",", {{"1,25", "2"}}},
        CsvCase{"quotedSeparatorKeepsTheFileComma", "\"a;b\",1.5\n", ",", {{"a;b", "1,5"}}},
        CsvCase{"quotedLineEndAndQuote", "\"x\"\"\ny\",2\n", ",", {{"x\"\ny", "2"}}},
        CsvCase{"semicolonFileAllPoints", "1.25;2\n0.5;1\n", ",", {{"1,25", "2"}, {"0,5", "1"}}},
        CsvCase{"semicolonFileAllCommasForAPointUser", "1,25;2\n", ".", {{"1.25", "2"}}},
        CsvCase{"bothMarksStayAsWritten", "1.5;2,5\n", ",", {{"1.5", "2,5"}}},
        CsvCase{"bothMarksInACommaFile", "1.5,\"2,5\"\n", ",", {{"1.5", "2,5"}}},
        CsvCase{"tabFileKeepsCommaInCells", "2,5\t1\n", ",", {{"2,5", "1"}}},
        CsvCase{"textIsNeverANumber", "a.b,1.5,1.2.3\n", ",", {{"a.b", "1,5", "1.2.3"}}},
        CsvCase{"fractionOfDecimals", "1.5/2,3\n", ",", {{"1,5/2", "3"}}},
        CsvCase{"exponentKeepsItsPlace", "1.5E-3,2\n", ",", {{"1,5E-3", "2"}}},
        CsvCase{"emptyFieldsAndRaggedRows", "1,,3\n4\n", ",", {{"1", "", "3"}, {"4", "", ""}}},
        CsvCase{"oneColumnIsCommaSeparated", "7\n8\n", ",", {{"7"}, {"8"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the name of the parameterized fixture, because the instantiated suite is
// called Rules/CsvFile and this one CsvFile.
TEST(CsvFile, FailuresNameTheirLine) {
    EXPECT_EQ(failure("1,\"2\n").kind, Kind::unclosedQuote);
    // Lines count from 1: the stray x follows the closing quote on the second line.
    const MatrixFileFailure after = failure("1,2\n\"3\"x,4\n");
    EXPECT_EQ(after.kind, Kind::textAfterQuote);
    EXPECT_EQ(after.line, 2);
    // The explicit length is needed: built from the literal alone, the string would end before the
    // zero byte and be a valid row of two numbers.
    EXPECT_EQ(failure(std::string("1,2\0", 4)).kind, Kind::notText);
}

// --- workbooks made here ---

const std::string xlsxStyles =
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[$-419]DD.MM.YYYY\"/></numFmts>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"21\"/>"
    "<xf numFmtId=\"10\"/></cellXfs>";

// Shared strings are looked up by index. A1 holds 0 and gives "-1"; F9 holds 1, the empty string,
// so it must not stretch the grid to row 9 and column F. What remains is A1:D2, with D2 padded as
// "".
TEST(XlsxFile, CellKinds) {
    const std::string sheet =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>0.1</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>3/4</t></is></c>"
        "<c r=\"D1\" s=\"3\"><v>0.25</v></c></row>"
        // A formula: its cached value, or exactly the fraction it spells.
        "<row r=\"2\"><c r=\"A2\"><f>1/3</f><v>0.333333333333333</v></c>"
        "<c r=\"B2\"><f>A1*2</f><v>1E-3</v></c><c r=\"C2\" t=\"str\"><f>\"x\"</f><v>x</v></c></row>"
        // Trailing empty cells and rows are outside the used range.
        "<row r=\"3\"><c r=\"A3\" s=\"3\"/></row><row r=\"9\"><c r=\"F9\" "
        "t=\"s\"><v>1</v></c></row>";
    const std::string bytes =
        makeXlsx({{"Лист1", sheet}}, "<si><t>-1</t></si><si><t></t></si>", xlsxStyles);
    // A1*2 in B2 spells no fraction, so its cached 1E-3 is taken, exponent and all. The s="3"
    // style on D1 must leave 0.25 an unscaled number.
    EXPECT_EQ(read(bytes, withSeparator(",")),
              (Rows{{"-1", "0,1", "3/4", "0,25"}, {"1/3", "1E-3", "x", ""}}));
}

// The covered cells carry values of their own, 6, 8 and 9, to show that these are dropped. Their
// places remain as "", so column C keeps its position.
TEST(XlsxFile, MergedCellsKeepTheirFirstCell) {
    const std::string sheet = "<row r=\"1\"><c r=\"A1\"><v>5</v></c><c r=\"B1\"><v>6</v></c>"
                              "<c r=\"C1\"><v>7</v></c></row>"
                              "<row r=\"2\"><c r=\"A2\"><v>8</v></c><c r=\"B2\"><v>9</v></c>"
                              "<c r=\"C2\"><v>1</v></c></row>"
                              "<mergeCells count=\"1\"><mergeCell ref=\"A1:B2\"/></mergeCells>";
    EXPECT_EQ(read(makeXlsx({{"a", sheet}}), withSeparator(",")),
              (Rows{{"5", "", "7"}, {"", "", "1"}}));
}

struct RefusedCell {
    const char* name;
    // XML of one cell that follows A1 in row 1; its r attribute has to match the address in the
    // expected reason.
    std::string cell;
    std::string reason;
};
void PrintTo(const RefusedCell& c, std::ostream* os) {
    *os << c.name;
}
class XlsxRefusedCell : public ::testing::TestWithParam<RefusedCell> {};

// A1 holds a valid number, so the reader has to get past it and the refusal must name the cell
// under test.
TEST_P(XlsxRefusedCell, IsNamedWithItsCell) {
    const std::string sheet = "<row r=\"1\"><c r=\"A1\"><v>1</v></c>" + GetParam().cell + "</row>";
    const MatrixFileFailure refused = failure(makeXlsx({{"a", sheet}}, "", xlsxStyles));
    EXPECT_EQ(refused.kind, Kind::cellNotNumber);
    EXPECT_EQ(cellNotNumberText(refused), GetParam().reason);
}

// An s attribute is a zero-based index into cellXfs, whose entry names a number format. s="1"
// leads to format 164, with its code DD.MM.YYYY in numFmts; s="2" leads to format 21, which has no
// code in the file, so the reader must know it by its number. The stored values 46266 and 0.5 are
// ordinary numbers, so the style alone decides. AA1 also covers a column name of two letters.
INSTANTIATE_TEST_SUITE_P(
    Kinds, XlsxRefusedCell,
    ::testing::Values(RefusedCell{"boolean", "<c r=\"B1\" t=\"b\"><v>1</v></c>",
                                  "ячейка B1: логическое значение, а не число"},
                      RefusedCell{"customDate", "<c r=\"C1\" s=\"1\"><v>46266</v></c>",
                                  "ячейка C1: дата, а не число"},
                      RefusedCell{"builtInTime", "<c r=\"AA1\" s=\"2\"><v>0.5</v></c>",
                                  "ячейка AA1: время, а не число"},
                      RefusedCell{"isoDate", "<c r=\"B1\" t=\"d\"><v>2026-09-01</v></c>",
                                  "ячейка B1: дата, а не число"},
                      RefusedCell{"error", "<c r=\"B1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>",
                                  "ячейка B1: ошибка #DIV/0!, а не число"},
                      RefusedCell{"formulaWithoutValue", "<c r=\"B1\"><f>A1+1</f></c>",
                                  "ячейка B1: формула без вычисленного значения, а не число"}),
    [](const auto& info) { return std::string(info.param.name); });

// Wraps table elements into a minimal OpenDocument package. The root element declares the prefixes
// office, table and text, so fragments can use them freely; a fragment with another prefix needs
// its namespace added here.
std::string makeOds(const std::string& tables) {
    return makeZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          "<office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
          "<office:spreadsheet>" +
              tables + "</office:spreadsheet></office:body></office:document-content>"}});
}

// The first row ends in 16380 empty cells and the table in 1048573 empty rows, yet the 60 x 60
// limits must accept it: empty repeats at the end lie outside the used range, which is 3 x 3.
TEST(OdsFile, RepeatsMergesAndComments) {
    // Left open inside the value attribute: each use appends the number, the closing quote and the
    // rest of the element.
    const std::string num = "<table:table-cell office:value-type=\"float\" office:value=\"";
    const std::string table =
        "<table:table table:name=\"a\"><table:table-column table:number-columns-repeated=\"9\"/>"
        // A merged range: the covered cell's hidden text is not shown.
        "<table:table-row>" +
        num +
        "1\" table:number-columns-spanned=\"2\"><text:p>1</text:p>"
        "</table:table-cell><table:covered-table-cell office:value-type=\"string\">"
        "<text:p>hidden</text:p></table:covered-table-cell>" +
        num +
        "2\"><text:p>2</text:p><office:annotation><text:p>a note</text:p></office:annotation>"
        "</table:table-cell><table:table-cell table:number-columns-repeated=\"16380\"/>"
        "</table:table-row>"
        // Equal rows and cells written once with their count.
        "<table:table-row table:number-rows-repeated=\"2\">" +
        num +
        "0.5\" table:number-columns-repeated=\"2\"><text:p>0.5</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"2\"/>b"
        "</text:p><text:p>c</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048573\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>";
    MatrixFileOptions options;
    options.limits = MatrixTextLimits{60, 60};
    // A text:s with a count of 2 becomes two blanks and the second paragraph starts a new line,
    // which gives "a  b\nc". The annotation's text stays out of its cell, and the row with a count
    // of 2 comes back as two equal rows.
    EXPECT_EQ(read(makeOds(table), options),
              (Rows{{"1", "", "2"}, {"0,5", "0,5", "a  b\nc"}, {"0,5", "0,5", "a  b\nc"}}));
    // A text repeated beyond the grid is refused before it is made.
    const std::string far = "<table:table table:name=\"b\"><table:table-row "
                            "table:number-rows-repeated=\"1000000\">" +
                            num + "1\"/></table:table-row></table:table>";
    // The same million rows are refused with different kinds: tooLarge against the 60 x 60 limits,
    // beyondCap under the default options.
    EXPECT_EQ(failure(makeOds(far), options).kind, Kind::tooLarge);
    EXPECT_EQ(failure(makeOds(far)).kind, Kind::beyondCap);
}

// The float case has neither a formula nor a value: a missing office:value is enough to bring the
// message about a formula without a computed value.
TEST(OdsFile, CellsThatHoldNoNumberAreNamed) {
    const struct {
        std::string cell, reason;
    } cases[] = {
        {"<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>",
         "ячейка B2: логическое значение, а не число"},
        {"<table:table-cell office:value-type=\"time\" office:time-value=\"PT12H\"/>",
         "ячейка B2: время, а не число"},
        {"<table:table-cell office:value-type=\"date\" office:date-value=\"2026-09-01\"/>",
         "ячейка B2: дата, а не число"},
        {"<table:table-cell office:value-type=\"float\"/>",
         "ячейка B2: формула без вычисленного значения, а не число"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // These cells carry no address, so the reader has to count rows and cells itself. The
        // empty first row and the empty cell in front put the case at B2, and a count that skipped
        // empties would name another cell.
        const MatrixFileFailure refused =
            failure(makeOds("<table:table table:name=\"a\"><table:table-row><table:table-cell/>"
                            "</table:table-row><table:table-row><table:table-cell/>" +
                            c.cell + "</table:table-row></table:table>"));
        EXPECT_EQ(refused.kind, Kind::cellNotNumber);
        EXPECT_EQ(cellNotNumberText(refused), c.reason);
    }
    // Of:=1/3 is read as the fraction, not as the rounded value the file keeps.
    EXPECT_EQ(read(makeOds("<table:table table:name=\"a\"><table:table-row><table:table-cell "
                           "table:formula=\"of:=1/3\" office:value-type=\"float\" "
                           "office:value=\"0.333333333333333\"/></table:table-row>"
                           "</table:table>"),
                   withSeparator(",")),
              (Rows{{"1/3"}}));
}

// XFD is column 16384, so this one short row spells a grid of 1048576 x 16384, over 17 billion
// cells. Allocating it before checking the limits would exhaust memory.
TEST(XlsxFile, FarCellIsBeyondTheGridBeforeAnyGridIsMade) {
    MatrixFileOptions options;
    options.limits = MatrixTextLimits{60, 60};
    const MatrixFileFailure refused = failure(
        makeXlsx({{"a", "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>"}}), options);
    EXPECT_EQ(refused.kind, Kind::tooLarge);
    // The failure carries the size the sheet asks for, not the limit of 60 that it broke.
    EXPECT_EQ(refused.rows, 1048576u);
}

TEST(WorkbookFile, DamagedArchiveIsCorrupt) {
    const std::string whole = fixture("matrix.xlsx");
    // Cutting 30 bytes takes away the archive's closing record, which is 22 bytes long when it has
    // no comment; 10 bytes leave little more than the signature of the first entry. Each piece
    // must still be taken for an archive, hence corrupt and not a CSV failure.
    for (std::size_t keep : {whole.size() / 2, whole.size() - 30, std::size_t(10)}) {
        SCOPED_TRACE(keep);
        EXPECT_EQ(failure(whole.substr(0, keep)).kind, Kind::corrupt);
    }
    // Every byte of the compressed sheet's data changed: its inflation or its XML fails.
    std::string flipped = fixture("matrix.ods");
    // The first match is the name in the entry's local header, just ahead of its data. The name
    // has 11 characters, so the loop starts at + 11, leaves the name intact and changes at most
    // 189 bytes. Inverting all bits ensures that no byte it touches keeps its value.
    const std::size_t at = flipped.find("content.xml");
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = at + 11; i < at + 200 && i < flipped.size(); ++i)
        flipped[i] = char(~flipped[i]);
    EXPECT_EQ(failure(flipped).kind, Kind::corrupt);
    // A zip archive of something else.
    EXPECT_EQ(failure(makeZip({{"readme.txt", "hello"}})).kind, Kind::notWorkbook);
    // A sheet whose XML is cut short.
    EXPECT_EQ(failure(makeXlsx({{"a", "<row r=\"1\"><c r=\"A1\"><v>1</v>"}})).kind, Kind::corrupt);
}

TEST(WorkbookFile, InflationStopsAtTheCap) {
    // 64 MiB of blanks inside the sheet compress to some 64 KiB.
    const std::string bomb = makeXlsx({{"a", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" +
                                                 std::string(std::size_t(64) << 20, ' ')}});
    // Checks the premise: the archive itself is below 1 MiB, so the refusal must come from
    // counting inflated bytes, not from the size of the input.
    ASSERT_LT(bomb.size(), std::size_t(1) << 20);
    const MatrixFileFailure refused = failure(bomb);
    EXPECT_EQ(refused.kind, Kind::beyondCap);
    EXPECT_EQ(refused.cap, defaultInputCap);
    // Listing the sheets has to inflate content.xml as well, so it must stop at a cap too; 20 MiB
    // of blanks are enough to reach it.
    EXPECT_EQ(
        std::get<MatrixFileFailure>(
            matrixFileSheets(makeZip({{"mimetype", "application/vnd.oasis.opendocument."
                                                   "spreadsheet"},
                                      {"content.xml", std::string(std::size_t(20) << 20, ' ')}})))
            .kind,
        Kind::beyondCap);
}

TEST(WorkbookFile, EntitiesAreRefused) {
    // Ten entities, each ten of the one before: a few hundred bytes for 10^9 "a".
    std::string doctype = "<!DOCTYPE sst [<!ENTITY e0 \"aaaaaaaaaa\">";
    // e0 is ten characters long and each step multiplies by ten: e1 stands for 100 characters, and
    // e8, the last one defined, for 10 * 10^8 = 10^9.
    for (int i = 1; i < 9; ++i) {
        doctype += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            doctype += "&e" + std::to_string(i - 1) + ";";
        doctype += "\">";
    }
    doctype += "]>";
    // Built with makeZip directly, because the document type has to stand before the root element
    // of sharedStrings.xml. A1 points at string 0, whose text is &e8;, so the shared strings are
    // needed to read the sheet.
    const std::string bytes = makeZip(
        {{"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                             "2006/main\"><sheets><sheet name=\"a\"/></sheets></workbook>"},
         {"xl/sharedStrings.xml", doctype + "<sst><si><t>&e8;</t></si></sst>"},
         {"xl/worksheets/sheet1.xml",
          "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
          "</sheetData></worksheet>"}});
    const MatrixFileFailure refused = failure(bytes);
    EXPECT_EQ(refused.kind, Kind::corrupt);
    // Other damage gives the kind corrupt too; the detail is what shows that the document type was
    // the reason.
    EXPECT_NE(refused.detail.find("document type"), std::string::npos) << refused.detail;
}

TEST(WorkbookFile, EncryptedFilesSayso) {
    // OpenDocument encrypts its entries and says so in the manifest.
    const std::string ods = makeZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"META-INF/manifest.xml",
          "<manifest:manifest "
          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
          "<manifest:file-entry manifest:full-path=\"content.xml\"><manifest:encryption-data/>"
          "</manifest:file-entry></manifest:manifest>"},
         {"content.xml", "\x93\x11garbage"}});
    // The content.xml here is not XML, so the manifest's word has to win over the parse error that
    // would otherwise make the file corrupt.
    EXPECT_EQ(failure(ods).kind, Kind::encrypted);
    // A password-protected .xlsx is a compound file holding an encrypted package.
    std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The name "EncryptedPackage" stands in UTF-16LE, 16 characters in 32 bytes. The explicit
    // length keeps the zero bytes, the first of which would otherwise end the string after "E".
    compound += std::string(500, '\0') +
                std::string("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    EXPECT_EQ(failure(compound).kind, Kind::encrypted);
    // The signature alone is not enough: without that name it is some other compound file, as an
    // old .xls is, and is refused as notWorkbook.
    EXPECT_EQ(
        failure(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(500, '\0')).kind,
        Kind::notWorkbook);
    // Where the test support cannot write encrypted entries, this case is passed over without a
    // mark in the results. The true in the entry asks makeZip to encrypt it.
    if (testing::zipCanEncrypt()) {
        std::string xlsx = makeZip({{"xl/workbook.xml", "<workbook/>", true}});
        EXPECT_EQ(failure(xlsx).kind, Kind::encrypted);
    }
}

// How a value or a text goes into a spreadsheet cell: exactly, or as a formula whose
// text is kept beside it.
struct ExportCase {
    const char* name;
    XlsxEntry entry;
    XlsxCell::Kind kind;
    // Compared for cells of kind number; the other cases hold 0 as a filler.
    double number;
    // Includes the leading "=". It is compared for every kind, so a number or text cell must come
    // with an empty formula.
    std::string formula;
    std::string text; // of a fraction or a text cell
};
void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}
class ExportedCell : public ::testing::TestWithParam<ExportCase> {};

// Numbers are compared without a tolerance: -7/20 has to give the very double that the literal
// -0.35 gives.
TEST_P(ExportedCell, IsExactOrAFormula) {
    const XlsxCell cell = xlsxCell(GetParam().entry);
    EXPECT_EQ(cell.kind, GetParam().kind);
    if (cell.kind == XlsxCell::Kind::number) {
        EXPECT_EQ(cell.number, GetParam().number);
    }
    EXPECT_EQ(cell.formula, GetParam().formula);
    if (cell.kind == XlsxCell::Kind::fraction || cell.kind == XlsxCell::Kind::text) {
        EXPECT_EQ(cell.text, GetParam().text);
    }
}

using CellKind = XlsxCell::Kind;
using testing::displayValue;
// The kind of a fraction depends on whether its decimal form ends: 3/2 is 1.5 and -7/20 is -0.35,
// both numbers, whereas 1/3 and -22/7 never end and become formulas. A formula for
// 1/12345678901234567 would need a 17-digit operand, so it falls back to text. The mpq_class
// constructor does not reduce 2/-8, so xlsxCell itself must cope with the negative denominator and
// the common factor to reach -0.25.
INSTANTIATE_TEST_SUITE_P(
    Entries, ExportedCell,
    ::testing::Values(ExportCase{"empty", std::monostate{}, CellKind::empty, 0, "", ""},
                      ExportCase{"integer", displayValue("-12"), CellKind::number, -12, "", ""},
                      ExportCase{"zero", displayValue("0"), CellKind::number, 0, "", ""},
                      ExportCase{"half", displayValue("3/2"), CellKind::number, 1.5, "", ""},
                      ExportCase{"tenthIsWrittenAsTheDecimal", displayValue("-7/20"),
                                 CellKind::number, -0.35, "", ""},
                      ExportCase{"uncanonicalQuarter", mpq_class(mpz_class(2), mpz_class(-8)),
                                 CellKind::number, -0.25, "", ""},
                      ExportCase{"third", displayValue("1/3"), CellKind::fraction, 0, "=1/3",
                                 "1/3"},
                      ExportCase{"negativeFraction", displayValue("-22/7"), CellKind::fraction, 0,
                                 "=-22/7", "-22/7"},
                      // Beyond 16 digits a double cannot hold the integer: kept as text.
                      ExportCase{"longInteger", displayValue("12345678901234567"), CellKind::text,
                                 0, "", "12345678901234567"},
                      ExportCase{"longDenominator", displayValue("1/12345678901234567"),
                                 CellKind::text, 0, "", "1/12345678901234567"},
                      ExportCase{"label", std::string("x1"), CellKind::text, 0, "", "x1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvalen
