#include "ui/files/AtomicSave.h"

#include "command/file_writer.h"
#include "ui/files/FileErrors.h"

namespace korvalen::ui {

std::optional<QString> saveWhole(const QString& path, const QByteArray& bytes) {
    // A FIFO with no reader fails at once: the window must not freeze waiting for one.
    const int error = FileWriter::writeWhole(
        path.toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())),
        FifoReader::refuse);
    if (error != 0)
        return fileErrorText(error);
    return std::nullopt;
}

} // namespace korvalen::ui
