// The program's entry: the main window first (it sets the constants zero and one), the
// dimension dialog second, then the message loop. --help and --version are answered
// before QApplication exists, so they need no display.
#include "ui/Form.h"
#include "ui/izmRazm.h"
#include "ui/program/Guarded.h"
#include "ui/program/Identity.h"
#include "ui/program/QtTranslations.h"

#include <QApplication>
#include <QLocale>
#include <csignal>

int main(int argc, char** argv) {
    // Past a file-size limit a write fails with EFBIG, which the save reports, instead
    // of the signal ending the program with the results unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    korvalen::ui::nameApplication();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (std::optional<int> answered = korvalen::ui::answerWithoutWindow(arguments))
        return *answered;

    QApplication app(argc, argv);
    korvalen::ui::installQtTranslations(app, QLocale::system());
    const std::optional<QString> file = korvalen::ui::matrixFileArgument(QApplication::arguments());
    if (!file)
        return 2;
    korvalen::ui::guarded(korvalen::ui::systemPrompts(), nullptr, [&app, &file] {
        korvalen::ui::TForm2 Form2;
        korvalen::ui::TForm1 Form1(Form2);
        Form2.show();
        korvalen::ui::openStartFile(Form2, *file);
        app.exec();
    });
    return 0;
}
