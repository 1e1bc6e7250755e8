/*
 * Implements Prompts with Qt's modal boxes and dialogs; either call returns once the user has
 * closed the box.
 */
#include "ui/program/Prompts.h"

#include <QDialog>
#include <QMessageBox>

namespace korvalen::ui {

namespace {

class SystemPrompts final : public Prompts {
public:
    void showMessage(QWidget* parent, const QString& title, const QString& text,
                     Icon icon) override {
        QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                        text, QMessageBox::Ok, parent);
        box.exec();
    }
    bool runDialog(QDialog& dialog) override { return dialog.exec() == QDialog::Accepted; }
};

} // namespace

Prompts& systemPrompts() {
    // Built on the first call and kept until the program ends, so the reference stays valid
    // between calls.
    static SystemPrompts prompts;
    return prompts;
}

} // namespace korvalen::ui
