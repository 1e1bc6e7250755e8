// Alt and the underlined letter with the Latin layout active: the key in the same
// physical place as the Cyrillic letter opens the menu or chooses the item. An
// application-wide filter takes an Alt+Latin key press that no shortcut took (and a
// letter key pressed inside an open menu) and maps it through the ЙЦУКЕН <-> QWERTY
// table. No Alt+Latin shortcuts are added: under the Russian layout Qt may offer a key's
// Latin letter as well, and two matches would make the shortcut ambiguous.
#pragma once

#include <QChar>
#include <QObject>

namespace korvalen::ui {

// The Cyrillic capital on the key that carries this Latin letter or sign in the QWERTY
// layout ('A' -> 'Ф', '[' -> 'Х'); a null QChar for any other key.
QChar cyrillicOnKey(int qtKey);

class LatinAccelerators final : public QObject {
    Q_OBJECT

public:
    // Once per application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace korvalen::ui
