/*
 * Opens a zip archive over the caller's bytes with libzip and inflates one entry at a time into a
 * callback. A successful open gives a ZipArchive that owns the libzip handle; errors from libzip
 * pass through failureOf, which sorts them into encrypted and corrupt. The bytes are not copied,
 * so they must outlive the archive.
 */
#include "command/zip_archive.h"

#include <utility>
#include <vector>
#include <zip.h>

namespace korvalen {

MatrixFileFailure corruptFile(std::string detail) {
    MatrixFileFailure failure;
    failure.kind = MatrixFileFailure::Kind::corrupt;
    failure.detail = std::move(detail);
    return failure;
}

namespace {

MatrixFileFailure failureOf(zip_error_t* error, const std::string& what) {
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP) {
        MatrixFileFailure failure;
        failure.kind = MatrixFileFailure::Kind::encrypted;
        return failure;
    }
    return corruptFile(what + ": " + zip_error_strerror(error));
}

} // namespace

std::variant<ZipArchive, MatrixFileFailure> ZipArchive::open(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the caller's bytes in place; it never frees them.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        MatrixFileFailure failure = failureOf(&error, "not a zip archive");
        zip_error_fini(&error);
        return failure;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // A failed zip_open_from_source leaves the source with the caller; after success the
        // archive owns it and zip_discard releases it.
        zip_source_free(source);
        // The message has to be copied into the failure before zip_error_fini releases it.
        MatrixFileFailure failure = failureOf(&error, "not a zip archive");
        zip_error_fini(&error);
        return failure;
    }
    zip_error_fini(&error);
    return ZipArchive(archive);
}

// The moved-from archive keeps a null handle, which the destructor skips, so the handle is
// discarded once.
ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)) {}

ZipArchive::~ZipArchive() {
    if (archive_)
        zip_discard(archive_);
}

bool ZipArchive::has(const std::string& name) const {
    return zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

std::optional<MatrixFileFailure>
ZipArchive::read(const std::string& name, ByteBudget& budget,
                 const std::function<bool(std::string_view)>& chunk) {
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0)
        return corruptFile(name + " is missing");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        MatrixFileFailure failure;
        failure.kind = MatrixFileFailure::Kind::encrypted;
        return failure;
    }
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file)
        return failureOf(zip_get_error(archive_), name);
    // The views given to chunk point into this buffer, and the next zip_fread overwrites them.
    std::vector<char> buffer(64 * 1024);
    std::optional<MatrixFileFailure> result;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            result = failureOf(zip_file_get_error(file), name);
            break;
        }
        if (n == 0)
            break;
        budget.used += std::size_t(n);
        // The check comes before the hand-over: with a cap of 100000 and full pieces of 65536, the
        // first is passed on and the second, at 131072, is not. used stays above cap, so a later
        // non-empty read on the same budget fails too.
        if (budget.used > budget.cap) {
            MatrixFileFailure failure;
            failure.kind = MatrixFileFailure::Kind::beyondCap;
            failure.cap = budget.cap;
            result = failure;
            break;
        }
        // A stop asked for by chunk is no failure: result stays empty, and the caller must know
        // why it stopped.
        if (!chunk(std::string_view(buffer.data(), std::size_t(n))))
            break;
    }
    zip_fclose(file);
    return result;
}

} // namespace korvalen
