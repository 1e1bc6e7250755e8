// The pane's document written straight to a PDF file.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QPageLayout;
class QPlainTextEdit;

namespace korvalen::ui {

// Writes the pane as printPane() prints it, with the title "Korvalen" in the file's
// metadata. All or nothing: the PDF goes to a temporary file that replaces fileName only
// when every byte of it was written. A failure throws Exception with the reason, and
// leaves no file behind (an older file of the name stays as it was).
void writePdf(const QPlainTextEdit& pane, const QString& fileName, const QPageLayout& layout,
              QDate date = QDate::currentDate());
// The same for the pane's lines as given (with a spooled report whole).
void writePdf(const QPlainTextEdit& pane, const QStringList& lines, const QString& fileName,
              const QPageLayout& layout, QDate date = QDate::currentDate());

} // namespace korvalen::ui
