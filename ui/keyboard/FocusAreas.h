// Ctrl+Tab and Ctrl+Shift+Tab move the focus between the window's areas: the grid, the
// pane and each dock that shows, as Qt's own tables and text fields leave Tab to their
// content (Tab walks the grid's cells, and would be typed into an editable text).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMainWindow;

namespace korvalen::ui {

class FocusAreas final : public QObject {
    Q_OBJECT

public:
    // Watches the window's keys; the grid and the pane come first, then its docks.
    static void install(QMainWindow& window, QWidget& grid, QWidget& pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusAreas(QMainWindow& window, QWidget& grid, QWidget& pane);
    void move(bool forward);

    QMainWindow& window_;
    QPointer<QWidget> grid_;
    QPointer<QWidget> pane_;
};

} // namespace korvalen::ui
