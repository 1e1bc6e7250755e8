// What a screen reader is told without the user moving there: the end of a run, a
// refusal, the practice panel's verdicts. Qt 6.4 has no announcement event and the
// AT-SPI bridge ignores alerts, so a label takes the message as its accessible name and
// tells of the change with a NameChanged event, which screen readers read out for a
// live label.
#pragma once

#include <QLabel>

class QBoxLayout;
class QStatusBar;

namespace korvalen::ui {

class Announcer final : public QLabel {
    Q_OBJECT

public:
    // Adds the label to the status bar; every message shown there is announced too.
    static Announcer* install(QStatusBar& bar);
    // Adds the label to a dialog's layout: a window of its own is heard from itself, not
    // from the main window behind it.
    static Announcer* install(QBoxLayout& layout);

    // Announces through the label of the widget's own window, else of the window that
    // window belongs to (a floating dock's main window); nothing where there is none (a
    // panel made on its own).
    static void tell(const QWidget& from, const QString& message);

    void announce(const QString& message);

private:
    explicit Announcer(QWidget* parent);
};

} // namespace korvalen::ui
