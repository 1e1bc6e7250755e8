#include "ui/keyboard/Announcer.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QStatusBar>

namespace korvalen::ui {

Announcer::Announcer(QWidget* parent) : QLabel(parent) {
    setObjectName("Announcement");
    // Nothing to see: the status bar or the dialog shows the message itself. Not hidden,
    // or assistive tools would not report it.
    setFixedWidth(1);
    setAccessibleDescription(QString::fromUtf8("сообщения программы"));
}

Announcer* Announcer::install(QStatusBar& bar) {
    auto* announcer = new Announcer(&bar);
    bar.addWidget(announcer);
    connect(&bar, &QStatusBar::messageChanged, announcer, [announcer](const QString& message) {
        if (!message.isEmpty())
            announcer->announce(message);
    });
    return announcer;
}

Announcer* Announcer::install(QBoxLayout& layout) {
    auto* announcer = new Announcer(layout.parentWidget());
    layout.addWidget(announcer);
    return announcer;
}

void Announcer::tell(const QWidget& from, const QString& message) {
    // The window's own label first: a dialog's announcer is also a descendant of the main
    // window, and must not speak for it.
    for (const QWidget* w = &from; w; w = w->window()->parentWidget()) {
        const QWidget* window = w->window();
        for (Announcer* announcer : window->findChildren<Announcer*>())
            if (announcer->window() == window) {
                announcer->announce(message);
                return;
            }
    }
}

void Announcer::announce(const QString& message) {
    // The same words twice are news twice: a second run that ends alike.
    setAccessibleName(message);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace korvalen::ui
