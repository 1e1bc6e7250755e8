// A zip archive held in memory (an .xlsx or .ods file), read through libzip, every
// entry's bytes counted against one budget as they are inflated: a small archive may
// inflate to gigabytes, and reading stops at the budget instead.
#pragma once

#include "command/matrix_file_failure.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace korvalen {

// The bytes still allowed; each read takes from it.
struct ByteBudget {
    std::size_t cap = 0;
    std::size_t used = 0;
};

class ZipArchive {
public:
    // Fails as corrupt when the bytes are no zip archive libzip can open.
    static std::variant<ZipArchive, MatrixFileFailure> open(std::string_view bytes);
    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&&) = delete;
    ~ZipArchive();

    bool has(const std::string& name) const;
    // Hands the entry's inflated bytes to chunk, piece by piece, until the end or until
    // chunk returns false. Fails as beyondCap past the budget, as encrypted for an
    // encrypted entry, as corrupt for a missing or damaged one.
    std::optional<MatrixFileFailure> read(const std::string& name, ByteBudget& budget,
                                          const std::function<bool(std::string_view)>& chunk);

private:
    explicit ZipArchive(struct zip* archive) : archive_(archive) {}
    struct zip* archive_ = nullptr;
};

// The failure of kind corrupt with its detail.
MatrixFileFailure corruptFile(std::string detail);

} // namespace korvalen
