// "Вид → Крупнее / Мельче / Обычный размер / Крупный шрифт для проектора": the grid, the
// pane, the docks and the window's dialogs grow and shrink together, remembered between
// runs (view/zoom, a step count; view/projector).
#pragma once

#include <QObject>

class QTableWidget;
class QWidget;

namespace korvalen::ui {

class MainWindow;

class Zoom final : public QObject {
    Q_OBJECT

public:
    // Each step is 15 % larger or smaller than the last, within these; the projector's
    // font is twice the size of the zoomed one.
    static constexpr int smallest = -4;
    static constexpr int largest = 8;
    static constexpr double projectorScale = 2.0;

    // Connects the view menu's rows, and shows the remembered size at once.
    Zoom(MainWindow& window, QTableWidget& grid);

    int step() const { return step_; }
    // The zoomed size over the normal one.
    double factor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStep(int step);
    // Sizes every part again: what has set its own font since (the monospace pane) too.
    void apply();
    void applyTo(QWidget& root);

    MainWindow& window_;
    QTableWidget& grid_;
    int step_ = 0;
};

} // namespace korvalen::ui
