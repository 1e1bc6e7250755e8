#include "ui/report/PaneText.h"

#include <QLatin1Char>
#include <QStringDecoder>
#include <QStringEncoder>

namespace korvalen::ui {

namespace {

constexpr const char* codePage = "windows-1251";

// A text survives when it has a byte for every character: no error, and it comes back
// whole from a round trip (a best-fit mapping would change it silently).
bool encodes(const QString& text, QByteArray& bytes) {
    QStringEncoder encoder(codePage);
    QStringDecoder decoder(codePage);
    bytes = encoder.encode(text);
    return !encoder.hasError() && QString(decoder.decode(bytes)) == text;
}

} // namespace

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

std::variant<QByteArray, NoCodePage, Unencodable> savedBytes(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    if (!QStringEncoder(codePage).isValid())
        return NoCodePage{};
    QByteArray bytes;
    if (encodes(text, bytes))
        return bytes;
    // Name the first character that fails.
    QByteArray ignored;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!encodes(text.mid(i, n), ignored))
            return Unencodable{text.mid(i, n)};
        i += n - 1;
    }
    // The whole fails though every character passes: name none rather than write it.
    return Unencodable{};
}

} // namespace korvalen::ui
