// "Расчёты → Решаю сам" in the window: the practice panel as a dock tabbed with the step
// view, started on the grid's typed part. Its steps join the window's one undo pair, its
// reports go into the pane (the chain's LaTeX to the pane's LaTeX export), and its
// matrix into the grid as one undoable change; the grid's changes are only reported.
#pragma once

#include "command/reduction.h"

#include <QDockWidget>
#include <QString>
#include <QStringList>

namespace korvalen::ui {

class DocumentActions;
class FocusUndo;
class MainWindow;
class PracticeView;

class PracticeDock final : public QDockWidget {
    Q_OBJECT

public:
    // Hidden until the menu item opens it; cells are read with this decimal separator.
    PracticeDock(MainWindow& window, FocusUndo& undo, DocumentActions& documents,
                 const QString& decimalSeparator);

    PracticeView& view() const { return *view_; }

public slots:
    // Shows the panel with the focus in its operation line. It starts from the grid
    // unless the student has made steps there, which are kept (the panel then says
    // whether the grid has changed since).
    void open();
    // Shows the panel started afresh from this matrix (the last right matrix of a
    // checked chain), whatever it held before.
    void openOn(const GridTexts& matrix);
    // The window's run started (true) or ended.
    void setRunUnderWay(bool running);

private:
    void startFromGrid();
    void toGrid(const GridTexts& texts);

    MainWindow& window_;
    DocumentActions& documents_;
    QString decimalSeparator_;
    PracticeView* view_;
    bool placed_ = false; // opened once: where it is now is the user's
};

} // namespace korvalen::ui
