// The program's entry: the main window first (it sets the constants zero and one), the
// dimension dialog second, then the message loop.
#include "ui/Form.h"
#include "ui/guarded.h"
#include "ui/izmRazm.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvalen::ui::guarded(korvalen::ui::systemPrompts(), nullptr, [&app] {
        korvalen::ui::TForm2 Form2;
        korvalen::ui::TForm1 Form1(Form2);
        Form2.show();
        app.exec();
    });
    return 0;
}
