/*
 * Marks the Alt-letters in the captions of a menu bar and sets four shortcuts. assignKeys sets the
 * shortcuts, then calls markAccelerators, which walks the bar's menus; markMenu goes down through
 * their submenus, and withAccelerator looks each caption up in the table. Only menus and items
 * present at the call are marked.
 */
#include "ui/menuKeys.h"

#include "ui/Form.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace korvalen::ui {

namespace {

void markMenu(QMenu* menu) {
    menu->setTitle(withAccelerator(menu->title()));
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (QMenu* submenu = action->menu())
            markMenu(submenu);
        else
            action->setText(withAccelerator(action->text()));
    }
}

} // namespace

QString withAccelerator(const QString& caption) {
    // So a second pass over the same menus changes nothing.
    if (caption.contains(QLatin1Char('&')))
        return caption;
    // The whole caption; else its first words, when the rest names a thing
    // ("Отменить «правка ячейки»"): the longest such beginning.
    QString best;
    qsizetype bestLength = 0;
    for (const char* marked : acceleratedCaptions) {
        const QString text = QString::fromUtf8(marked);
        const QString plain = QString(text).remove(QLatin1Char('&'));
        if (caption == plain)
            return text;
        // The blank keeps the match to whole words. In "Отменить «правка ячейки»" the plain
        // beginning has 8 characters, so "&Отменить" is joined to the caption's rest from position
        // 8.
        if (caption.startsWith(plain + QLatin1Char(' ')) && plain.size() > bestLength) {
            best = text + caption.mid(plain.size());
            bestLength = plain.size();
        }
    }
    if (bestLength > 0)
        return best;
    return caption;
}

void markAccelerators(QMenuBar* bar) {
    for (QAction* action : bar->actions())
        if (QMenu* menu = action->menu())
            markMenu(menu);
}

void assignKeys(TForm2& form) {
    form.Save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    form.print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    form.exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    form.help->setShortcut(QKeySequence(Qt::Key_F1));
    markAccelerators(form.MainMenu1);
}

} // namespace korvalen::ui
