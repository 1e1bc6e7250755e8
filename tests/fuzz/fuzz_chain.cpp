// Any bytes as a worked chain: reading never fails but by its errors, every matrix it
// gives is whole and holds exactly the values the cell grammar gives its texts, a
// refused cell is one the grammar refuses, the chain written back in the plain form
// reads as the same matrices and operations, and the checker gives a verdict on every
// step in the code page of the report.
#include "arith/compl.h"
#include "arith/exceptions.h"
#include "command/chain_check.h"
#include "command/chain_text.h"
#include "command/cp1251.h"
#include "command/text_decoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using korvalen::ChainMatrix;

// Parses the text again with the same separator and number bound as the reader, so the two judge a
// cell alike. Only korvalen::Exception counts as a refusal; another exception escapes and ends the
// run as a failure.
bool refused(const std::string& text, const korvalen::ChainOptions& options) {
    try {
        korvalen::parseCellText(text, options.decimalSeparator, options.numberBound);
        return false;
    } catch (const korvalen::Exception&) {
        return true;
    }
}

// Aborts rather than using assert, so the checks also hold in a build with NDEBUG; libFuzzer
// records the abort with its input.
void require(bool ok) {
    if (!ok)
        std::abort();
}

// The plain form: cells between ";", an empty line between matrices, the operations as
// the checker quotes them on "> " lines, and an asterisk line before every chain.
std::string plainChain(const std::vector<ChainMatrix>& matrices) {
    std::string out;
    std::int32_t chain = 0;
    for (const ChainMatrix& m : matrices) {
        if (m.chain != chain) {
            out += "***\n";
            chain = m.chain;
        }
        // m.ops holds the step from the previous matrix to m, so its lines go before the rows of
        // m.
        for (const korvalen::RowOp& op : m.ops)
            out += "> " + korvalen::verdictOperation(op) + "\n";
        for (std::int32_t r = 0; r < m.rows; ++r) {
            for (std::int32_t c = 0; c < m.cols; ++c) {
                if (c > 0)
                    out += ';';
                // GMP writes a fraction as "1/2", with no decimal separator, so the same plain
                // text serves for "," and ".".
                out += m.value(r, c).get_str();
            }
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

// Drains the reader and returns the matrices that came before its end or its first error. With
// mustEnd set, an error is itself a failure.
std::vector<ChainMatrix> readAll(std::string_view text, const korvalen::ChainOptions& options,
                                 bool mustEnd) {
    korvalen::ChainReader reader(text, options);
    std::vector<ChainMatrix> matrices;
    for (;;) {
        korvalen::ChainItem item = reader.next();
        if (auto* m = std::get_if<ChainMatrix>(&item)) {
            matrices.push_back(std::move(*m));
            continue;
        }
        if (auto* e = std::get_if<korvalen::ChainError>(&item)) {
            require(!mustEnd);
            // Positions in an error count from 1, unlike the rows of an operation, which count
            // from 0.
            require(e->matrix >= 1 && e->line >= 1 && e->chain >= 1);
            if (e->kind == korvalen::ChainError::Kind::refusedCell)
                require(e->row >= 1 && e->col >= 1 && refused(e->text, options));
            // An error is final: the next item must be the end.
            require(std::holds_alternative<korvalen::ChainEnd>(reader.next()));
        }
        return matrices;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, before the first parse, while libFuzzer calls
    // this function over and over.
    static const bool ready = (korvalen::initConstants(), true);
    (void)ready;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto decoded = korvalen::decodeText(bytes);
    if (!std::holds_alternative<korvalen::DecodedText>(decoded))
        return 0;
    const std::string& text = std::get<korvalen::DecodedText>(decoded).utf8;
    for (const char* separator : {",", "."}) {
        korvalen::ChainOptions options;
        options.decimalSeparator = separator;
        options.maxCells = 4096;
        const std::vector<ChainMatrix> matrices = readAll(text, options, false);
        for (std::size_t i = 0; i < matrices.size(); ++i) {
            const ChainMatrix& m = matrices[i];
            require(m.rows >= 1 && m.cols >= 1);
            // The cast makes the product a size_t one, so it cannot overflow 32 bits; the check
            // above has ruled out negative sizes.
            require(m.values.size() == static_cast<std::size_t>(m.rows) * m.cols);
            require(m.texts.size() == m.values.size());
            // A text that the grammar refuses throws here, which ends the run just as a wrong
            // value does.
            for (std::size_t k = 0; k < m.texts.size(); ++k)
                require(korvalen::parseCellText(m.texts[k], separator, options.numberBound)
                            .value() == m.values[k]);
            const bool first = i == 0 || matrices[i - 1].chain != m.chain;
            // This also guards the loop below: with i == 0 there are no operations, so matrices[i
            // - 1] is not touched.
            require(!first || m.ops.empty());
            for (const korvalen::RowOp& op : m.ops)
                require(op.row >= 0 && op.other >= 0 && op.row < matrices[i - 1].rows &&
                        op.other < matrices[i - 1].rows);
        }

        const std::string plain = plainChain(matrices);
        const std::vector<ChainMatrix> again = readAll(plain, options, true);
        // Equal counts come first, because the loop indexes both vectors with the same i; the
        // operations below follow the same order.
        require(again.size() == matrices.size());
        for (std::size_t i = 0; i < again.size(); ++i) {
            require(again[i].chain == matrices[i].chain && again[i].rows == matrices[i].rows &&
                    again[i].cols == matrices[i].cols && again[i].values == matrices[i].values);
            require(again[i].ops.size() == matrices[i].ops.size());
            for (std::size_t k = 0; k < again[i].ops.size(); ++k) {
                const korvalen::RowOp& a = again[i].ops[k];
                const korvalen::RowOp& b = matrices[i].ops[k];
                // The factor is compared as a value, so a different spelling of it in the input
                // does no harm.
                require(a.kind == b.kind && a.row == b.row && a.other == b.other &&
                        a.factor == b.factor);
            }
        }

        std::vector<korvalen::ChainChecker> checkers;
        std::int32_t chain = 0;
        for (const ChainMatrix& m : matrices) {
            // Each chain gets its own checker. Starting from 0 makes the first matrix, in a chain
            // numbered from 1, create one before back() is used.
            if (m.chain != chain) {
                checkers.emplace_back();
                chain = m.chain;
            }
            if (auto verdict = checkers.back().add(m))
                require(korvalen::utf8ToCp1251(verdict->line).has_value());
        }
        // A chain of one matrix has no step to judge, so finish() is asked only from two matrices
        // on.
        for (korvalen::ChainChecker& checker : checkers)
            if (checker.matrices() >= 2)
                require(korvalen::utf8ToCp1251(checker.finish().line).has_value());
    }
    return 0;
}
