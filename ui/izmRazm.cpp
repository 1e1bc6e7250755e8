#include "ui/izmRazm.h"

#include "arith/convert.h"
#include "arith/exceptions.h"
#include "command/messages.h"
#include "ui/Form.h"
#include "ui/GridHistory.h"
#include "ui/guarded.h"
#include "ui/texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

QLabel* label(QWidget* parent, const char* name, const char* text, QRect place) {
    auto* l = new QLabel(tr8(text), parent);
    l->setObjectName(name);
    l->setGeometry(place);
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, QRect place) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(place);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, QRect place) {
    auto* b = new QPushButton(tr8(text), parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Applies one field: empty leaves the count; otherwise the message that refuses it,
// if any. Only a text that is not an integer, or a count above the bound, is refused.
std::optional<QString> applyField(const QLineEdit* edit, const std::function<void(int)>& set) {
    QString text = edit->text();
    if (text.isEmpty())
        return std::nullopt;
    std::int32_t count = 0;
    try {
        count = StrToInt(text.toStdString());
    } catch (const EConvertError&) {
        return tr8(messages::badInput);
    }
    if (count > maxGridSize)
        return tr8(texts::dimTooLarge).arg(maxGridSize);
    set(count);
    return std::nullopt;
}

} // namespace

TForm1::TForm1(TForm2& form2) : QWidget(&form2, Qt::Window), form2_(form2) {
    setObjectName("Form1");
    setWindowTitle(tr8(texts::dimCaption));
    // A tool of the main window: it does not keep the program alive once that closes.
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = label(this, "Label1", texts::dimPrompt, QRect(16, 8, 240, 16));
    Edit2 = field(this, "Edit2", QRect(152, 56, 41, 24));
    Edit1 = field(this, "Edit1", QRect(76, 56, 49, 24));
    Label2 = label(this, "Label2", texts::dimTimes, QRect(136, 60, 9, 16));
    Label3 = label(this, "Label3", texts::dimRows, QRect(72, 32, 60, 16));
    Label4 = label(this, "Label4", texts::dimCols, QRect(144, 32, 80, 16));
    Button1 = button(this, "Button1", texts::dimOk, QRect(54, 88, 75, 25));
    Button2 = button(this, "Button2", texts::dimCancel, QRect(152, 88, 75, 25));

    // Columns first, then rows, then the buttons.
    setTabOrder(Edit2, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this,
            [this] { guarded(form2_.prompts(), this, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { guarded(form2_.prompts(), this, [this] { Button2Click(); }); });

    move(388, 198);
    resize(287, 130);

    Edit1->setText(QString::number(form2_.gridRowCount()));
    Edit2->setText(QString::number(form2_.gridColCount()));
    form2_.attachDimensionDialog(this);
}

void TForm1::Button1Click() {
    std::optional<QString> refused;
    // Both counts are one undoable change.
    form2_.gridHistory().record(tr8(texts::didResize), [&] {
        refused = applyField(Edit1, [this](int rows) { form2_.setGridRowCount(rows); });
        // A count set from the rows field stays set whatever the columns field holds.
        if (!refused)
            refused = applyField(Edit2, [this](int cols) { form2_.setGridColCount(cols); });
    });
    if (refused)
        form2_.prompts().showMessage(this, QString(), *refused, Prompts::Icon::None);
    close();
}

void TForm1::Button2Click() {
    close();
}

} // namespace korvalen::ui
