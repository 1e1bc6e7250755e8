#include "ui/report/ReportDocument.h"

#include "command/report.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace korvalen::ui {

namespace {

const QString separatorLine =
    QString::fromLatin1(blockSeparator.data(), qsizetype(blockSeparator.size()));
const QString runHeaderLine = QString::fromLatin1(runHeader.data(), qsizetype(runHeader.size()));
// Continuation lines of a wrapped line start here.
const QString continuation = QStringLiteral("  ");
constexpr qreal headerPointSize = 9;

// The advance of a text in the body font, character by character. The font is
// fixed-pitch, so this is what shaping the whole line gives, at a fraction of the cost:
// a large report has thousands of lines of hundreds of characters.
class Advance {
public:
    explicit Advance(const QFontMetricsF& fm) : fm_(fm) { ascii_.fill(-1); }
    qreal operator()(QStringView text) const {
        qreal total = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t code = text[i].unicode();
            if (code < ascii_.size()) {
                qreal& known = ascii_[code];
                if (known < 0)
                    known = fm_.horizontalAdvance(QChar(code));
                total += known;
            } else if (text[i].isHighSurrogate() && i + 1 < text.size()) {
                total += fm_.horizontalAdvance(text.mid(i, 2).toString());
                ++i;
            } else {
                total += fm_.horizontalAdvance(text[i]);
            }
        }
        return total;
    }

private:
    const QFontMetricsF& fm_;
    mutable std::array<qreal, 128> ascii_; // the report's characters, measured once
};

// Where the cells of a row line start: at 0, and wherever a text follows the blanks
// after a separator ",".
QList<qsizetype> cellStarts(const QString& line) {
    QList<qsizetype> starts{0};
    QChar lastNonBlank;
    for (qsizetype p = 1; p < line.size(); ++p) {
        if (line[p - 1] != QLatin1Char(' '))
            lastNonBlank = line[p - 1];
        if (line[p] != QLatin1Char(' ') && line[p - 1] == QLatin1Char(' ') &&
            lastNonBlank == QLatin1Char(','))
            starts.append(p);
    }
    return starts;
}

QString trimmedRight(QString text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    text.truncate(n);
    return text;
}

// The text in pieces no wider than `width` (the first piece) and `rest` (the others):
// broken after the last blank that fits, else between characters.
QStringList wrapText(const QString& text, const Advance& fm, qreal width, qreal rest) {
    QStringList pieces;
    QString left = text;
    qreal avail = width;
    while (fm(trimmedRight(left)) > avail) {
        // The longest head that fits, found by halving: long numbers make long lines.
        qsizetype low = 1, high = left.size();
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (fm(QStringView(left).left(mid)) <= avail)
                low = mid;
            else
                high = mid - 1;
        }
        qsizetype cut = low;
        const qsizetype blank = left.lastIndexOf(QLatin1Char(' '), low - 1);
        if (blank > 0)
            cut = blank + 1;
        pieces.append(trimmedRight(left.left(cut)));
        left = left.mid(cut);
        avail = rest;
    }
    pieces.append(left);
    return pieces;
}

// The row lines of one block, each broken between cells at the same columns in every
// row, so that the pieces of the rows still line up under one another.
QStringList wrapRows(const QStringList& rows, const Advance& fm, qreal width, qreal rest) {
    struct Row {
        QStringList cells;
        // The advance of cells [0, c) is sums[c]; trailing blanks of the last cell of a
        // piece take no room, so each cell's advance without them is kept too.
        QList<qreal> sums{0};
        QList<qreal> trimmed;
    };
    QList<Row> cells;
    qsizetype columns = 0;
    for (const QString& line : rows) {
        const QList<qsizetype> starts = cellStarts(line);
        Row row;
        for (qsizetype i = 0; i < starts.size(); ++i) {
            const QString cell =
                line.mid(starts[i], i + 1 < starts.size() ? starts[i + 1] - starts[i]
                                                          : line.size() - starts[i]);
            row.cells.append(cell);
            row.sums.append(row.sums.last() + fm(cell));
            row.trimmed.append(fm(trimmedRight(cell)));
        }
        columns = std::max(columns, row.cells.size());
        cells.append(row);
    }
    // The advance of cells [from, to) of a row, as printed.
    auto advance = [](const Row& row, qsizetype from, qsizetype to) -> qreal {
        to = std::min(to, row.cells.size());
        if (to <= from)
            return 0;
        return row.sums[to - 1] - row.sums[from] + row.trimmed[to - 1];
    };
    auto piece = [](const Row& row, qsizetype from, qsizetype to) {
        QString text;
        for (qsizetype c = from; c < std::min(to, row.cells.size()); ++c)
            text += row.cells[c];
        return text;
    };
    // Column ranges [from, to) of the pieces.
    QList<std::pair<qsizetype, qsizetype>> ranges;
    for (qsizetype from = 0; from < columns;) {
        const qreal avail = ranges.isEmpty() ? width : rest;
        qsizetype to = from + 1;
        while (to < columns) {
            bool fits = true;
            for (const Row& row : cells)
                fits = fits && advance(row, from, to + 1) <= avail;
            if (!fits)
                break;
            ++to;
        }
        ranges.append({from, to});
        from = to;
    }
    QStringList out;
    for (const Row& row : cells) {
        for (qsizetype i = 0; i < ranges.size(); ++i) {
            QString text = piece(row, ranges[i].first, ranges[i].second);
            if (text.isEmpty() && i > 0)
                continue;
            if (i + 1 < ranges.size())
                text = trimmedRight(text);
            // A cell wider than the page on its own is broken inside.
            const QStringList parts = wrapText(text, fm, i == 0 ? width : rest, rest);
            for (qsizetype k = 0; k < parts.size(); ++k)
                out.append(i == 0 && k == 0 ? parts[k] : continuation + parts[k]);
        }
    }
    return out;
}

struct Frame {
    qreal width = 0;
    qreal height = 0;
    qreal bodyTop = 0;
    qreal bodyHeight = 0;
};

Frame frameOf(QPagedPaintDevice& device) {
    const QFontMetricsF header(ReportDocument::bodyFont(headerPointSize), &device);
    Frame f;
    f.width = device.width();
    f.height = device.height();
    // The header line, half a line, a rule and a line's space above the body; the
    // same below it for the page number.
    f.bodyTop = 2 * header.lineSpacing();
    f.bodyHeight = std::max<qreal>(f.height - 4 * header.lineSpacing(), header.lineSpacing());
    return f;
}

} // namespace

ReportDocument::ReportDocument(QStringList lines, QDate date) : date_(date) {
    // A block: row lines, then an empty line, the separator and an empty line.
    auto blockEnd = [&lines](qsizetype i) -> qsizetype {
        qsizetype k = i;
        while (k < lines.size() && !lines[k].isEmpty() && lines[k] != separatorLine &&
               lines[k] != runHeaderLine)
            ++k;
        if (k == i || k + 2 >= lines.size() || !lines[k].isEmpty() ||
            lines[k + 1] != separatorLine || !lines[k + 2].isEmpty())
            return -1;
        return k;
    };
    Unit pending; // a run header waits for its first block
    for (qsizetype i = 0; i < lines.size();) {
        if (lines[i] == runHeaderLine) {
            if (!pending.isEmpty())
                units_.append(std::exchange(pending, {}));
            pending.append({lines[i], false});
            ++i;
            continue;
        }
        const qsizetype rowsEnd = blockEnd(i);
        Unit unit = std::exchange(pending, {});
        if (rowsEnd < 0) {
            unit.append({lines[i], false});
            ++i;
        } else {
            // Only a block under a run header makes the pane a report; the later
            // blocks of a run have no header of their own.
            holdsReport_ = holdsReport_ || !unit.isEmpty();
            for (; i < rowsEnd; ++i)
                unit.append({lines[i], true});
            for (int k = 0; k < 3; ++k, ++i)
                unit.append({lines[i], false});
        }
        units_.append(unit);
    }
    if (!pending.isEmpty())
        units_.append(pending);
}

QFont ReportDocument::bodyFont(qreal pointSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFont(QStringLiteral("DejaVu Sans Mono"));
        font.setStyleHint(QFont::TypeWriter);
    }
    font.setFixedPitch(true);
    font.setPointSizeF(pointSize);
    return font;
}

QString ReportDocument::programName() {
    return QStringLiteral("Korvalen");
}

QString ReportDocument::dateText(QDate date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString ReportDocument::pageNumberText(int page, int pages) {
    return QString::fromUtf8("стр. %1 из %2").arg(page).arg(pages);
}

ReportDocument::Layout ReportDocument::layout(QPagedPaintDevice& device) const {
    const Frame frame = frameOf(device);
    Layout result;

    // The widest line decides the size: the font is fixed-pitch, so its advance grows
    // with the size alone.
    QString widest;
    {
        const QFontMetricsF metrics(bodyFont(largestPointSize), &device);
        const Advance fm(metrics);
        qreal most = -1;
        for (const Unit& unit : units_)
            for (const Line& line : unit) {
                const qreal w = fm(trimmedRight(line.text));
                if (w > most) {
                    most = w;
                    widest = trimmedRight(line.text);
                }
            }
        if (most > frame.width) {
            qreal size = std::floor(largestPointSize * frame.width / most * 10) / 10;
            size = std::max(size, smallestPointSize);
            while (size > smallestPointSize &&
                   QFontMetricsF(bodyFont(size), &device).horizontalAdvance(widest) > frame.width)
                size = std::max(smallestPointSize, size - 0.1);
            result.pointSize = size;
        }
    }
    const QFontMetricsF metrics(bodyFont(result.pointSize), &device);
    const Advance fm(metrics);
    const qreal rest = frame.width - fm(continuation);
    const int perPage = std::max(1, int(std::floor(frame.bodyHeight / metrics.lineSpacing())));

    QStringList page;
    auto newPage = [&] { result.pages.append(std::exchange(page, {})); };
    for (const Unit& unit : units_) {
        QStringList printed;
        QStringList rows;
        auto flushRows = [&] {
            printed += wrapRows(rows, fm, frame.width, rest);
            rows.clear();
        };
        for (const Line& line : unit) {
            if (line.rowLine) {
                rows.append(line.text);
                continue;
            }
            flushRows();
            const QStringList parts = wrapText(line.text, fm, frame.width, rest);
            for (qsizetype k = 0; k < parts.size(); ++k)
                printed.append(k == 0 ? parts[k] : continuation + parts[k]);
        }
        flushRows();
        // A unit that does not fit on what is left of the page starts a new one; one
        // taller than a page fills pages line by line.
        if (page.size() + printed.size() > perPage && !page.isEmpty())
            newPage();
        for (const QString& line : printed) {
            if (page.size() == perPage)
                newPage();
            page.append(line);
        }
    }
    if (!page.isEmpty() || result.pages.isEmpty())
        newPage();
    return result;
}

int ReportDocument::print(QPagedPaintDevice& device) const {
    const Layout pages = layout(device);
    const Frame frame = frameOf(device);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const QFont headerFont = bodyFont(headerPointSize);
    const QFont body = bodyFont(pages.pointSize);
    const QFontMetricsF headerMetrics(headerFont, &device);
    const QFontMetricsF bodyMetrics(body, &device);
    const int count = int(pages.pages.size());
    for (int p = 0; p < count; ++p) {
        if (p > 0 && !device.newPage()) {
            painter.end();
            return 0;
        }
        painter.setFont(headerFont);
        const QRectF headerLine(0, 0, frame.width, headerMetrics.lineSpacing());
        painter.drawText(headerLine, Qt::AlignLeft | Qt::AlignVCenter, programName());
        painter.drawText(headerLine, Qt::AlignRight | Qt::AlignVCenter, dateText(date_));
        const qreal ruleY = 1.5 * headerMetrics.lineSpacing();
        painter.drawLine(QPointF(0, ruleY), QPointF(frame.width, ruleY));

        painter.setFont(body);
        qreal y = frame.bodyTop + bodyMetrics.ascent();
        for (const QString& line : pages.pages[p]) {
            painter.drawText(QPointF(0, y), line);
            y += bodyMetrics.lineSpacing();
        }

        painter.setFont(headerFont);
        const QRectF footer(0, frame.height - headerMetrics.lineSpacing(), frame.width,
                            headerMetrics.lineSpacing());
        painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, pageNumberText(p + 1, count));
    }
    return painter.end() ? count : 0;
}

bool printPane(const QPlainTextEdit& pane, QPagedPaintDevice& device, QDate date) {
    QStringList lines = pane.toPlainText().split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // the line end after the last line opens no further line
    return printPane(pane, lines, device, date);
}

bool printPane(const QPlainTextEdit& pane, const QStringList& lines, QPagedPaintDevice& device,
               QDate date) {
    const ReportDocument document(lines, date);
    if (document.holdsReport())
        return document.print(device) > 0;
    // The user's own text: the pane prints it as it shows it.
    pane.print(&device);
    return true;
}

} // namespace korvalen::ui
