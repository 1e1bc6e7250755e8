// The report as a printed document: fixed-pitch pages with a header line and page
// numbers, the font shrunk or lines wrapped so that nothing is clipped, and no block of
// a report split across pages. Checked in real PDFs read back with poppler's tools.
#include "tests/ui/support.h"

#include "tests/ui/documentSupport.h"

#include "ui/report/ReportDocument.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// Feeds lines of text to ReportDocument and checks how they are spread over pages, either in the
// Layout it returns or in a PDF that is printed and read back as text. The lines come from a real
// reduction in TForm2 or from block() and uniform(), which build the same text without a window.
// Each test gets a fresh window and fresh prompts, and fails at cleanup if a message box was
// recorded. The date is fixed so that the page header can be compared literally.
const QString stars = QString(66, QLatin1Char('*'));
const QDate fixedDate(2026, 12, 22);

// The PDF is complete only once the writer is destroyed, so tests that read the file back keep the
// writer in an inner block. The margins leave 180 by 267 mm for the page's contents.
std::unique_ptr<QPdfWriter> a4Writer(const QString& pdf) {
    auto writer = std::make_unique<QPdfWriter>(pdf);
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    // width() and the font metrics taken for this writer are in dots of this resolution: 180 mm is
    // about 8504 dots.
    writer->setResolution(1200);
    return writer;
}

// A report block of the given cell texts, laid out as the reduction writes it.
QStringList block(const QList<QStringList>& rows) {
    QStringList out;
    for (const QStringList& cells : rows) {
        QString line;
        for (qsizetype j = 0; j < cells.size(); ++j) {
            line += cells[j] + QLatin1Char(' ');
            if (j + 1 < cells.size())
                line += QStringLiteral(",  ");
            // Pads short cells: "1" gets 5 blanks, "-1/2" would get -1 and so gets none. The lower
            // bound of 0 keeps a long cell from asking for a negative length.
            line += QString(std::max<qsizetype>(0, 7 - 2 * cells[j].size()), QLatin1Char(' '));
        }
        out << line;
    }
    // Three closing lines, so a block of r rows has r + 3 lines. The page checks below rely on a
    // block ending in the separator and one empty line.
    out << ""
        << "---------"
        << "";
    return out;
}

QList<QStringList> uniform(int rows, int cols, const QString& text) {
    return QList<QStringList>(rows, QStringList(cols, text));
}

} // namespace

// form2 is built on *prompts, so init() creates the prompts first and cleanup() destroys them
// last.
class TestDocument : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<RecordingPrompts> prompts;
    std::unique_ptr<TForm2> form2;

    // The report of the n x n matrix with ones on and below the diagonal.
    QStringList reportOfLowerOnes(int n) {
        fillLowerOnes(*form2, n);
        part<QAction>(*form2, "clR")->trigger();
        part<QAction>(*form2, "GSV")->trigger();
        // After a timeout the empty list makes the caller's count of separators fail, with 0
        // instead of 20.
        if (!waitForReduction(*form2))
            return {};
        return form2->resultLines();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        // The tools are looked for once at the start, so a machine without them gets a clear
        // message instead of failures in the tests that read PDFs.
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext (poppler-utils) is needed");
        QVERIFY2(!QStandardPaths::findExecutable("pdfinfo").isEmpty(),
                 "pdfinfo (poppler-utils) is needed");
    }
    void init() {
        prompts = std::make_unique<RecordingPrompts>();
        form2 = std::make_unique<TForm2>(*prompts, QStringLiteral(","));
        form2->show();
    }
    void cleanup() {
        // The window goes first, so a box raised while it is being destroyed is still counted.
        form2.reset();
        // front() must not be called on an empty container, so the message falls back to an empty
        // string when no box was recorded.
        QVERIFY2(prompts->boxes.empty(),
                 qPrintable(prompts->boxes.empty() ? QString() : prompts->boxes.front().text));
        prompts.reset();
    }

    void bodyFontIsFixedPitch() {
        const QFont font = ReportDocument::bodyFont(10);
        // QFontInfo describes the font actually matched on this machine, not the one asked for.
        // The narrow and the wide letters below confirm it by measurement.
        QVERIFY(QFontInfo(font).fixedPitch());
        const QFontMetricsF fm(font);
        QCOMPARE(fm.horizontalAdvance(QStringLiteral("iiii")),
                 fm.horizontalAdvance(QStringLiteral("MMMM")));
    }

    void reportsAndOtherText_data() {
        // Together the rows show that a report needs both the line of stars and a block closed by
        // its separator. Empty lines before it and other text after it do no harm.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("report");
        QStringList one = QStringList{"", stars} + block({{"1", "2"}, {"3", "4"}});
        QTest::newRow("a report after the first empty line") << one << true;
        QTest::newRow("two reports") << one + QStringList{stars} + block({{"5"}}) << true;
        QTest::newRow("a report and a note") << one + QStringList{"конец отчёта"} << true;
        QTest::newRow("an empty pane") << QStringList{} << false;
        QTest::newRow("the pane as it starts") << QStringList{""} << false;
        QTest::newRow("typed text") << QStringList{"Задача 1", "решение ниже"} << false;
        // The row of cells has no separator after it, so there is no finished block.
        QTest::newRow("a header alone") << QStringList{stars, "1 ,  2"} << false;
        QTest::newRow("a block without its header") << block({{"1", "2"}, {"3", "4"}}) << false;
    }
    void reportsAndOtherText() {
        QFETCH(QStringList, lines);
        QFETCH(bool, report);
        QCOMPARE(ReportDocument(lines).holdsReport(), report);
    }

    // A 20 x 20 report at the smallest size still does not fit the page's width: its
    // row lines wrap between cells, and every page holds whole blocks only.
    void twentyByTwentyKeepsEveryBlockWhole() {
        const QStringList lines = reportOfLowerOnes(20);
        // One separator closes each block, so this fixes the number of blocks that the PDF must
        // show again below.
        QCOMPARE(lines.count(separatorLine), 20);
        const QString pdf = dir.filePath("twenty.pdf");
        {
            // The inner block destroys the writer, and so finishes the file, before the PDF is
            // read.
            auto writer = a4Writer(pdf);
            const ReportDocument document(lines, fixedDate);
            QVERIFY(document.holdsReport());
            QCOMPARE(document.layout(*writer).pointSize, ReportDocument::smallestPointSize);
            QVERIFY(document.print(*writer) > 1);
        }
        const int pages = pdfPages(pdf);
        QVERIFY2(pages > 1, qPrintable(QString::number(pages)));

        int separators = 0;
        // -1 means that no block has been counted yet; the first one sets the number of lines that
        // all the others must match.
        qsizetype blockLines = -1;
        for (int p = 1; p <= pages; ++p) {
            QStringList text = pdfPageText(pdf, p);
            // Blank lines at the end of the extracted text are dropped, so that the last line left
            // is the page number.
            while (!text.isEmpty() && text.last().trimmed().isEmpty())
                text.removeLast();
            QVERIFY(text.size() > 3);
            // The header line, the page number; between them whole blocks.
            QVERIFY2(text.first().contains("Korvalen") && text.first().contains("22.12.2026"),
                     qPrintable(text.first()));
            QCOMPARE(text.last().trimmed(), ReportDocument::pageNumberText(p, pages));
            QStringList body;
            // Skips the header line and the page number. Blank lines are dropped and indents
            // trimmed, since the text extracted from a PDF need not keep the spacing of the
            // report.
            for (qsizetype i = 1; i + 1 < text.size(); ++i)
                if (!text[i].trimmed().isEmpty())
                    body << text[i].trimmed();
            // The line of stars opens the run once, on the first page. It is removed so that it
            // does not count as a line of the first block.
            if (p == 1) {
                QCOMPARE(body.first(), stars);
                body.removeFirst();
            }
            QVERIFY2(
                !body.isEmpty() && body.last() == separatorLine,
                qPrintable(QString("page %1 ends inside a block: %2").arg(p).arg(body.last())));
            // Starts at 0 on each page, so a block continued from the page before would come up
            // short in the comparison below.
            qsizetype inBlock = 0;
            for (const QString& line : body) {
                if (line != separatorLine) {
                    ++inBlock;
                    continue;
                }
                ++separators;
                if (blockLines < 0)
                    blockLines = inBlock;
                // Every block has its 20 rows, each wrapped into the same pieces.
                QCOMPARE(inBlock, blockLines);
                inBlock = 0;
            }
        }
        QCOMPARE(separators, 20);
        // 20 lines would mean that no row was wrapped. A multiple, such as 40 for two pieces a
        // row, shows that all the rows were cut alike.
        QVERIFY2(blockLines > 20 && blockLines % 20 == 0, qPrintable(QString::number(blockLines)));
    }

    // Lines too wide even at 6 points break between cells; nothing is lost or clipped.
    void wideRowsWrapAtCellBoundaries() {
        // A row takes 39 * 8 + 5 = 317 characters: "-1/2", a blank and ",  " for each cell but the
        // last, which has no comma.
        const QStringList lines = QStringList{stars} + block(uniform(3, 40, "-1/2"));
        auto writer = a4Writer(dir.filePath("wide.pdf"));
        const ReportDocument document(lines, fixedDate);
        const ReportDocument::Layout layout = document.layout(*writer);
        QCOMPARE(layout.pointSize, ReportDocument::smallestPointSize);
        QCOMPARE(layout.pages.size(), 1);
        // Metrics for the writer, not the screen, so that the advance and width() are in the same
        // dots.
        const QFontMetricsF fm(ReportDocument::bodyFont(layout.pointSize), writer.get());
        QString cells;
        int pieces = 0;
        for (const QString& line : layout.pages[0]) {
            // Blanks at the end of a line print nothing and may pass the margin, so only the
            // trimmed text has to fit.
            QVERIFY2(fm.horizontalAdvance(line.trimmed()) <= writer->width(), qPrintable(line));
            // Picks out the pieces of rows, with or without an indent of two blanks. The stars,
            // the separator and the empty lines are passed over.
            if (line.startsWith("-1/2") || line.startsWith("  -1/2")) {
                ++pieces;
                // A piece starts with a cell and ends after one.
                QVERIFY2(line.trimmed().endsWith(",") || line.trimmed().endsWith("-1/2"),
                         qPrintable(line));
                cells += line.trimmed() + QLatin1Char(' ');
            }
        }
        // More pieces than the three rows, so at least one row was wrapped.
        QVERIFY(pieces > 3);
        // The pieces are joined with a blank between them, so a cell cut in two would no longer
        // match and the count would fall below 120.
        QCOMPARE(cells.count("-1/2"), 3 * 40);
    }

    // A line a little too wide shrinks the font instead: one line, no wrapping.
    void fontShrinksToTheWidestLine() {
        // Each row takes 11 * 8 + 5 = 93 characters, which is too wide for the largest size but
        // not for the smallest.
        const QStringList lines = QStringList{stars} + block(uniform(2, 12, "-5/7"));
        auto writer = a4Writer(dir.filePath("shrink.pdf"));
        const ReportDocument::Layout layout = ReportDocument(lines, fixedDate).layout(*writer);
        QVERIFY2(layout.pointSize < ReportDocument::largestPointSize &&
                     layout.pointSize > ReportDocument::smallestPointSize,
                 qPrintable(QString::number(layout.pointSize)));
        QCOMPARE(layout.pages.size(), 1);
        // The stars and both rows are unchanged on the page, so no line was broken.
        QCOMPARE(layout.pages[0].mid(0, 3),
                 (QStringList{stars} + block(uniform(2, 12, "-5/7"))).mid(0, 3));
        const QFontMetricsF fm(ReportDocument::bodyFont(layout.pointSize), writer.get());
        QVERIFY(fm.horizontalAdvance(layout.pages[0][1].trimmed()) <= writer->width());
        // A narrow report keeps the largest size.
        QCOMPARE(ReportDocument(QStringList{stars} + block({{"1"}}), fixedDate)
                     .layout(*writer)
                     .pointSize,
                 ReportDocument::largestPointSize);
    }

    // A block taller than a page is the one thing that is split; the block after it
    // starts on a page of its own.
    void blockTallerThanAPageIsSplit() {
        const QStringList lines =
            QStringList{stars} + block(uniform(300, 1, "7")) + block(uniform(2, 1, "8"));
        auto writer = a4Writer(dir.filePath("tall.pdf"));
        const ReportDocument::Layout layout = ReportDocument(lines, fixedDate).layout(*writer);
        // At least two pages for the 300 rows and one more for the block after them.
        QVERIFY(layout.pages.size() >= 3);
        QCOMPARE(layout.pages.first().first(), stars);
        // The last page holds the second block alone, with its three closing lines and nothing
        // left over from the first.
        QCOMPARE(layout.pages.last(), block(uniform(2, 1, "8")));
        // block() writes the cell "7" as the digit, a blank and 5 blanks of padding, and count()
        // matches whole lines. The sum shows that no row was lost or repeated where the block was
        // split.
        qsizetype sevens = 0;
        for (const QStringList& page : layout.pages)
            sevens += page.count("7      ");
        QCOMPARE(sevens, 300);
    }

    // Blocks are moved to the next page rather than split, and the run header stays
    // with the block under it.
    void blocksMoveToTheNextPageWhole() {
        QStringList lines;
        // Each run is 1 + 3 * (7 + 3) = 31 lines, so the twelve make 372 lines.
        for (int run = 0; run < 12; ++run) {
            lines << stars;
            for (int b = 0; b < 3; ++b)
                lines += block(uniform(7, 3, QString::number(run)));
        }
        auto writer = a4Writer(dir.filePath("moved.pdf"));
        const ReportDocument::Layout layout = ReportDocument(lines, fixedDate).layout(*writer);
        QVERIFY(layout.pages.size() >= 2);
        qsizetype total = 0;
        for (const QStringList& page : layout.pages) {
            total += page.size();
            // The last two lines of a block close each page, so no page ends after a line of stars
            // or inside a block.
            QVERIFY2(page.last().isEmpty() && page[page.size() - 2] == separatorLine,
                     qPrintable(page.join('|')));
            // A page opens with a run header or a row, not with a blank line or separator pushed
            // over from the block before.
            QVERIFY(page.first() == stars ||
                    (!page.first().isEmpty() && page.first() != separatorLine));
        }
        // Equal totals show that no line was dropped at a page break and none was added by
        // wrapping.
        QCOMPARE(total, lines.size());
    }

    void headerAndPageNumbers() {
        QCOMPARE(ReportDocument::pageNumberText(3, 7), QString::fromUtf8("стр. 3 из 7"));
        QCOMPARE(ReportDocument::dateText(fixedDate), QStringLiteral("22.12.2026"));
        const QString pdf = dir.filePath("numbers.pdf");
        QStringList lines;
        // Each run has 1 + 20 + 3 = 24 lines, 144 in all, and must take three pages.
        for (int run = 0; run < 6; ++run)
            lines += QStringList{stars} + block(uniform(20, 4, "3/4"));
        {
            // print() returns the number of pages, which is compared below with the count read
            // from the finished file.
            auto writer = a4Writer(pdf);
            QCOMPARE(ReportDocument(lines, fixedDate).print(*writer), 3);
        }
        QCOMPARE(pdfPages(pdf), 3);
        for (int p = 1; p <= 3; ++p) {
            const QString text = pdfPageText(pdf, p).join('\n');
            QVERIFY2(text.contains(QString::fromUtf8("стр. %1 из 3").arg(p)), qPrintable(text));
            QVERIFY(text.contains("Korvalen"));
            QVERIFY(text.contains("22.12.2026"));
        }
    }
};

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
