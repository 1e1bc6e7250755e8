// A view that still shows what it showed, greyed: its texts in the palette's colours for
// a disabled widget while it stays usable (it scrolls, its values can be copied).
#pragma once

class QWidget;

namespace korvalen::ui {

void showGreyed(QWidget& widget, bool greyed);

// Whether the widget's texts are in the disabled colours.
bool looksGreyed(const QWidget& widget);

} // namespace korvalen::ui
