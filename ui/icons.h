// The toolbar pictures and the window icon, drawn here so the program needs no image
// files and looks the same on every desktop.
#pragma once

#include <QIcon>

namespace korvalen::ui::icons {

QIcon save();
QIcon print();
QIcon reduce();
QIcon dimension();
QIcon clearInput();
QIcon clearResult();
QIcon window();

} // namespace korvalen::ui::icons
