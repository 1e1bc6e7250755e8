// Why a file could not be written or read, as the user reads it. Qt's own error texts
// stay English whatever translation is loaded, and after some failures they say only
// "Unknown error"; the system's error number says what happened.
#pragma once

#include <QString>

namespace korvalen::ui {

// Russian for the common reasons (no space, file too large, no access, no such file or
// folder, read-only file system, a folder, a FIFO no one reads); the system's text, in the user's
// language where the system has it, for the rest. Never empty and never "Unknown error": an error
// number of 0 (none recorded) reads as an input/output error.
QString fileErrorText(int error);

} // namespace korvalen::ui
