// Names and descriptions in Russian for what a screen reader meets in the window: the
// grid, the pane, the docks, the toolbar and the status bar's fields. The grid's cells
// tell their row, column and text through Qt's own table interface.
#pragma once

class QMainWindow;

namespace korvalen::ui {

// Names the parts the window has now, by their object names; a part made later is
// named when it first shows.
void nameForAssistiveTools(QMainWindow& window);

} // namespace korvalen::ui
