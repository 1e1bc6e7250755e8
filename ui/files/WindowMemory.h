// What the main window keeps between runs: its geometry and state, the splitter's
// sizes, the matrix files opened last ("Файл → Недавние матрицы"), and, when the user turns on "Вид
// → Восстанавливать матрицу при запуске", the grid's size and texts at exit. A first run looks as
// the window is built. (The items of "Вид" keep themselves; the file dialogs' folders are in
// ui/files/DialogFolders.h.)
#pragma once

#include <QObject>

class QAction;
class QEvent;
class QSplitter;

namespace korvalen::ui {

class MainWindow;

class WindowMemory : public QObject {
    Q_OBJECT

public:
    // Restores what the last run kept; `restoreMatrix` is the item of "Вид" that says
    // whether the grid is kept. Made last in the window's constructor, so everything
    // it restores exists.
    WindowMemory(MainWindow& window, QSplitter& splitter, QAction& restoreMatrix);

    // Keeps the layout, and the grid when the item is on (else forgets it). Runs when
    // the application is about to quit.
    void save();

    QAction* restoreMatrixAction;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();
    void restoreGrid();

    MainWindow& window_;
    QSplitter& splitter_;
};

} // namespace korvalen::ui
