// Who the program is to the desktop and the command line: the names QSettings and the
// message boxes use, the version, the desktop entry, and the options answered before
// any window (or display) is needed.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korvalen::ui {

// The reverse-DNS name of the desktop entry, the icon and the software-centre metadata.
QString applicationId();

// Organisation and application "Korvalen", the version, the desktop entry. Needs no
// QApplication yet, so the command line can be answered before one exists.
void nameApplication();

// --help and --version, answered on standard output with the exit code to return;
// nothing for any other command line (Qt's own options are left to QApplication).
std::optional<int> answerWithoutWindow(const QStringList& arguments);

// The matrix file named on the command line (empty when there is none), read once
// QApplication has taken its own options. An unknown option or a second file is a
// usage error: it is written to standard error, and the result is nothing.
std::optional<QString> matrixFileArgument(const QStringList& arguments);

class MainWindow;
// Opens the command line's matrix file into the shown window, as "Открыть матрицу…"
// does (a file that cannot be opened is shown with its reason); nothing for no file.
void openStartFile(MainWindow& form, const QString& file);

} // namespace korvalen::ui
