// What the tests of the printed and exported document share: PDFs read back with
// poppler's tools, and a report that spans many pages.
#pragma once

#include "tests/ui/support.h"
#include "ui/Form.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTableWidget>

namespace korvalen::ui::testing {

// The standard output of a program, or a text that says it failed.
inline QString programOutput(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A field of pdfinfo's answer ("Title", "Pages"); empty when it has none.
inline QString pdfInfoField(const QString& pdf, const QString& field) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1:[ \\t]*(.*)$").arg(field),
                           QRegularExpression::MultilineOption)
            .match(programOutput("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

inline int pdfPages(const QString& pdf) {
    bool ok = false;
    const int pages = pdfInfoField(pdf, QStringLiteral("Pages")).toInt(&ok);
    return ok ? pages : -1;
}

// The text of one page (or of all pages, page 0), as pdftotext -layout lays it out.
inline QStringList pdfPageText(const QString& pdf, int page = 0) {
    QStringList args{"-layout"};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    QString text = programOutput("pdftotext", args << pdf << "-");
    text.remove(QLatin1Char('\f'));
    return text.split(QLatin1Char('\n'));
}

// The texts of the boxes shown so far, for a failure message.
inline QString boxTexts(const RecordingPrompts& prompts) {
    QStringList texts;
    for (const RecordingPrompts::Box& box : prompts.boxes)
        texts << box.text;
    return texts.join(QStringLiteral(" | "));
}

// Puts the n x n matrix with ones on and below the diagonal into the grid: every step
// of the forward pass changes it, and its entries stay 0 and 1, so its report has n
// blocks of n rows.
inline void fillLowerOnes(TForm2& form2, int n) {
    form2.setGridRowCount(n);
    form2.setGridColCount(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            part<QTableWidget>(form2, "s")
                ->setItem(r, c, new QTableWidgetItem(c <= r ? QStringLiteral("1") : QString()));
}

} // namespace korvalen::ui::testing
