// Why a file could not be written, as the user reads it. Qt's own error strings are
// English whatever the translation, so the common causes get Russian words.
#pragma once

#include <QString>

class QFileDevice;

namespace korvalen::ui {

// "нет места на диске" (ENOSPC), "файл слишком велик" (EFBIG), "нет доступа" (EACCES,
// EPERM), "нет такого файла или папки" (ENOENT), "файловая система только для чтения"
// (EROFS); the system's own text for any other value.
QString errnoReason(int error);

// The reason of the file's last failure. Qt words it from the system's error text,
// so the common causes are recognised by that text.
QString fileFailureReason(const QFileDevice& file);

} // namespace korvalen::ui
