// korvalen-cli --generate: variants of an exercise for a test, as matrix text, as an
// answer key, or as a LaTeX document of either.
#pragma once

#include "command/latex.h"
#include "command/variant_generator.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvalen::cli {

struct GenerateRequest {
    bool requested = false;  // --generate KIND was given
    std::string firstOption; // the first of the options below met, for a usage message
    VariantParams params;
    bool seedGiven = false;
    bool key = false;
    // --explain with --key: each variant's whole solution instead of its answer.
    bool fullSolution = false;
};

// When argv[i] is --generate or one of its options (--size, --rank, --free, --max-entry,
// --denominators, --variants, --seed, --key; "--opt V" or "--opt=V"), reads it and its
// value into `request`, moves i past the value and sets `taken`. Returns why the value
// cannot be read, or nothing.
std::optional<std::string> takeGenerateOption(GenerateRequest& request, int argc, char** argv,
                                              int& i, bool& taken);

// Writes the variants (or the key) to standard output, or to outputPath as the program
// saves a report (CP1251, CR LF). `otherOptions` are the options given that are not
// --generate's, with whether each was given: any of them refuses the run. Returns the
// exit status: 0 written, 2 a usage problem, impossible parameters or a failed write.
int runGenerate(const GenerateRequest& request, bool latex, LatexBrackets brackets,
                const std::optional<std::string>& outputPath,
                const std::vector<std::pair<std::string, bool>>& otherOptions);

} // namespace korvalen::cli
