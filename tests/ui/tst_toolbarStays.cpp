// The toolbar is always there: no context menu offers to hide it.
#include "tests/ui/support.h"

#include "ui/Form.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

class TestToolbarStays : public WindowSuite {
    Q_OBJECT

private:
    // Right-clicks the widget; returns the visible actions of the menu that opens, if any,
    // and closes it.
    QList<QAction*> contextMenuOf(QWidget* widget) {
        const QPoint at(widget->width() - 5, widget->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        QList<QAction*> shown;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (action->isVisible())
                    shown << action;
            menu->close();
        }
        return shown;
    }

private slots:
    void menuBarContextMenuCannotHideTheToolbar() {
        QToolBar* toolbar = part<QToolBar>(window->form2, "ToolBar1");
        QVERIFY(toolbar->isVisible());
        for (QAction* action : contextMenuOf(window->form2.menuBar())) {
            // The step view's panel may be offered, with the separator Qt puts after
            // the panels.
            if (action->isSeparator())
                continue;
            QVERIFY2(action != toolbar->toggleViewAction(), "the toolbar's hide item is offered");
            QVERIFY2(!action->text().isEmpty(), "an item without a caption is offered");
        }
        QVERIFY(!toolbar->toggleViewAction()->isVisible());
        QVERIFY(toolbar->isVisible());
    }

    void toolbarHasNoContextMenu() {
        QToolBar* toolbar = part<QToolBar>(window->form2, "ToolBar1");
        QVERIFY(contextMenuOf(toolbar).isEmpty());
        QVERIFY(toolbar->isVisible());
    }
};

QTEST_MAIN(TestToolbarStays)
#include "tst_toolbarStays.moc"
