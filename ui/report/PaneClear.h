// "Очистка → очистить результат" as a step of the window's undo.
#pragma once

#include <QtGlobal>

class QPlainTextEdit;
class QUndoStack;

namespace korvalen::ui {

// Empties the pane; undone by putting the cleared text back in front of whatever the
// pane holds then (a later report stays), redone by taking it off again if it is still
// there. Clearing an empty pane is no step. The pane keeps its own undo for typing.
// The undo keeps at most `keepAtMost` characters: a larger text is cleared for good
// and false comes back, so the caller can say so.
bool clearPaneUndoably(QPlainTextEdit& pane, QUndoStack& stack, qsizetype keepAtMost);

} // namespace korvalen::ui
