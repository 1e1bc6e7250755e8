/*
 * Greys a widget through its own palette and tells from that palette whether it is greyed, so no
 * separate flag is kept.
 */
#include "ui/program/Greyed.h"

#include <QPalette>
#include <QWidget>

namespace korvalen::ui {

void showGreyed(QWidget& widget, bool greyed) {
    if (!greyed) {
        widget.setPalette(QPalette()); // back to the palette it inherits
        return;
    }
    // Just the active and inactive groups are overwritten; the disabled group stays the source of
    // the colours, so greying twice changes nothing more.
    QPalette palette = widget.palette();
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, role, palette.color(QPalette::Disabled, role));
    widget.setPalette(palette);
}

bool looksGreyed(const QWidget& widget) {
    const QPalette& palette = widget.palette();
    return palette.color(QPalette::Active, QPalette::WindowText) ==
               palette.color(QPalette::Disabled, QPalette::WindowText) &&
           palette.color(QPalette::Active, QPalette::Text) ==
               palette.color(QPalette::Disabled, QPalette::Text);
}

} // namespace korvalen::ui
