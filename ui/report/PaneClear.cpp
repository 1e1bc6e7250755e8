/*
 * Clears the pane first and then records the clearing as a command that holds the removed text.
 */
#include "ui/report/PaneClear.h"

#include "ui/Texts.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QUndoCommand>
#include <QUndoStack>
#include <utility>

namespace korvalen::ui {

namespace {

class PaneClear final : public QUndoCommand {
public:
    PaneClear(QPlainTextEdit& pane, QString cleared)
        : QUndoCommand(QString::fromUtf8(texts::clRCaption)), pane_(pane),
          cleared_(std::move(cleared)) {}
    // QUndoStack::push() calls redo() at once, when the pane is already empty, so the first call
    // only sets the flag. Later, "ab" cleared from "abcd" leaves "cd"; if the front was edited,
    // nothing changes.
    void redo() override {
        if (!pushed_) {
            pushed_ = true;
            return;
        }
        const QString now = pane_.toPlainText();
        if (now.startsWith(cleared_))
            pane_.setPlainText(now.mid(cleared_.size()));
    }
    void undo() override { pane_.setPlainText(cleared_ + pane_.toPlainText()); }

private:
    // The pane must outlive the command on the stack.
    QPlainTextEdit& pane_;
    QString cleared_;
    bool pushed_ = false;
};

} // namespace

bool clearPaneUndoably(QPlainTextEdit& pane, QUndoStack& stack, qsizetype keepAtMost) {
    // Counted before the text is copied out: a text beyond the limit is never copied.
    if (pane.document()->characterCount() - 1 > keepAtMost) {
        pane.clear();
        return false;
    }
    const QString cleared = pane.toPlainText();
    pane.clear();
    if (!cleared.isEmpty())
        stack.push(new PaneClear(pane, cleared));
    return true;
}

} // namespace korvalen::ui
