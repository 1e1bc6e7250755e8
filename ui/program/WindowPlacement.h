// Where the windows first appear: on the screen that shows them, whatever its size and
// scale factor, and the dimension dialog beside the main window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMainWindow;
class QWidget;

namespace korvalen::ui {

// The frame moved (and, when larger than the screen's free area, shrunk) so that it lies
// inside that area; unchanged when it already does.
QRect keptInside(const QRect& frame, const QRect& available);

// Where a frame of the given size goes beside the owner's frame: right of it, its top at
// the owner's top; left of it when the right side has no room; then kept inside the area.
QRect besideOwner(const QRect& owner, const QSize& frame, const QRect& available);

// Moves and resizes the window (its frame) inside the free area of the screen it is on.
void keepOnScreen(QWidget& window);

// Puts the window beside its owner on the owner's screen.
void placeBeside(QWidget& window, const QWidget& owner);

// The widest share of the window a dock beside the grid and the pane may take.
inline constexpr double widestDockShare = 0.4;
// Narrows each dock on the window's left or right that is wider than that share of it
// (a width kept from a larger screen, or from a dock that once held a long line).
void keepDocksNarrow(QMainWindow& window);

} // namespace korvalen::ui
