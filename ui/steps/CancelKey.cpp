#include "ui/steps/CancelKey.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace korvalen::ui {

CancelKey::CancelKey(QWidget& window, std::function<void()> cancel)
    : QObject(&window), window_(window), cancel_(std::move(cancel)) {
    setObjectName("cancelKey");
}

CancelKey::~CancelKey() {
    setActive(false);
}

void CancelKey::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    // The application's filter sees the key before any widget can take it: the shortcut
    // override a menu bar in keyboard mode accepts, and a key press a widget eats.
    if (active)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool CancelKey::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != &window_ && !window_.isAncestorOf(widget)))
        return false;
    if (QApplication::activePopupWidget())
        return false; // the menu closes first
    // Not eaten: a menu bar in keyboard mode leaves it as well.
    cancel_();
    return false;
}

} // namespace korvalen::ui
