// Variants of one exercise for a test: systems, matrices to reduce, to invert, or whose
// determinant is asked, with small integer entries and "nice" steps. Each variant is
// built from its answer backwards and then checked by the real reduction; the seed
// fixes every variant on every machine.
#pragma once

#include "command/exact_block.h"
#include "command/method_choice.h"
#include "command/reduction.h"
#include "command/steps.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvalen {

enum class VariantKind {
    unique,       // a system A|b with exactly one solution
    freeUnknowns, // a consistent system with K free unknowns
    inconsistent, // a system with rank A < rank (A|b)
    rank,         // a matrix of a given rank, to reduce
    inverse,      // a square matrix whose inverse is an integer matrix
    determinant,  // a square matrix with a nonzero integer determinant
};

// The names korvalen-cli takes: "unique", "free", "inconsistent", "rank", "inverse", "det".
std::optional<VariantKind> variantKindNamed(std::string_view name);
std::string_view variantKindName(VariantKind kind);
// A system's last column is b.
bool isSystem(VariantKind kind);

struct VariantParams {
    VariantKind kind = VariantKind::unique;
    // The matrix written, b included for a system; 0 x 0 takes the kind's default
    // (3 x 4 for systems and rank, 3 x 3 for inverse and det).
    std::int32_t rows = 0, cols = 0;
    // The rank of the matrix (of A for a system); nothing takes the kind's default.
    std::optional<std::int32_t> rank;
    // The free unknowns of a consistent system with infinitely many solutions (default 1).
    std::optional<std::int32_t> freeCount;
    std::int64_t maxEntry = 9;       // |a| <= maxEntry for every entry written
    std::int64_t maxDenominator = 6; // of every value in every block of the reduction
    // Answers with simple fractions (denominators within maxDenominator) instead of
    // integers: pivots may then be small integers other than +-1.
    bool fractionAnswers = false;
    // The method and pivot rule the variants are checked under: their steps, pivots and
    // denominators are those a student meets by that method.
    MethodChoice method;
    std::int32_t count = 1;
    std::uint64_t seed = 0;
    std::size_t memoryLimit = 0; // of each checking reduction; 0 = the reduction's default
};

// The largest bound of the entries: the construction's sums stay machine integers.
inline constexpr std::int64_t maxVariantEntry = 1000000;
// Candidates tried per variant before the parameters are called unattainable.
inline constexpr std::int32_t maxTriesPerVariant = 2000;

// The parameters with the kind's defaults filled in; what parameterProblem checks.
VariantParams withDefaults(VariantParams params);

// Why no variant can have these parameters (a rank beyond the size, a unique solution
// with more unknowns than equations, ...), in the system's words; nothing when they can.
std::optional<std::string> parameterProblem(const VariantParams& params);

// The method the variants' reductions run: the determinant's own (command/
// determinant_steps.h) for a determinant, the chosen one for every other kind.
MethodChoice variantMethod(const VariantParams& params);

struct Variant {
    GridTexts grid; // the matrix written: integers, b as the last column
    // Its reduction by variantMethod (for an inverse, of A|I): every block's operations
    // and pivots; the cells of the first and the last block only.
    std::vector<Step> steps;
    ExactBlock entered; // the values of its first block
    ExactBlock last;    // the values of its last block (an echelon form by the Gauss method)
};

struct GeneratedVariants {
    VariantParams params; // with the defaults filled in
    std::vector<Variant> variants;
    std::int64_t candidates = 0; // built and checked, the accepted ones included
};

struct GenerationFailure {
    std::string reason;
    bool outOfMemory = false; // the memory budget was spent: reason is empty
};

// params.count variants, all different, the i-th made from the stream (seed, i) and
// the variants before it (so the first three are the same whatever the count). A failure
// when the parameters are impossible, no candidate met them within maxTriesPerVariant,
// or the memory budget of params.memoryLimit (the whole generation's, the variants kept
// and their checking reductions) was spent.
std::variant<GenerationFailure, GeneratedVariants> generateVariants(const VariantParams& params);

// Why the variant's matrix does not meet the parameters when reduced (its kind, size,
// rank, free unknowns, bound, denominators, pivots), or nothing when it does. The
// variant's steps, entered and last receive the reduction's blocks and the values of its
// first and last. params must be complete (withDefaults) and possible. The reduction
// runs under `budget` when given, else under one of params.memoryLimit.
std::optional<std::string> variantDefect(const VariantParams& params, Variant& variant,
                                         const MemoryBudget* budget = nullptr);

} // namespace korvalen
