// Zip archives made by a test: a workbook written by hand, a damaged one, one that
// inflates far beyond its size. Made in a private folder with libzip and read back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvalen::testing {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool encrypted = false; // AES-256 with a password, where libzip can write it
};

// The archive's bytes; throws std::runtime_error when libzip fails.
std::string makeZip(const std::vector<ZipEntry>& entries);
// Whether this libzip can write encrypted entries.
bool zipCanEncrypt();

// A minimal .xlsx workbook: one sheet per body (the XML inside <sheetData>, then what
// follows it such as <mergeCells>), with optional shared strings and styles.
std::string makeXlsx(const std::vector<std::pair<std::string, std::string>>& sheets,
                     const std::string& sharedStrings = "", const std::string& styles = "");

} // namespace korvalen::testing
