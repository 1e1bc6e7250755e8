#include "ui/keyboard/Announcer.h"

#include <QAccessible>
#include <QStatusBar>

namespace korvalen::ui {

Announcer::Announcer(QWidget* parent) : QLabel(parent) {
    setObjectName("Announcement");
    // Nothing to see: the status bar shows the message itself.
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

void Announcer::announce(const QString& message) {
    // The same words twice are news twice: a second run that ends alike.
    setAccessibleName(message);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace korvalen::ui
