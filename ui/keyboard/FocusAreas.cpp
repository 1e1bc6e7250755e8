#include "ui/keyboard/FocusAreas.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QList>
#include <QMainWindow>

namespace korvalen::ui {

namespace {

// Whether the widget lies inside the area, a floating dock being a window of its own.
bool inside(const QWidget* area, const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (widget == area)
            return true;
    return false;
}

// The first part of the dock that takes the focus by Tab, in its focus order.
QWidget* firstFocusable(QDockWidget& dock) {
    QWidget* w = &dock;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == &dock)
            break;
        if (inside(&dock, w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(&dock))
            return w;
    }
    return dock.widget();
}

} // namespace

FocusAreas::FocusAreas(QMainWindow& window, QWidget& grid, QWidget& pane)
    : QObject(&window), window_(window), grid_(&grid), pane_(&pane) {}

void FocusAreas::install(QMainWindow& window, QWidget& grid, QWidget& pane) {
    // The application sees a key before the editor of a cell or a dock's field does.
    qApp->installEventFilter(new FocusAreas(window, grid, pane));
}

bool FocusAreas::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || !(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !inside(&window_, widget) || widget != QApplication::focusWidget())
        return false;
    // The window or one of its floating docks; its dialogs keep their own keys.
    if (QWidget* top = widget->window(); top != &window_ && !qobject_cast<QDockWidget*>(top))
        return false;
    move(key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
    return true;
}

void FocusAreas::move(bool forward) {
    QList<QWidget*> areas;
    for (QWidget* w : {grid_.data(), pane_.data()})
        if (w && w->isVisible())
            areas << w;
    for (QDockWidget* dock : window_.findChildren<QDockWidget*>())
        if (dock->isVisible())
            areas << dock;
    if (areas.isEmpty())
        return;
    const QWidget* focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < areas.size(); ++i)
        if (inside(areas[i], focus))
            at = i;
    const qsizetype n = areas.size();
    const qsizetype next = at < 0 ? 0 : (at + (forward ? 1 : n - 1)) % n;
    QWidget* area = areas[next];
    auto* dock = qobject_cast<QDockWidget*>(area);
    QWidget* target = dock ? firstFocusable(*dock) : area;
    if (dock)
        dock->raise();
    if (target) {
        target->activateWindow();
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
}

} // namespace korvalen::ui
