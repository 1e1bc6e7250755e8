// korvalen-cli run on a grid's texts, so that a window's output can be compared with the
// program that shares its code. The suite that includes this defines KORVALEN_CLI_BIN.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace korvalen::ui::testing {

// The grid's rows as the matrix text korvalen-cli reads: tab between cells.
inline QByteArray matrixText(const QStringList& rows) {
    QByteArray text;
    for (const QString& row : rows)
        text += row.split(QLatin1Char(' ')).join(QLatin1Char('\t')).toUtf8() + '\n';
    return text;
}

// Its standard output with these options on that matrix (read from standard input, the
// decimal separator ","), or a null array when it did not exit with 0.
inline QByteArray cliOutput(const QStringList& options, const QStringList& rows) {
    QProcess cli;
    cli.start(QStringLiteral(KORVALEN_CLI_BIN),
              QStringList{QStringLiteral("--decimal-separator"), QStringLiteral(",")} + options +
                  QStringList{QStringLiteral("-")});
    if (!cli.waitForStarted(60000))
        return {};
    cli.write(matrixText(rows));
    cli.closeWriteChannel();
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit ||
        cli.exitCode() != 0)
        return {};
    return cli.readAllStandardOutput();
}

} // namespace korvalen::ui::testing
