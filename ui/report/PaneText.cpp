#include "ui/report/PaneText.h"

#include "command/saved_report.h"

#include <QLatin1Char>
#include <string>
#include <vector>

namespace korvalen::ui {

QString paneTextFromRaw(QString raw) {
    for (QChar& ch : raw) {
        switch (ch.unicode()) {
        case 0xFDD0: // the start and the end of a frame
        case 0xFDD1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            ch = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return raw;
}

QStringList paneLines(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

QString reportInsertion(const QString& lastLine, const QStringList& report) {
    if (report.isEmpty())
        return {};
    QString chunk;
    if (!lastLine.isEmpty())
        chunk += QLatin1Char('\n'); // the last line typed by the user had no line end yet
    chunk += report.join(QLatin1Char('\n'));
    chunk += QLatin1Char('\n');
    return chunk;
}

std::variant<QByteArray, Unencodable> savedBytes(const QStringList& lines) {
    std::vector<std::string> utf8;
    utf8.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        // A lone surrogate has no UTF-8 form: it is named itself, never made U+FFFD.
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line.at(i);
            if (ch.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
                ++i;
            else if (ch.isSurrogate())
                return Unencodable{QString(ch)};
        }
        utf8.push_back(line.toStdString());
    }
    std::string bad;
    const std::optional<std::string> bytes = savedReportBytes(utf8, &bad);
    if (!bytes)
        return Unencodable{QString::fromStdString(bad)};
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

} // namespace korvalen::ui
