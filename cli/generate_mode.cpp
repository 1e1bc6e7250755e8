/*
 * Reads the options of --generate into a GenerateRequest one at a time and, once the whole command
 * line is known, turns that request into exercise variants that are printed or saved.
 * takeGenerateOption checks only how each value is spelled, because options may come in any order;
 * runGenerate then judges conflicts between options and impossible parameters. The variants are
 * all made in memory before the first line is written, so a failed generation leaves no partial
 * output. Problems found by runGenerate become one line on standard error and status 2.
 */
#include "cli/generate_mode.h"

#include "cli/checked_output.h"
#include "command/saved_report.h"
#include "command/variant_key.h"
#include "command/variant_latex.h"

#include <cstring>
#include <iostream>
#include <random>
#include <string_view>
#include <unistd.h>

namespace korvalen::cli {

namespace {

int fail(const std::string& message) {
    std::cerr << "korvalen-cli: " << message << '\n';
    return 2;
}

// Decimal digits only, at most `limit`; false for anything else.
bool parseCount(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
    // Twenty characters is the length of 18446744073709551615, the largest 64-bit value. A sign or
    // a blank is refused here too, so the loop below sees digits alone.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    std::uint64_t v = 0;
    for (char ch : text) {
        const std::uint64_t digit = static_cast<std::uint64_t>(ch - '0');
        // Tests v * 10 + digit against the limit by division, so nothing can wrap. With limit
        // 1000000 and v = 100000, digit 0 gives 1000000 / 10 = 100000 and passes, digit 1 gives
        // 999999 / 10 = 99999 and is refused. The limit must be at least 9, or limit - digit would
        // wrap.
        if (v > (limit - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

// "4x5" (or "4X5").
bool parseSize(std::string_view text, std::int32_t& rows, std::int32_t& cols) {
    // Only the first x splits the text: "4x5x6" leaves "5x6" as the column count, which parseCount
    // refuses.
    const std::size_t x = text.find_first_of("xX");
    std::uint64_t r = 0, c = 0;
    if (x == text.npos || !parseCount(text.substr(0, x), 1000000, r) ||
        !parseCount(text.substr(x + 1), 1000000, c) || r == 0 || c == 0)
        return false;
    // Both counts are at most 1000000 and fit 32 bits. They are stored only once both are read, so
    // a refused size leaves the earlier one in place.
    rows = static_cast<std::int32_t>(r);
    cols = static_cast<std::int32_t>(c);
    return true;
}

} // namespace

std::optional<std::string> takeGenerateOption(GenerateRequest& request, int argc, char** argv,
                                              int& i, bool& taken) {
    taken = false;
    const std::string arg = argv[i];
    static constexpr std::string_view valued[] = {"--generate", "--size",      "--rank",
                                                  "--free",     "--max-entry", "--denominators",
                                                  "--variants", "--seed"};
    if (arg == "--key") {
        // --key takes no value, so it is matched before the valued options and i stays where it
        // is.
        request.key = taken = true;
        if (request.firstOption.empty())
            request.firstOption = arg;
        return std::nullopt;
    }
    std::string name, value;
    // arg is a copy, so moving i inside the loop does not change what the remaining names are
    // compared with. The '=' test keeps a longer word that merely begins with an option's name
    // from matching.
    for (std::string_view option : valued) {
        if (arg == option) {
            if (i + 1 >= argc)
                return std::string(option) + " needs a value (see --help)";
            name = arg;
            value = argv[++i];
        } else if (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0 &&
                   arg[option.size()] == '=') {
            name = option;
            // "--rank=" gives an empty value, which still counts as taken and is refused by its
            // parser below.
            value = arg.substr(option.size() + 1);
        }
    }
    if (name.empty())
        return std::nullopt;
    taken = true;
    // Remembered so that runGenerate can name the option when --generate itself never came.
    if (name != "--generate" && request.firstOption.empty())
        request.firstOption = name;
    VariantParams& p = request.params;
    std::uint64_t n = 0;
    constexpr std::uint64_t sideLimit = 1000000;
    if (name == "--generate") {
        const auto kind = variantKindNamed(value);
        if (!kind)
            return "--generate takes unique, free, inconsistent, rank, inverse or det, not '" +
                   value + "'";
        p.kind = *kind;
        request.requested = true;
    } else if (name == "--size") {
        if (!parseSize(value, p.rows, p.cols))
            return "--size takes rows x columns such as 4x5, not '" + value + "'";
    } else if (name == "--seed") {
        // The seed alone may use the whole 64-bit range; the other numbers stop at sideLimit.
        if (!parseCount(value, UINT64_MAX, n))
            return "--seed takes an integer from 0 to 18446744073709551615, not '" + value + "'";
        p.seed = n;
        request.seedGiven = true;
    } else {
        // The limit of 1000000 is what makes the narrowing casts below lossless.
        if (!parseCount(value, sideLimit, n))
            return name + " takes a whole number, not '" + value + "'";
        if (name == "--rank")
            p.rank = static_cast<std::int32_t>(n);
        else if (name == "--free")
            p.freeCount = static_cast<std::int32_t>(n);
        else if (name == "--max-entry")
            p.maxEntry = static_cast<std::int64_t>(n);
        else if (name == "--denominators")
            p.maxDenominator = static_cast<std::int64_t>(n);
        else
            p.count = static_cast<std::int32_t>(n);
    }
    return std::nullopt;
}

int runGenerate(const GenerateRequest& request, bool latex, LatexBrackets brackets,
                const std::optional<std::string>& outputPath,
                const std::vector<std::pair<std::string, bool>>& otherOptions) {
    if (!request.requested)
        return fail(request.firstOption + " needs --generate KIND (see --help)");
    for (const auto& [option, given] : otherOptions)
        if (given)
            return fail("--generate and " + option + " do not go together (see --help)");
    // --explain is not among otherOptions because it is allowed here, but only together with
    // --key.
    if (request.fullSolution && !request.key)
        return fail("--generate and --explain go together only with --key: the full "
                    "solution is a part of the answer key (see --help)");
    // A copy, since the request is const and a chosen seed has to be filled in.
    VariantParams params = request.params;
    // Impossible parameters are refused before a seed is chosen and shown.
    if (auto problem = parameterProblem(params))
        return fail(*problem);
    if (!request.seedGiven) {
        std::random_device device;
        // The device gives 32 bits at a time, so two draws make one seed; without the cast the
        // shift would be done in 32 bits. The seed goes to standard error to keep it out of the
        // variants.
        params.seed = (std::uint64_t(device()) << 32) ^ device();
        std::cerr << "seed " << params.seed << '\n';
    }
    try {
        const auto made = generateVariants(params);
        if (const auto* failure = std::get_if<GenerationFailure>(&made))
            return fail(failure->outOfMemory ? "out of memory; no variant was written"
                                             : failure->reason);
        const GeneratedVariants& generated = std::get<GeneratedVariants>(made);
        const std::vector<std::string> lines =
            latex ? (request.key ? latexAnswerKey(generated, brackets, request.fullSolution)
                                 : latexProblems(generated, brackets))
                  : (request.key ? answerKeyLines(generated, request.fullSolution)
                                 : variantMatrixLines(generated));
        if (outputPath) {
            if (auto problem = writeSavedReport(*outputPath, lines))
                return fail("cannot write '" + *outputPath + "': " + *problem);
            return 0;
        }
        CheckedOutput out(STDOUT_FILENO);
        for (const std::string& line : lines) {
            out.write(line);
            out.write("\n");
        }
        // The loop above does not look at failures; the result of close decides the exit status
        // for all the lines.
        if (!out.close())
            return fail("cannot write the variants: " + out.failure());
        return 0;
    } catch (const std::bad_alloc&) {
        return fail("out of memory; no variant was written");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

} // namespace korvalen::cli
