#include "ui/program/FocusUndo.h"

#include "ui/Actions.h"
#include "ui/Texts.h"

#include <QAction>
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
    // The items say what they undo ("Отменить «правка ячейки»"), keeping their letter,
    // and are on only while the active stack has a step to undo or redo.
    const ActionRow* undoRow = actionRow(undo.objectName());
    const ActionRow* redoRow = actionRow(redo.objectName());
    auto show = [this, &undo, &redo, undoRow, redoRow] {
        const QString undoCaption = group_.canUndo()
                                        ? QString::fromUtf8(texts::undoWhat).arg(group_.undoText())
                                        : QString::fromUtf8(texts::undoCaption);
        const QString redoCaption = group_.canRedo()
                                        ? QString::fromUtf8(texts::redoWhat).arg(group_.redoText())
                                        : QString::fromUtf8(texts::redoCaption);
        undo.setEnabled(group_.canUndo());
        undo.setText(markedCaption(undoCaption, undoRow ? undoRow->letter : nullptr));
        redo.setEnabled(group_.canRedo());
        redo.setText(markedCaption(redoCaption, redoRow ? redoRow->letter : nullptr));
    };
    connect(&group_, &QUndoGroup::activeStackChanged, &undo, show);
    connect(&group_, &QUndoGroup::indexChanged, &undo, show);
    connect(&group_, &QUndoGroup::cleanChanged, &undo, show);
    show();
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
