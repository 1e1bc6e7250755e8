#include "ui/keyboard/LatinAccelerators.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace korvalen::ui {

namespace {

// ЙЦУКЕН over QWERTY, key by key.
constexpr struct {
    int key;
    char16_t cyrillic;
} keyboard[] = {
    {Qt::Key_Q, u'Й'},         {Qt::Key_W, u'Ц'},           {Qt::Key_E, u'У'},
    {Qt::Key_R, u'К'},         {Qt::Key_T, u'Е'},           {Qt::Key_Y, u'Н'},
    {Qt::Key_U, u'Г'},         {Qt::Key_I, u'Ш'},           {Qt::Key_O, u'Щ'},
    {Qt::Key_P, u'З'},         {Qt::Key_BracketLeft, u'Х'}, {Qt::Key_BracketRight, u'Ъ'},
    {Qt::Key_A, u'Ф'},         {Qt::Key_S, u'Ы'},           {Qt::Key_D, u'В'},
    {Qt::Key_F, u'А'},         {Qt::Key_G, u'П'},           {Qt::Key_H, u'Р'},
    {Qt::Key_J, u'О'},         {Qt::Key_K, u'Л'},           {Qt::Key_L, u'Д'},
    {Qt::Key_Semicolon, u'Ж'}, {Qt::Key_Apostrophe, u'Э'},  {Qt::Key_Z, u'Я'},
    {Qt::Key_X, u'Ч'},         {Qt::Key_C, u'С'},           {Qt::Key_V, u'М'},
    {Qt::Key_B, u'И'},         {Qt::Key_N, u'Т'},           {Qt::Key_M, u'Ь'},
    {Qt::Key_Comma, u'Б'},     {Qt::Key_Period, u'Ю'},      {Qt::Key_QuoteLeft, u'Ё'},
};

// The item's Alt letter, upper case ('&Файл' -> 'Ф'), or a null QChar.
QChar letterOf(const QString& caption) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (mnemonic.isEmpty())
        return {};
    return QChar(char16_t(mnemonic[0].key())).toUpper();
}

// In an open menu: the enabled, visible item with that letter.
QAction* itemWithLetter(const QMenu& menu, QChar letter) {
    for (QAction* item : menu.actions())
        if (!item->isSeparator() && item->isVisible() && item->isEnabled() &&
            letterOf(item->text()) == letter)
            return item;
    return nullptr;
}

// Opens the menu of the bar, or presses the button, whose letter it is, in the window
// of the widget that has the key.
bool openByLetter(QWidget& widget, QChar letter) {
    QWidget* window = widget.window();
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuBar()) {
        QMenuBar* bar = main->menuBar();
        for (QAction* menu : bar->actions())
            if (menu->isVisible() && menu->isEnabled() && letterOf(menu->text()) == letter) {
                bar->setActiveAction(menu);
                return true;
            }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && button->window() == window &&
            letterOf(button->text()) == letter) {
            button->setFocus(Qt::ShortcutFocusReason);
            button->animateClick();
            return true;
        }
    return false;
}

} // namespace

QChar cyrillicOnKey(int qtKey) {
    for (const auto& k : keyboard)
        if (k.key == qtKey)
            return QChar(k.cyrillic);
    return {};
}

void LatinAccelerators::install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(new LatinAccelerators(qApp));
}

bool LatinAccelerators::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QChar letter = cyrillicOnKey(key->key());
    if (letter.isNull())
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Inside an open menu a plain letter (or with Alt or Shift) chooses the item, as the
    // menu itself does for the letter of the active layout.
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        if (mods & ~(Qt::AltModifier | Qt::ShiftModifier))
            return false;
        // The menu's own letter wins when an item has it.
        if (!key->text().isEmpty() && itemWithLetter(*menu, key->text().at(0).toUpper()))
            return false;
        QAction* item = itemWithLetter(*menu, letter);
        if (!item)
            return false;
        if (item->menu()) {
            menu->setActiveAction(item);
            // Opens the submenu at once, as the item's own letter does.
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(menu, &right);
        } else {
            menu->setActiveAction(item);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        }
        return true;
    }
    // Alt and the letter alone: a shortcut would have taken the press before it came here.
    if (mods != Qt::AltModifier)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (!widget || (focus ? widget != focus : !widget->isWindow()))
        return false;
    return openByLetter(*widget, letter);
}

} // namespace korvalen::ui
