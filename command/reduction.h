// One run of the reduction, from the grid's cell texts to a stream of printed blocks.
//
// Every front end calls this: the main window, the terminal front end and the tests.
// What they make of the blocks (the report, the operations, ...) is a StepSink.
#pragma once

#include "arith/celltext.h"
#include "command/exact_block.h"
#include "command/steps.h"
#include "engine/rasm.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace korvalen {

class MemoryBudget;

// The grid's cell texts, UTF-8, row by row: text(r, c) is texts[r * size.col + c].
struct GridTexts {
    rasm size;
    std::vector<std::string> texts;

    GridTexts() = default;
    explicit GridTexts(rasm s)
        : size(s), texts(static_cast<std::size_t>(s.row) * static_cast<std::size_t>(s.col)) {}
    std::string& text(std::int32_t r, std::int32_t c) {
        return texts[static_cast<std::size_t>(r) * size.col + c];
    }
    const std::string& text(std::int32_t r, std::int32_t c) const {
        return texts[static_cast<std::size_t>(r) * size.col + c];
    }
};

// The first refused cell, 0-based, in the order cells are read (column by column).
struct Refusal {
    std::string message; // "Неверный ввод" or "Слишком большое/маленькое число в матрице"
    std::int32_t row = 0, col = 0;
    std::string text; // the cell's text as typed

    friend bool operator==(const Refusal&, const Refusal&) = default;
};

enum class RunEnd { finished, cancelled, outOfMemory };

struct ReduceOptions {
    std::string decimalSeparator = ",";
    std::size_t memoryLimit = 0; // bytes GMP may hold; 0 = half of physical memory
    // A budget that runs already over a longer job (every checking reduction of a
    // generation), held instead of one of the run's own; memoryLimit is then not read.
    const MemoryBudget* budget = nullptr;
    RunControl* control = nullptr; // stop flag and progress, for a worker; may be null
    // How large an entered number may be (arith/celltext.h); the classic bound by default.
    NumberBound numberBound = NumberBound::classic;
    // Where a finished run leaves the exact values of its last block (the same rows and
    // columns the block prints); untouched by a refused or stopped run. May be null.
    ExactBlock* lastValues = nullptr;
    // Where a finished run leaves the values of its first block, the matrix as entered
    // (for a check by substitution). May be null.
    ExactBlock* enteredValues = nullptr;
    // Where a finished run leaves the texts of its last block, row by row (the same
    // rows and columns), handed on from the matrix, not copied. May be null.
    std::vector<std::string>* lastTexts = nullptr;
    // The first columns of the first block that enteredValues holds (A of the
    // inverse's A|I); 0 for all of them.
    std::int32_t enteredColumns = 0;
};

// Parses the whole grid first (a refusal streams nothing), then runs both passes and
// hands every printed block to the sink. A run that is stopped ends with the blocks
// finished so far. Throws only on programming errors (a grid of no cells, the
// constants zero and one not set).
std::variant<Refusal, RunEnd> reduce(const GridTexts& grid, const ReduceOptions& options,
                                     StepSink& sink);
// The same, for a grid its caller needs no more: its texts are released once every
// cell is read (its size stays), so that a tall matrix's texts are not held twice
// while it reduces.
std::variant<Refusal, RunEnd> reduce(GridTexts&& grid, const ReduceOptions& options,
                                     StepSink& sink);

} // namespace korvalen
