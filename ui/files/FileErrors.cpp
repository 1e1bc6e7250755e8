#include "ui/files/FileErrors.h"

#include <cerrno>
#include <cstring>

namespace korvalen::ui {

QString fileErrorText(int error) {
    switch (error) {
    case ENOSPC:
        return QString::fromUtf8("нет места на диске");
    case EFBIG:
        return QString::fromUtf8("файл слишком велик");
    case EACCES:
    case EPERM:
        return QString::fromUtf8("нет доступа");
    case ENOENT:
        return QString::fromUtf8("нет такого файла или папки");
    case EROFS:
        return QString::fromUtf8("файловая система только для чтения");
    case EISDIR:
        return QString::fromUtf8("это папка");
    case ENXIO:
        // What opening a FIFO that no program reads says.
        return QString::fromUtf8("никто не читает канал");
    case 0:
        error = EIO;
        break;
    default:
        break;
    }
    char buffer[256];
    // The GNU strerror_r: thread-safe, returns the text (not always in the buffer).
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

} // namespace korvalen::ui
