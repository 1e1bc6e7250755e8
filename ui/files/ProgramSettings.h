// Where the program keeps what it remembers between runs: QSettings of the
// organisation and application "Korvalen" (~/.config/Korvalen/Korvalen.conf).
#pragma once

#include <QSettings>

namespace korvalen::ui {

inline QSettings programSettings() {
    return QSettings(QStringLiteral("Korvalen"), QStringLiteral("Korvalen"));
}

} // namespace korvalen::ui
