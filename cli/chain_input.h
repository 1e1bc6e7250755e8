// The input of korvalen-cli --check read as a stream, so that a chain of any length is
// checked in the memory of a few of its matrices. Three passes over the bytes: the first
// decides what only the whole text can (whether it is text, UTF-8 or CP1251: see
// command/text_decoding.h) and refuses a line longer than the cap; the second finds the
// chain's layout; the third gives the chain reader its lines. A file is read again from
// where it began; a pipe or a terminal is copied on the first pass to an unlinked
// temporary file, read again in its place.
#pragma once

#include "command/chain_text.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace korvalen::cli {

// Why the input cannot be checked, as korvalen-cli says it (without its name): "cannot
// read 'm.txt': No such file or directory", "input is too large (over 16 MiB)", "'m.txt'
// is not a text file: it holds NUL bytes".
struct ChainInputFailure {
    std::string message;
};

class ChainInput final : public ChainLines {
public:
    // path "-" is standard input; inputName names it in the messages. A line of more
    // than `cap` bytes (its line end included) is refused.
    static std::variant<std::unique_ptr<ChainInput>, ChainInputFailure>
    open(const std::string& path, std::string_view inputName, std::size_t cap);

    ~ChainInput() override;
    ChainInput(const ChainInput&) = delete;
    ChainInput& operator=(const ChainInput&) = delete;

    ChainLayout layout() const { return layout_; }

    // The lines in UTF-8 (a byte-order mark dropped); a failed read throws
    // std::runtime_error with korvalen-cli's message.
    bool next(std::string& line) override;

private:
    struct Impl;
    explicit ChainInput(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    ChainLayout layout_;
};

} // namespace korvalen::cli
