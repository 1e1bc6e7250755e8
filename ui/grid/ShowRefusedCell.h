// After a refused entry's message: the cell it is about, shown to the user.
#pragma once

#include "command/reduction.h"

class QTableWidget;

namespace korvalen::ui {

// Makes the refused cell current, marked (RefusedMark) and the only one selected, scrolls
// it into view and gives the grid the focus, its editor open on the text to fix. A cell
// outside the grid (it cannot be, but a grid may have shrunk since) is left alone.
void showRefusedCell(QTableWidget& grid, const Refusal& refusal);

} // namespace korvalen::ui
