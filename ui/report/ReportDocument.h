// The result pane as a printed document: the same job for the printer, the print
// preview and the PDF export. Reports are set in a fixed-pitch font so that their
// columns line up, no line is ever clipped, every page carries a header line and its
// number, and a block of a report is never split across pages unless it alone is
// taller than a page.
#pragma once

#include <QDate>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPlainTextEdit;

namespace korvalen::ui {

class ReportDocument {
public:
    // The font shrinks to fit the widest line from this size ...
    static constexpr qreal largestPointSize = 10;
    // ... down to this one; below it, lines wrap.
    static constexpr qreal smallestPointSize = 6;

    // The pane's lines, and the date the header shows.
    explicit ReportDocument(QStringList lines, QDate date = QDate::currentDate());

    // True when the lines hold at least one report (a run header and a block). A pane
    // without one holds the user's own text and prints as plain text instead.
    bool holdsReport() const { return holdsReport_; }

    // What went onto the pages for a device: the body font's size and each page's
    // body lines (wrapped lines as printed, continuation lines indented).
    struct Layout {
        qreal pointSize = largestPointSize;
        QList<QStringList> pages;
    };
    Layout layout(QPagedPaintDevice& device) const;

    // Paints every page onto the device, which no painter may hold yet. Returns the
    // number of pages, or 0 when the device could not be painted on.
    int print(QPagedPaintDevice& device) const;

    // The header line: the program's name on the left, the date on the right.
    static QString programName();
    static QString dateText(QDate date);
    // The footer of one page: "стр. 3 из 7".
    static QString pageNumberText(int page, int pages);

    // The fixed-pitch family the document is set in.
    static QFont bodyFont(qreal pointSize);

private:
    struct Line {
        QString text;
        bool rowLine = false; // a block's row of cells: wraps between cells
    };
    // Lines that go onto one page together when they fit: a block with the run header
    // above it, if any, or a line outside every report.
    using Unit = QList<Line>;
    QList<Unit> units_;
    QDate date_;
    bool holdsReport_ = false;
};

// Prints the pane onto the device: as a ReportDocument when it holds a report, else as
// its plain text in its own font. False when the device could not be painted on.
bool printPane(const QPlainTextEdit& pane, QPagedPaintDevice& device,
               QDate date = QDate::currentDate());
// The same for the pane's lines as given (with a spooled report whole).
bool printPane(const QPlainTextEdit& pane, const QStringList& lines, QPagedPaintDevice& device,
               QDate date = QDate::currentDate());

} // namespace korvalen::ui
