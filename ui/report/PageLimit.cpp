/*
 * Lets a job of modest length through at once and puts the page count of a longer one to the user,
 * whose answer becomes the result.
 */
#include "ui/report/PageLimit.h"

#include "ui/Texts.h"
#include "ui/program/Prompts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace korvalen::ui {

bool mayGoBeyondPages(QWidget* parent, Prompts& prompts, std::uint64_t pages) {
    // The limit itself still passes: 500 pages ask nothing, 501 do.
    if (pages <= askBeyondPages)
        return true;
    QDialog dialog(parent);
    dialog.setObjectName("pageLimitDialog");
    dialog.setWindowTitle(QString::fromUtf8(texts::pageLimitTitle));
    auto* label = new QLabel(QString::fromUtf8(texts::pageLimitQuestion).arg(pages), &dialog);
    label->setObjectName("pageLimitText");
    label->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(buttons);
    // The label, buttons and layout are the dialog's children and go with it on return.
    return prompts.runDialog(dialog);
}

} // namespace korvalen::ui
