// The text of the result pane without the pane: its lines, what a new report inserts,
// and the bytes of the saved file. Qt Core only, so it is tested without widgets.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <variant>

namespace korvalen::ui {

// The pane's text from its document's raw text (QTextDocument::toRawText): paragraph
// and line separators become line ends, and every other character stays as typed. Unlike
// toPlainText, a no-break space stays one, so it is saved as its own byte.
QString paneTextFromRaw(QString raw);

// The pane's lines: its text split at line ends; a line end after the last line opens
// no further line, so an empty text has no lines at all.
QStringList paneLines(const QString& text);

// What a report inserts at the end of a pane whose last line is lastLine: the report's
// lines, each ended, after a line end of its own when the user left the last line
// unended (not empty). Empty for an empty report.
QString reportInsertion(const QString& lastLine, const QStringList& report);

// Why the pane's text cannot be saved: a character CP1251 has no byte for.
struct Unencodable {
    QString character; // the first one, a surrogate pair kept whole
};

// The saved file, made as korvalen-cli --output makes it (command/saved_report.h): every
// line ended by CR LF, in CP1251, exactly; never a stand-in byte.
std::variant<QByteArray, Unencodable> savedBytes(const QStringList& lines);

} // namespace korvalen::ui
