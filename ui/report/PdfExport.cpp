#include "ui/report/PdfExport.h"

#include "arith/exceptions.h"
#include "ui/Texts.h"
#include "ui/files/AtomicSave.h"
#include "ui/report/ReportDocument.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPlainTextEdit>

namespace korvalen::ui {

void writePdf(const QPlainTextEdit& pane, const QString& fileName, const QPageLayout& layout,
              QDate date) {
    QStringList lines = pane.toPlainText().split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    writePdf(pane, lines, fileName, layout, date);
}

void writePdf(const QPlainTextEdit& pane, const QStringList& lines, const QString& fileName,
              const QPageLayout& layout, QDate date) {
    auto fail = [&](const QString& reason) {
        throw Exception(QString::fromUtf8(texts::exportPdfFailed)
                            .arg(QDir::toNativeSeparators(fileName), reason)
                            .toStdString());
    };
    // Made in memory and then written by the one file writer, which knows FIFOs, devices,
    // links, owners and read-only files; QPdfWriter writing the file itself would not.
    QByteArray bytes;
    bool painted = false;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The writer finishes the document when its painter ends, so it is gone before
        // the bytes are used.
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromUtf8(texts::printJobTitle));
        writer.setCreator(QString::fromUtf8(texts::printJobTitle));
        writer.setPageLayout(layout);
        writer.setResolution(1200);
        painted = printPane(pane, lines, writer, date);
    }
    if (!painted)
        fail(QString::fromUtf8(texts::exportPdfNotPainted));
    if (const std::optional<QString> reason = saveWhole(fileName, bytes))
        fail(*reason);
}

} // namespace korvalen::ui
