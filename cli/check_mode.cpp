/*
 * Checks chains of matrices as they are read: the reader yields a matrix, an error or the end, and
 * a change in the matrix's chain number finishes one checker and starts the next. Verdict lines
 * pass through one buffered output while messages go to std::cerr, so the paths that break off the
 * reading empty that buffer before they print their message. The exit status is carried across
 * chains and can only rise; a failed write at the end gives 2 whatever it was.
 */
#include "cli/check_mode.h"

#include "cli/chain_input.h"
#include "cli/checked_output.h"
#include "cli/input_bytes.h"
#include "command/chain_check.h"
#include "command/chain_text.h"
#include "command/memory_budget.h"

#include <iostream>
#include <memory>
#include <optional>
#include <unistd.h>
#include <variant>

namespace korvalen::cli {

int runCheck(const std::string& path, std::string_view inputName, const CheckRequest& request) {
    auto opened = ChainInput::open(path, inputName, request.maxInput);
    if (auto* failure = std::get_if<ChainInputFailure>(&opened)) {
        std::cerr << "korvalen-cli: " << failure->message << '\n';
        return 2;
    }
    ChainInput& input = *std::get<std::unique_ptr<ChainInput>>(opened);

    const MemoryBudget budget(request.memoryLimit);
    CheckedOutput out(STDOUT_FILENO);
    auto print = [&out](const std::string& line) {
        out.write(line);
        out.write("\n");
    };

    ChainOptions options;
    options.decimalSeparator = request.decimalSeparator;
    options.maxMatrixBytes = request.maxInput;
    ChainReader reader(input, input.layout(), options);
    // Asked before the first matrix is read, because the heading of the first chain already
    // depends on it.
    const bool severalChains = reader.chainCount() > 1;

    std::optional<ChainChecker> checker;
    // Zero stands for no chain yet: the first matrix must carry another number, or add would be
    // called with no checker made.
    std::int32_t chain = 0;
    int status = 0;
    // The chain's final verdict; a chain of one matrix has no step to check.
    auto finishChain = [&] {
        if (!checker)
            return;
        if (checker->matrices() < 2) {
            std::cerr << "korvalen-cli: "
                      << (severalChains ? "chain " + std::to_string(chain) + " of " : "")
                      << inputName << " holds one matrix: a check needs two or more\n";
            status = 2;
            return;
        }
        const FinalVerdict verdict = checker->finish();
        print(verdict.line);
        // A 2 from a chain of one matrix must outlast later wrong steps; a wrong step in chain 1
        // and then a lone matrix in chain 2 take the status from 0 to 1 to 2.
        if (status == 0 &&
            (!checker->wrongSteps().empty() || !verdict.reduced || !verdict.equivalent))
            status = 1;
    };

    try {
        for (;;) {
            ChainItem item = reader.next();
            if (auto* error = std::get_if<ChainError>(&item)) {
                out.flush();
                // A matrix beyond the cap is refused as a whole input beyond it is.
                const std::string message =
                    error->kind == ChainError::Kind::textTooLong
                        ? "input is too large (over " + byteCount(request.maxInput) + ")"
                        : describeChainError(*error);
                std::cerr << (error->kind == ChainError::Kind::refusedCell ? "" : "korvalen-cli: ")
                          << message << '\n';
                out.close();
                return 2;
            }
            if (std::holds_alternative<ChainEnd>(item))
                break;
            const ChainMatrix& matrix = std::get<ChainMatrix>(item);
            if (matrix.chain != chain) {
                // Must run while chain and checker still describe the previous chain: its message
                // uses the old number, and emplace below destroys the old checker. On the first
                // matrix it does nothing.
                finishChain();
                if (severalChains) {
                    if (checker)
                        print("");
                    print("цепочка " + std::to_string(matrix.chain) + ":");
                }
                chain = matrix.chain;
                checker.emplace();
                // A step without operations is checked by reduced forms, an elimination
                // as long as a reduction's: it looks at the budget as the passes do.
                checker->setLook(&MemoryBudget::throwIfSpent);
            }
            if (auto verdict = checker->add(matrix))
                print(verdict->line);
            if (budget.spent())
                throw MemoryBudget::Spent{};
        }
        if (!checker) {
            std::cerr << "korvalen-cli: " << inputName << " holds no matrix\n";
            return 2;
        }
        // The loop finishes a chain only when another begins, so the last one is finished here.
        finishChain();
    } catch (const MemoryBudget::Spent&) {
        out.close();
        std::cerr << "korvalen-cli: out of memory; the check is incomplete\n";
        return 2;
    } catch (const std::exception& e) {
        out.close();
        std::cerr << "korvalen-cli: " << e.what() << '\n';
        return 2;
    }
    // Verdicts may still sit in the buffer, so the status counts only once close has succeeded.
    if (!out.close()) {
        std::cerr << "korvalen-cli: cannot write the verdicts: " << out.failure() << '\n';
        return 2;
    }
    return status;
}

} // namespace korvalen::cli
