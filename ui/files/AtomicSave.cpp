#include "ui/files/AtomicSave.h"

#include "ui/files/FileErrors.h"

#include <QSaveFile>
#include <cerrno>
#include <unistd.h>

namespace korvalen::ui {

std::optional<QString> saveWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Never fall back to writing the old file in place.
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fileErrorText(errno);

    // Written through the descriptor itself, so that every failure keeps its errno; Qt's
    // buffer would report a full disk only from inside commit(), too late and reasonless.
    const int fd = file.handle();
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n > 0) {
            data += n;
            left -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            const int error = n < 0 ? errno : EIO;
            file.cancelWriting(); // the destructor removes the temporary file
            return fileErrorText(error);
        }
    }
    // A file system may report a full disk only when the data reaches it.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int error = errno;
        file.cancelWriting();
        return fileErrorText(error);
    }
    errno = 0;
    if (!file.commit())
        return fileErrorText(errno);
    return std::nullopt;
}

} // namespace korvalen::ui
