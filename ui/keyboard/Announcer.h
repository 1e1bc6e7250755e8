// What a screen reader is told without the user moving there: the end of a run, a
// refusal. Qt 6.4 has no announcement event and the AT-SPI bridge ignores alerts, so a
// label of the status bar takes the message as its accessible name and tells of the
// change with a NameChanged event, which screen readers read out for a live label.
#pragma once

#include <QLabel>

class QStatusBar;

namespace korvalen::ui {

class Announcer final : public QLabel {
    Q_OBJECT

public:
    // Adds the label to the status bar; every message shown there is announced too.
    static Announcer* install(QStatusBar& bar);

    void announce(const QString& message);

private:
    explicit Announcer(QWidget* parent);
};

} // namespace korvalen::ui
