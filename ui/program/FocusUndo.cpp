#include "ui/program/FocusUndo.h"

#include "ui/grid/GridHistory.h"

#include <QApplication>
#include <QEvent>
#include <QUndoStack>
#include <QWidget>

namespace korvalen::ui {

FocusUndo::FocusUndo(QWidget& window, QUndoStack& main, QAction& undo, QAction& redo)
    : QObject(&window), window_(window), main_(main) {
    setObjectName("focusUndo");
    group_.addStack(&main_);
    group_.setActiveStack(&main_);
    showUndoSteps(group_, undo, redo);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
}

void FocusUndo::add(QWidget& area, QUndoStack& stack) {
    group_.addStack(&stack);
    areas_.append({&area, &stack});
    area.installEventFilter(this);
}

void FocusUndo::focusChanged(QWidget* now) {
    // No focus, or the focus in another window (a box, a menu's popup): the pair keeps
    // its stack.
    if (!now)
        return;
    for (const Area& area : std::as_const(areas_))
        if (area.widget && (area.widget == now || area.widget->isAncestorOf(now))) {
            group_.setActiveStack(area.stack);
            return;
        }
    if (now->window() == &window_)
        group_.setActiveStack(&main_);
}

bool FocusUndo::eventFilter(QObject* watched, QEvent* event) {
    // A panel closed with the focus in it undoes nothing more.
    if (event->type() == QEvent::Hide)
        for (const Area& area : std::as_const(areas_))
            if (area.widget == watched && group_.activeStack() == area.stack)
                group_.setActiveStack(&main_);
    return QObject::eventFilter(watched, event);
}

} // namespace korvalen::ui
