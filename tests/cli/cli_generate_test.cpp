// korvalen-cli --generate from the outside: the variants and keys of fixed seeds against
// files checked by hand, the variants read back by the program's own --solve and
// --inverse, the seed, the refusals, the saved file and the LaTeX handout.
#include "command/cp1251.h"
#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace korvalen::harness;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Blocks of lines separated by one empty line.
std::vector<std::vector<std::string>> blocksOf(const std::string& text) {
    std::vector<std::vector<std::string>> blocks(1);
    for (const std::string& line : linesOf(text)) {
        if (line.empty())
            blocks.emplace_back();
        else
            blocks.back().push_back(line);
    }
    return blocks;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string expected(const std::string& name) {
    return readFile(std::string(KORVALEN_CLI_EXPECTED) + "/" + name);
}

struct Kind {
    const char* name;
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const Kind& row, std::ostream* out) {
    *out << row.name;
}

class GenerateGolden : public ::testing::TestWithParam<Kind> {};

// Seed 2026, two variants of the default size: the matrices and their key, each key
// worked out apart from the program.
TEST_P(GenerateGolden, SameSeedSameBytes) {
    const std::string kind = GetParam().name;
    const CliRun matrices = runCli({"--generate", kind, "--seed", "2026", "--variants", "2"});
    EXPECT_EQ(matrices.status, 0) << matrices.err;
    EXPECT_EQ(matrices.err, "");
    EXPECT_EQ(matrices.out, expected("generate_" + kind + ".txt"));
    const CliRun key = runCli({"--generate", kind, "--seed=2026", "--variants=2", "--key"});
    EXPECT_EQ(key.status, 0) << key.err;
    EXPECT_EQ(key.out, expected("generate_" + kind + "_key.txt"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, GenerateGolden,
                         ::testing::Values(Kind{"unique"}, Kind{"free"}, Kind{"inconsistent"},
                                           Kind{"rank"}, Kind{"inverse"}, Kind{"det"}),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

struct ReadBack {
    const char* name;
    std::vector<std::string> args; // after --generate
    std::string mode;              // the option that reads a variant back
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const ReadBack& row, std::ostream* out) {
    *out << row.name;
}

class GenerateReadBack : public ::testing::TestWithParam<ReadBack> {};

// Every variant written, fed back to korvalen-cli: what --solve or --inverse writes after
// its report is the key's answer for that variant, line for line.
TEST_P(GenerateReadBack, EveryVariantReadsBackToItsKey) {
    const ReadBack& row = GetParam();
    std::vector<std::string> args{"--generate"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const CliRun matrices = runCli(args);
    args.push_back("--key");
    const CliRun key = runCli(args);
    ASSERT_EQ(matrices.status, 0) << matrices.err;
    ASSERT_EQ(key.status, 0) << key.err;
    const auto variants = blocksOf(matrices.out);
    const auto answers = blocksOf(key.out);
    ASSERT_EQ(variants.size(), 10u);
    ASSERT_EQ(answers.size(), 10u);
    for (std::size_t i = 0; i < variants.size(); ++i) {
        ASSERT_EQ(answers[i].front(), "вариант " + std::to_string(i + 1) + ":");
        const std::vector<std::string> answer(answers[i].begin() + 1, answers[i].end());
        std::vector<std::string> modeArgs;
        if (!row.mode.empty())
            modeArgs.push_back(row.mode);
        const CliRun run = runCli(modeArgs, joined(variants[i]));
        ASSERT_EQ(run.status, 0) << run.err;
        const auto lines = linesOf(run.out);
        ASSERT_GE(lines.size(), answer.size());
        if (row.mode.empty()) {
            // The key of a matrix to reduce: its rank line, then the report's last block,
            // which the report ends with an empty line, nine hyphens and an empty line.
            const std::vector<std::string> last(lines.end() - 3 - (answer.size() - 1),
                                                lines.end() - 3);
            EXPECT_EQ(last, std::vector<std::string>(answer.begin() + 1, answer.end()));
        } else {
            // The answer's paragraphs stand together in the key.
            std::vector<std::string> written = lines;
            std::erase_if(written, [](const std::string& line) { return line.empty(); });
            ASSERT_GE(written.size(), answer.size());
            const std::vector<std::string> tail(written.end() - answer.size(), written.end());
            EXPECT_EQ(tail, answer) << "variant " << i + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GenerateReadBack,
    ::testing::Values(ReadBack{"one_free_of_4x5_denominators_4",
                               {"free", "--size", "4x5", "--free", "1", "--denominators", "4",
                                "--variants", "10", "--seed", "5"},
                               "--solve"},
                      ReadBack{"unique_6x7",
                               {"unique", "--size", "6x7", "--variants", "10", "--seed", "6"},
                               "--solve"},
                      ReadBack{"inconsistent_5x5",
                               {"inconsistent", "--size", "5x5", "--variants", "10", "--seed", "7"},
                               "--solve"},
                      ReadBack{"inverse_4x4",
                               {"inverse", "--size", "4x4", "--variants", "10", "--seed", "8"},
                               "--inverse"},
                      ReadBack{"rank_2_of_4x6",
                               {"rank", "--size", "4x6", "--rank", "2", "--variants", "10",
                                "--seed", "9"},
                               ""}),
    [](const ::testing::TestParamInfo<ReadBack>& info) { return std::string(info.param.name); });

// Without --seed the seed chosen is on standard error, and giving it back gives the same
// variants.
TEST(Generate, TheSeedChosenIsWrittenAndRepeatsTheVariants) {
    const CliRun first = runCli({"--generate", "det", "--size", "4x4", "--variants", "3"});
    ASSERT_EQ(first.status, 0) << first.err;
    std::smatch seed;
    ASSERT_TRUE(std::regex_match(first.err, seed, std::regex("seed ([0-9]+)\n"))) << first.err;
    const CliRun again =
        runCli({"--generate", "det", "--size", "4x4", "--variants", "3", "--seed", seed[1]});
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(blocksOf(first.out).size(), 3u);
}

struct Refused {
    const char* name;
    std::vector<std::string> args;
    const char* message; // a part of standard error
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const Refused& row, std::ostream* out) {
    *out << row.name;
}

class GenerateRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(GenerateRefused, ExitTwoWithTheReasonAndNothingWritten) {
    const CliRun run = runCli(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.rfind("korvalen-cli: ", 0), 0u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GenerateRefused,
    ::testing::Values(
        Refused{"rank_above_size",
                {"--generate", "rank", "--size", "4x5", "--rank", "5"},
                "ранг 5 больше, чем позволяет размер 4x5"},
        Refused{"unique_more_unknowns",
                {"--generate", "unique", "--size", "3x5"},
                "неизвестных (4) больше, чем уравнений (3)"},
        Refused{"free_all_unknowns",
                {"--generate", "free", "--size", "4x5", "--free", "4"},
                "от 1 до 3"},
        Refused{"inverse_not_square",
                {"--generate", "inverse", "--size", "3x4"},
                "матрица не квадратная"},
        // One equation a x = b with |a|, |b| <= 1, a != 0: there are six, not seven.
        Refused{"unattainable",
                {"--generate", "unique", "--size", "1x2", "--max-entry", "1", "--variants", "7",
                 "--seed", "1"},
                "не вышло варианта 7"},
        Refused{"zero_entries", {"--generate", "det", "--max-entry", "0"}, "не меньше 1"},
        Refused{"no_variant", {"--generate", "det", "--variants", "0"}, "хотя бы один"},
        Refused{"unknown_kind", {"--generate", "matrix"}, "not 'matrix'"},
        Refused{"kind_missing", {"--generate"}, "--generate needs a value"},
        Refused{"bad_size", {"--generate", "rank", "--size", "4by5"}, "--size takes"},
        Refused{"zero_size", {"--generate", "rank", "--size", "0x5"}, "--size takes"},
        Refused{"bad_seed", {"--generate", "rank", "--seed", "-1"}, "--seed takes"},
        Refused{"seed_too_large",
                {"--generate", "rank", "--seed", "18446744073709551616"},
                "--seed takes"},
        Refused{"option_without_generate", {"--size", "4x5"}, "--size needs --generate"},
        Refused{"key_without_generate", {"--key"}, "--key needs --generate"},
        Refused{"with_solve", {"--solve", "--generate", "unique"}, "--generate and --solve"},
        Refused{"with_inverse", {"--generate", "unique", "--inverse"}, "--generate and --inverse"},
        Refused{"explain_without_key", {"--generate", "unique", "--explain"}, "only with --key"},
        Refused{"inverse_by_gauss",
                {"--generate", "inverse", "--method", "gauss"},
                "метод Гаусса останавливается"},
        Refused{"with_a_file", {"--generate", "unique", "m.txt"}, "--generate and an input file"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

struct FullSolution {
    const char* name;
    std::vector<std::string> args; // after --generate, with the method and pivot rule
    std::vector<std::string> mode; // korvalen-cli's options for one variant's solution
};

// A row prints as its name, so that a test's name does not change with the build.
void PrintTo(const FullSolution& row, std::ostream* out) {
    *out << row.name;
}

class GenerateFullSolution : public ::testing::TestWithParam<FullSolution> {};

// --key --explain holds for each variant, under "вариант N:", byte for byte what
// korvalen-cli writes for that variant's matrix with --explain, the kind's mode and the
// same method; with --latex, each variant's fragment stands in the key's document.
TEST_P(GenerateFullSolution, IsTheProgramsOwnSolutionOfEachVariant) {
    const FullSolution& row = GetParam();
    std::vector<std::string> args{"--generate"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const CliRun matrices = runCli(args);
    ASSERT_EQ(matrices.status, 0) << matrices.err;
    const auto variants = blocksOf(matrices.out);
    ASSERT_EQ(variants.size(), 3u);
    for (const bool latex : {false, true}) {
        std::vector<std::string> keyArgs = args;
        keyArgs.insert(keyArgs.end(), {"--key", "--explain"});
        if (latex)
            keyArgs.push_back("--latex");
        const CliRun key = runCli(keyArgs);
        ASSERT_EQ(key.status, 0) << key.err;
        std::string want;
        std::size_t from = 0;
        for (std::size_t i = 0; i < variants.size(); ++i) {
            std::vector<std::string> modeArgs = row.mode;
            modeArgs.push_back("--explain");
            if (latex)
                modeArgs.push_back("--latex");
            // The method and pivot rule of the generation.
            for (std::size_t a = 0; a + 1 < row.args.size(); ++a)
                if (row.args[a] == "--method" || row.args[a] == "--pivot")
                    modeArgs.insert(modeArgs.end(), {row.args[a], row.args[a + 1]});
            const CliRun solution = runCli(modeArgs, joined(variants[i]));
            ASSERT_EQ(solution.status, 0) << solution.err;
            if (latex) {
                const std::size_t at = key.out.find(solution.out, from);
                ASSERT_NE(at, std::string::npos) << "variant " << i + 1 << ":\n" << solution.out;
                from = at + solution.out.size();
            } else {
                want += (i > 0 ? "\nвариант " : "вариант ") + std::to_string(i + 1) + ":\n" +
                        solution.out;
            }
        }
        if (!latex) {
            EXPECT_EQ(key.out, want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GenerateFullSolution,
    ::testing::Values(FullSolution{"free_classic",
                                   {"free", "--size", "4x5", "--variants", "3", "--seed", "11"},
                                   {"--solve"}},
                      FullSolution{"unique_gauss_unit",
                                   {"unique", "--size", "4x5", "--variants", "3", "--seed", "12",
                                    "--method", "gauss", "--pivot", "unit"},
                                   {"--solve"}},
                      FullSolution{"inverse_jordan",
                                   {"inverse", "--size", "3x3", "--variants", "3", "--seed", "13",
                                    "--method", "jordan"},
                                   {"--inverse"}},
                      FullSolution{"det_gauss_integer",
                                   {"det", "--size", "4x4", "--variants", "3", "--seed", "14",
                                    "--method", "gauss", "--pivot", "integer"},
                                   {"--det"}},
                      FullSolution{"rank_jordan_integer",
                                   {"rank", "--size", "4x5", "--rank", "2", "--variants", "3",
                                    "--seed", "15", "--method", "jordan", "--pivot", "integer"},
                                   {}}),
    [](const ::testing::TestParamInfo<FullSolution>& info) {
        return std::string(info.param.name);
    });

// Any size: a system of 40 equations reads back to the key's solution.
TEST(Generate, LargeSystemsReadBackToTheirKey) {
    const std::vector<std::string> args{"--generate", "unique", "--size", "40x41", "--seed", "3"};
    const CliRun matrix = runCli(args);
    ASSERT_EQ(matrix.status, 0) << matrix.err;
    ASSERT_EQ(linesOf(matrix.out).size(), 40u);
    std::vector<std::string> keyArgs = args;
    keyArgs.push_back("--key");
    const CliRun key = runCli(keyArgs);
    ASSERT_EQ(key.status, 0) << key.err;
    const CliRun solved = runCli({"--solve"}, matrix.out);
    ASSERT_EQ(solved.status, 0) << solved.err;
    std::vector<std::string> written = linesOf(solved.out);
    std::erase_if(written, [](const std::string& line) { return line.empty(); });
    const auto answer = linesOf(key.out);
    ASSERT_GT(answer.size(), 40u);
    EXPECT_EQ(std::vector<std::string>(written.end() - (answer.size() - 1), written.end()),
              std::vector<std::string>(answer.begin() + 1, answer.end()));
}

// --output saves the key as the program saves a report: CP1251 with CR LF.
TEST(Generate, OutputSavesTheKeyAsAReport) {
    TempDir dir;
    const std::string path = dir.at("key.txt");
    const std::vector<std::string> args{"--generate", "free", "--seed", "2026",
                                        "--variants", "2",    "--key"};
    std::vector<std::string> saving = args;
    saving.insert(saving.end(), {"--output", path});
    const CliRun run = runCli(saving);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::string crlf;
    for (const std::string& line : linesOf(expected("generate_free_key.txt")))
        crlf += line + "\r\n";
    EXPECT_EQ(readFile(path), korvalen::utf8ToCp1251(crlf).value());
}

// The handout and the key of every kind compile, where a LaTeX with Cyrillic fonts is
// installed (texlive-latex-base, texlive-lang-cyrillic).
TEST(Generate, LatexHandoutAndKeyCompile) {
    if (std::system("command -v pdflatex >/dev/null 2>&1 && kpsewhich t2aenc.def >/dev/null") != 0)
        GTEST_SKIP() << "pdflatex with Cyrillic fonts (texlive-lang-cyrillic) is not installed";
    TempDir dir;
    const std::vector<std::vector<std::string>> sets = {
        {"free", "--size", "4x5", "--denominators", "4", "--variants", "10"},
        {"unique", "--size", "8x9"},
        {"inconsistent", "--size", "3x4"},
        {"rank", "--size", "6x12", "--rank", "3"},
        {"inverse", "--size", "4x4", "--variants", "3"},
        {"det", "--size", "5x5", "--variants", "3"},
    };
    // The problems and the key of each set, and keys with the full solution by a method.
    std::vector<std::vector<std::string>> documents;
    for (const auto& set : sets)
        for (bool key : {false, true}) {
            std::vector<std::string> args{"--generate"};
            args.insert(args.end(), set.begin(), set.end());
            args.insert(args.end(), {"--seed", "11", "--latex"});
            if (key)
                args.push_back("--key");
            documents.push_back(args);
        }
    documents.push_back({"--generate", "free", "--size", "4x5", "--variants", "3", "--seed", "11",
                         "--latex", "--key", "--explain"});
    documents.push_back({"--generate", "inverse", "--size", "3x3", "--variants", "2", "--method",
                         "jordan", "--latex=pmatrix", "--key", "--explain", "--seed", "11"});
    documents.push_back({"--generate", "det", "--size", "4x4", "--variants", "2", "--method",
                         "gauss", "--pivot", "integer", "--latex", "--key", "--explain", "--seed",
                         "11"});
    int index = 0;
    for (const auto& args : documents) {
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string name = "doc" + std::to_string(index++);
        dir.file(name + ".tex", run.out);
        const std::string command = "cd '" + dir.path +
                                    "' && pdflatex -interaction=nonstopmode -halt-on-error "
                                    "-no-shell-escape " +
                                    name + ".tex >" + name + ".out 2>&1";
        const int status = std::system(command.c_str());
        const std::string log = readFile(dir.at(name + ".out"));
        EXPECT_EQ(status, 0) << args[1] << " (document " << index << ")\n" << log;
        EXPECT_TRUE(std::filesystem::exists(dir.at(name + ".pdf"))) << log;
        EXPECT_EQ(log.find("Undefined control sequence"), std::string::npos) << log;
        EXPECT_EQ(log.find("Extra alignment tab"), std::string::npos) << log;
    }
}

} // namespace
