// Saving a file whole or not at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvalen::ui {

// Writes the bytes through the programs' one file writer (command/file_writer.h): a
// regular file is replaced whole or not at all (mode, owner and links kept, a read-only
// file refused), a FIFO or device is written into, a folder is refused. On any failure
// no temporary file is left, the old file stays byte for byte, and the reason comes back
// as the user reads it (fileErrorText); nothing on success.
std::optional<QString> saveWhole(const QString& path, const QByteArray& bytes);

} // namespace korvalen::ui
