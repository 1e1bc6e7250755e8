// korvalen-cli and spreadsheets: LibreOffice's CSV of either locale, .xlsx and .ods give
// the report of the matrix typed by hand; refused files say why; --xlsx writes a
// workbook that the program's own reader, and LibreOffice where it is installed, read
// back exactly.
#include "command/matrix_file.h"
#include "tests/cli/cli_harness.h"
#include "tests/support/zip_maker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <gmpxx.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

using namespace korvalen::harness;

// Runs a program (korvalen-cli, or another found on PATH) with standard input from
// /dev/null.
CliRun run(const std::string& program, const std::vector<std::string>& args,
           const std::vector<std::string>& extraEnv = {}) {
    Streams streams;
    streams.program = program;
    streams.stdinPath = "/dev/null";
    streams.extraEnv = extraEnv;
    return runCli(args, streams);
}

CliRun cli(const std::vector<std::string>& args) {
    return run(KORVALEN_CLI, args);
}

std::string sheetFile(const std::string& name) {
    return std::string(KORVALEN_SHEETS) + "/" + name;
}

const std::string comma = "--decimal-separator=,";

class FixtureReport : public ::testing::TestWithParam<const char*> {};

// The sheet the fixtures were made from, typed by hand in the program's own form.
TEST_P(FixtureReport, IsTheReportOfTheSheetTypedByHand) {
    TempDir folder;
    const std::string typedComma =
        folder.file("typed.txt", "2;-1;0,5;8\n1,25;;1/2;-3\n0;4;-0,75;10\n");
    const std::string typedPoint =
        folder.file("point.txt", "2\t-1\t0.5\t8\n1.25\t\t1/2\t-3\n0\t4\t-0.75\t10\n");
    const CliRun reference = cli({comma, typedComma});
    ASSERT_EQ(reference.status, 0) << reference.err;
    const CliRun read = cli({comma, sheetFile(GetParam())});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, reference.out);
    // With the C locale's "." as the separator, the numbers are the same.
    const CliRun pointReference = cli({typedPoint});
    ASSERT_EQ(pointReference.status, 0) << pointReference.err;
    const CliRun point = cli({sheetFile(GetParam())});
    EXPECT_EQ(point.status, 0) << point.err;
    EXPECT_EQ(point.out, pointReference.out);
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, FixtureReport,
                         ::testing::Values("matrix-c-comma.csv", "matrix-c-semicolon.csv",
                                           "matrix-ru-comma.csv", "matrix-ru-semicolon.csv",
                                           "matrix.xlsx", "matrix.ods"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(CliSheets, RefusedFilesExitTwoWithTheirReason) {
    const std::string date = sheetFile("date.xlsx");
    const CliRun dated = cli({comma, date});
    EXPECT_EQ(dated.status, 2);
    EXPECT_EQ(dated.err, "korvalen-cli: '" + date + "': ячейка B3: дата, а не число\n");
    EXPECT_EQ(dated.out, "");

    TempDir folder;
    const std::string whole = readFile(sheetFile("matrix.ods"));
    const std::string cut = folder.file("cut.ods", whole.substr(0, whole.size() / 2));
    const CliRun damaged = cli({cut});
    EXPECT_EQ(damaged.status, 2);
    EXPECT_EQ(damaged.err.rfind("korvalen-cli: '" + cut + "' is damaged: ", 0), 0u) << damaged.err;

    const std::string bomb = folder.file(
        "bomb.xlsx",
        korvalen::testing::makeXlsx({{"a", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" +
                                               std::string(std::size_t(40) << 20, ' ')}}));
    const CliRun inflated = cli({bomb});
    EXPECT_EQ(inflated.status, 2);
    EXPECT_EQ(inflated.err,
              "korvalen-cli: '" + bomb + "' is too large: more than 16777216 bytes of cells\n");
}

// Both marks in one file: read with the user's, the other's cells refused as any entry.
TEST(CliSheets, MixedDecimalMarksAreRefusedByCell) {
    TempDir folder;
    const CliRun mixed = cli({comma, folder.file("mixed.csv", "1;2,5\n1.5;3\n")});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.err, "Неверный ввод\ncell 2,1: \"1.5\"\n");
}

// Standard input keeps the paste's rule: a comma separates no cells there.
TEST(CliSheets, StandardInputIsNoCsvFile) {
    const CliRun fromFile = cli({sheetFile("matrix-c-comma.csv")});
    EXPECT_EQ(fromFile.status, 0);
    const CliRun piped = run("/bin/sh", {"-c", std::string("exec '") + KORVALEN_CLI + "' < '" +
                                                   sheetFile("matrix-c-comma.csv") + "'"});
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err.substr(0, piped.err.find('\n')), "Неверный ввод");
}

Rows rowsOf(const korvalen::GridTexts& grid) {
    Rows rows(static_cast<std::size_t>(grid.size.row));
    for (std::int32_t r = 0; r < grid.size.row; ++r)
        for (std::int32_t c = 0; c < grid.size.col; ++c)
            rows[static_cast<std::size_t>(r)].push_back(grid.text(r, c));
    return rows;
}

Rows readSheet(const std::string& path, std::size_t sheet) {
    korvalen::MatrixFileOptions options;
    options.sheet = sheet;
    auto read = korvalen::readMatrixFile(readFile(path), options);
    if (!std::holds_alternative<korvalen::GridTexts>(read))
        throw std::runtime_error("the workbook cannot be read back");
    return rowsOf(std::get<korvalen::GridTexts>(read));
}

std::vector<std::string> sheetNames(const std::string& path) {
    return std::get<std::vector<std::string>>(korvalen::matrixFileSheets(readFile(path)));
}

// x + y = 1, x - 2y = 0: y = 1/3, x = 2/3, fractions a spreadsheet holds only as a formula.
TEST(CliXlsx, SolutionRoundTripsExactly) {
    TempDir folder;
    const std::string in = folder.file("system.txt", "1;1;1\n1;-2;0\n");
    const std::string book = folder.path + "/result.xlsx";
    const CliRun solved = cli({comma, "--solve", "--xlsx", book, in});
    ASSERT_EQ(solved.status, 0) << solved.err;
    // The report is what it is without --xlsx.
    EXPECT_EQ(solved.out, cli({comma, "--solve", in}).out);
    EXPECT_EQ(sheetNames(book), (std::vector<std::string>{"результат", "решение"}));
    EXPECT_EQ(readSheet(book, 0), (Rows{{"1", "0", "2/3"}, {"0", "1", "1/3"}}));
    EXPECT_EQ(readSheet(book, 1), (Rows{{"", "x1", "x2"}, {"X0", "2/3", "1/3"}}));
    // The workbook opens as the matrix it holds.
    const CliRun again = cli({comma, book});
    EXPECT_EQ(again.status, 0) << again.err;

    // A free unknown: x1 + 2 x2 = 3 gives X0 = (3; 0) and Ф1 = (-2; 1).
    const std::string free = folder.file("free.txt", "1;2;3\n");
    ASSERT_EQ(cli({comma, "--solve", "--xlsx", book, free}).status, 0);
    EXPECT_EQ(readSheet(book, 1), (Rows{{"", "x1", "x2"}, {"X0", "3", "0"}, {"Ф1", "-2", "1"}}));
}

TEST(CliXlsx, InverseAndReportSheets) {
    TempDir folder;
    const std::string in = folder.file("a.txt", "1;2\n3;4\n");
    const std::string book = folder.path + "/inverse.xlsx";
    const CliRun inverted = cli({comma, "--inverse", "--xlsx", book, "--xlsx-report", in});
    ASSERT_EQ(inverted.status, 0) << inverted.err;
    EXPECT_EQ(sheetNames(book),
              (std::vector<std::string>{"результат", "отчёт", "обратная матрица"}));
    // (1 2; 3 4)^-1 = (-2 1; 3/2 -1/2): terminating decimals are numbers.
    EXPECT_EQ(readSheet(book, 2), (Rows{{"-2", "1"}, {"1,5", "-0,5"}}));
    // The report's first block is A|I as entered, the operations' row above each later one.
    const Rows report = readSheet(book, 1);
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(report[0], (std::vector<std::string>{"1", "2", "1", "0"}));
    EXPECT_EQ(report[1], (std::vector<std::string>{"3", "4", "0", "1"}));
    EXPECT_EQ(report[2], (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(report[3][0].rfind("> R2 += -3 R1", 0), 0u) << report[3][0];
}

TEST(CliXlsx, UsageAndFailures) {
    TempDir folder;
    const std::string in = folder.file("a.txt", "1;2\n3;4\n");
    const CliRun alone = cli({"--xlsx-report", in});
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.err,
              "korvalen-cli: --xlsx-report adds a sheet to --xlsx FILE: give --xlsx too\n");
    EXPECT_EQ(cli({"--xlsx"}).status, 2);
    EXPECT_EQ(cli({"--xlsx=", in}).status, 2);
    const std::string missing = folder.path + "/no/such/dir/r.xlsx";
    const CliRun nowhere = cli({"--xlsx", missing, in});
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.err,
              "korvalen-cli: cannot write '" + missing + "': No such file or directory\n");
    // A refused entry writes no workbook.
    const std::string book = folder.path + "/r.xlsx";
    EXPECT_EQ(cli({"--xlsx", book, folder.file("bad.txt", "x\n")}).status, 1);
    struct stat st;
    EXPECT_NE(stat(book.c_str(), &st), 0);
}

// A decimal as LibreOffice writes it ("-0.666666666666667"), exactly.
mpq_class decimal(const std::string& text) {
    std::string digits;
    std::size_t places = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.')
            point = true;
        else if (c >= '0' && c <= '9') {
            digits += c;
            places += point ? 1 : 0;
        } else if (c != '-')
            throw std::runtime_error("not a plain decimal: " + text);
    }
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, places);
    mpq_class value(mpz_class(digits.empty() ? "0" : digits, 10), power);
    value.canonicalize();
    return text.rfind('-', 0) == 0 ? mpq_class(-value) : value;
}

// LibreOffice reads the workbook back: integers and decimals exactly, the other
// fractions by the value of their formula.
TEST(CliXlsx, LibreOfficeReadsTheWorkbook) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice is not installed";
    TempDir folder;
    // R2 - R1 = (0 -3 -1 -3/4), divided by -3, then R1 - R2: (1 0 2/3 3/4 / 0 1 1/3 1/4).
    const std::string in = folder.file("m.txt", "1;1;1;1\n1;-2;0;0,25\n");
    const std::string book = folder.path + "/back.xlsx";
    ASSERT_EQ(cli({comma, "--xlsx", book, in}).status, 0);
    const std::string profile = "-env:UserInstallation=file://" + folder.path + "/profile";
    const CliRun converted =
        // A LibreOffice that hangs ends the test instead of stalling the suite.
        run("timeout",
            {"120", "soffice", profile, "--headless", "--convert-to",
             "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", folder.path, book},
            {"LC_ALL=C.UTF-8"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    const std::string csv = readFile(folder.path + "/back.csv");
    korvalen::MatrixFileOptions options;
    options.decimalSeparator = ".";
    auto read = korvalen::readMatrixFile(csv, options);
    ASSERT_TRUE(std::holds_alternative<korvalen::GridTexts>(read)) << csv;
    const Rows cells = rowsOf(std::get<korvalen::GridTexts>(read));
    const std::vector<std::vector<mpq_class>> exact = {{1, 0, mpq_class(2, 3), mpq_class(3, 4)},
                                                       {0, 1, mpq_class(1, 3), mpq_class(1, 4)}};
    ASSERT_EQ(cells.size(), 2u) << csv;
    for (std::size_t r = 0; r < 2; ++r) {
        ASSERT_EQ(cells[r].size(), 4u) << csv;
        for (std::size_t c = 0; c < 4; ++c) {
            const mpq_class shown = decimal(cells[r][c]);
            if (exact[r][c].get_den() == 1 || exact[r][c].get_den() == 4)
                EXPECT_EQ(shown, exact[r][c]) << csv;
            else
                EXPECT_LT(abs(shown - exact[r][c]), mpq_class(1, 1000000000000)) << csv;
        }
    }
}

} // namespace
