// The toolbar pictures, drawn here so they look the same on every desktop, and the
// window icon: the installed theme's, or the bundled pictures of the icon theme.
#pragma once

#include <QIcon>

namespace korvalen::ui::icons {

QIcon save();
QIcon print();
QIcon reduce();
QIcon dimension();
QIcon clearInput();
QIcon clearResult();
QIcon stepwise();
QIcon practice();
QIcon window();

} // namespace korvalen::ui::icons
