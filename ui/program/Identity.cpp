/*
 * Names the application to Qt and reads the command line in two passes. answerWithoutWindow()
 * answers a version or help request and passes over errors; matrixFileArgument() parses again and
 * reports them. Both fill their parser through describe(), so they know the same options.
 * openStartFile() then hands the file to the window.
 */
#include "ui/program/Identity.h"

#include "ui/MainWindow.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace korvalen::ui {

namespace {

const QCommandLineOption helpOption({"h", "help"}, "Show this text.");
const QCommandLineOption versionOption({"v", "version"}, "Show the version.");

void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Reduces a matrix to its reduced row echelon form in exact arithmetic and shows\n"
        "every step. Qt's own options (-platform NAME, -style NAME, ...) are taken too.");
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addPositionalArgument("FILE", "A matrix file to open.", "[FILE]");
}

// The text goes out in the locale's encoding and is flushed, so none of it waits in the buffer.
void print(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

QString applicationId() {
    return QStringLiteral(KORVALEN_APP_ID);
}

void nameApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Korvalen"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvalen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVALEN_VERSION));
    QGuiApplication::setDesktopFileName(applicationId());
}

std::optional<int> answerWithoutWindow(const QStringList& arguments) {
    QCommandLineParser parser;
    describe(parser);
    // "-platform offscreen" is one of Qt's options, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Errors wait for the second look, once Qt has taken its own options.
    parser.parse(arguments);
    // The version is looked at first, so a command line with both options prints just the version.
    if (parser.isSet(versionOption)) {
        print(QStringLiteral("korvalen %1\n").arg(QStringLiteral(KORVALEN_VERSION)));
        return 0;
    }
    if (parser.isSet(helpOption)) {
        // Without a QApplication the parser does not know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("korvalen"));
        print(text);
        return 0;
    }
    return std::nullopt;
}

std::optional<QString> matrixFileArgument(const QStringList& arguments) {
    QCommandLineParser parser;
    describe(parser);
    auto usageError = [](const QString& message) -> std::optional<QString> {
        std::fprintf(stderr, "korvalen: %s (see --help)\n", message.toLocal8Bit().constData());
        return std::nullopt;
    };
    // parse() reports a failure by its result, where process() would end the program itself, so
    // the caller decides what to do.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError(QStringLiteral("only one file can be given"));
    // With no file, value(0) gives an empty string: a result that holds an empty name means no
    // file, while no result at all means a usage error.
    return files.value(0);
}

void openStartFile(MainWindow& form, const QString& file) {
    if (!file.isEmpty())
        form.openMatrixFile(file);
}

} // namespace korvalen::ui
