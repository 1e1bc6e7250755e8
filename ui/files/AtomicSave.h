// Saving a file whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvalen::ui {

// Writes the bytes to a temporary file beside the path, checks every write and the sync
// to disk, and only then puts it in the old file's place. On any failure the temporary
// file is removed, the old file stays byte for byte, and the reason comes back as the
// user reads it (fileErrorText); nothing on success.
std::optional<QString> saveWhole(const QString& path, const QByteArray& bytes);

} // namespace korvalen::ui
