#include "ui/izmRazm.h"

#include "arith/convert.h"
#include "arith/exceptions.h"
#include "command/messages.h"
#include "ui/MainWindow.h"
#include "ui/Texts.h"
#include "ui/grid/GridHistory.h"
#include "ui/program/Guarded.h"
#include "ui/program/WindowPlacement.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace korvalen::ui {

namespace {

QString tr8(const char* text) {
    return QString::fromUtf8(text);
}

QLabel* label(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(tr8(text), parent);
    l->setObjectName(name);
    return l;
}

// The default sizes are the least sizes: a larger font makes the parts larger.
QLineEdit* field(QWidget* parent, const char* name, QSize least) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumSize(least);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(tr8(text), parent);
    b->setObjectName(name);
    b->setMinimumSize(75, 25);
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

TForm1::TForm1(MainWindow& form2) : QWidget(&form2.widget(), Qt::Window), form2_(form2) {
    setObjectName("Form1");
    setWindowTitle(tr8(texts::dimCaption));
    // A tool of the main window: it does not keep the program alive once that closes.
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = label(this, "Label1", texts::dimPrompt);
    Edit2 = field(this, "Edit2", QSize(41, 24));
    Edit1 = field(this, "Edit1", QSize(49, 24));
    Label2 = label(this, "Label2", texts::dimTimes);
    Label3 = label(this, "Label3", texts::dimRows);
    Label4 = label(this, "Label4", texts::dimCols);
    Button1 = button(this, "Button1", texts::dimOk);
    Button2 = button(this, "Button2", texts::dimCancel);

    // Laid out, not placed: whatever the font, no text is cut. The prompt on top, each
    // field under its label with the star between them, the buttons below, centred.
    auto* fields = new QGridLayout;
    fields->addWidget(Label3, 0, 1, Qt::AlignLeft | Qt::AlignBottom);
    fields->addWidget(Label4, 0, 3, Qt::AlignLeft | Qt::AlignBottom);
    fields->addWidget(Edit1, 1, 1);
    fields->addWidget(Label2, 1, 2, Qt::AlignCenter);
    fields->addWidget(Edit2, 1, 3);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(4, 1);
    fields->setVerticalSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addSpacing(23);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->addWidget(Label1);
    root->addLayout(fields);
    root->addLayout(buttons);

    // Resizable, but not to the whole screen: a maximised dialog of two fields helps no one.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // Columns first, then rows, then the buttons.
    setTabOrder(Edit2, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this,
            [this] { guarded(form2_.prompts(), this, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { guarded(form2_.prompts(), this, [this] { Button2Click(); }); });

    // The default size at the default font; never below what the layout needs.
    resize(QSize(287, 130).expandedTo(sizeHint()));

    Edit1->setText(QString::number(form2_.gridRowCount()));
    Edit2->setText(QString::number(form2_.gridColCount()));
    form2_.attachDimensionDialog(this);
}

void TForm1::Button1Click() {
    std::optional<QString> refused;
    applying_ = true;
    const auto done = qScopeGuard([this] { applying_ = false; });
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

void TForm1::gridResized() {
    if (applying_)
        return;
    Edit1->setText(QString::number(form2_.gridRowCount()));
    Edit2->setText(QString::number(form2_.gridColCount()));
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each opening beside the main window, wherever that is now, and on its screen.
    if (!event->spontaneous())
        placeBeside(*this, form2_.widget());
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Some window managers maximise whatever the hints say (a double click on the title).
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TForm1::Button2Click() {
    close();
}

} // namespace korvalen::ui
