/*
 * Turns a system error number, or the error text Qt left on a file, into a Russian reason through
 * one shared table; a cause outside the table keeps the system's or Qt's own wording.
 */
#include "ui/fileReasons.h"

#include <QFileDevice>
#include <cerrno>
#include <cstring>

namespace korvalen::ui {

namespace {

struct Reason {
    int error;
    const char* text;
};

constexpr Reason reasons[] = {
    {ENOSPC, "нет места на диске"},
    {EFBIG, "файл слишком велик"},
    {EACCES, "нет доступа"},
    {EPERM, "нет доступа"},
    {ENOENT, "нет такого файла или папки"},
    {EROFS, "файловая система только для чтения"},
};

} // namespace

QString errnoReason(int error) {
    for (const Reason& r : reasons)
        if (r.error == error)
            return QString::fromUtf8(r.text);
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fileFailureReason(const QFileDevice& file) {
    const QString qtText = file.errorString();
    // Looks for each code's strerror text inside Qt's string, which may carry more around it.
    for (const Reason& r : reasons)
        if (qtText.contains(QString::fromLocal8Bit(std::strerror(r.error)), Qt::CaseInsensitive))
            return QString::fromUtf8(r.text);
    return qtText;
}

} // namespace korvalen::ui
