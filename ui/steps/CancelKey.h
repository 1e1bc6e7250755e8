// Esc stops the run under way from anywhere in the window, whatever has the focus: the
// menu bar left in its keyboard mode by a menu opened and closed (which would take Esc
// for itself), the pane, a dock. An open menu takes Esc first, to close.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace korvalen::ui {

class CancelKey final : public QObject {
    Q_OBJECT

public:
    CancelKey(QWidget& window, std::function<void()> cancel);
    ~CancelKey() override;

    // Listening while a run is under way only: between runs Esc keeps its meaning in
    // the cell editor and the dialogs.
    void setActive(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void()> cancel_;
    bool active_ = false;
};

} // namespace korvalen::ui
