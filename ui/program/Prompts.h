// How the windows ask the user something: message boxes and the save and print
// dialogs. The program uses the real boxes; the tests put a recorder in their place so
// that nothing modal ever waits for a click.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace korvalen::ui {

class Prompts {
public:
    enum class Icon { None, Error };

    virtual ~Prompts() = default;

    // A box with the text and an OK button; an empty title leaves the platform's own.
    virtual void showMessage(QWidget* parent, const QString& title, const QString& text,
                             Icon icon) = 0;
    // Runs a dialog the window has set up; true when the user accepted it.
    virtual bool runDialog(QDialog& dialog) = 0;
};

// The real boxes and dialogs.
Prompts& systemPrompts();

} // namespace korvalen::ui
