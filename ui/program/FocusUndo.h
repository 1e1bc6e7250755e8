// One "Отменить"/"Повторить" pair for the window's several undo stacks: the grid's (with
// the pane's clearing) and those of panels that keep their own steps. The pair follows
// the stack of the part that has the focus; one action per key, since two actions on
// Ctrl+Z make the shortcut ambiguous and neither fires.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUndoGroup>

class QAction;
class QUndoStack;
class QWidget;

namespace korvalen::ui {

class FocusUndo final : public QObject {
    Q_OBJECT

public:
    // `main` is active wherever no panel's stack is: the grid, the pane, the menus.
    FocusUndo(QWidget& window, QUndoStack& main, QAction& undo, QAction& redo);

    // The stack of a part of the window: active while the focus is inside `area`.
    void add(QWidget& area, QUndoStack& stack);

    QUndoGroup& group() { return group_; }
    bool mainIsActive() const { return group_.activeStack() == &main_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* now);

    struct Area {
        QPointer<QWidget> widget;
        QUndoStack* stack;
    };
    QWidget& window_;
    QUndoStack& main_;
    QUndoGroup group_;
    QList<Area> areas_;
};

} // namespace korvalen::ui
