// Крупнее, Мельче, Обычный размер and the projector's font by their keys: the grid, the
// pane and the docks grow together, and the size is there again in a new window.
#include "tests/ui/support.h"

#include "ui/program/Zoom.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QSettings>
#include <cmath>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// The sizes are read from the live fonts before and after each key, so the tests compare ratios
// and do not depend on the platform's default font size.
class TestZoom : public WindowSuite {
    Q_OBJECT

private:
    double gridSize() const { return window->grid()->font().pointSizeF(); }
    double paneSize() const { return window->pane()->font().pointSizeF(); }
    double dockSize() const {
        return part<QDockWidget>(window->form2, "StepView")->font().pointSizeF();
    }
    // Sends the key to whatever has the focus, as a real keyboard would, so that a shortcut must
    // work from an open cell editor too.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }

private slots:
    void initTestCase() {
        // The size is kept in the settings, so one left from an earlier run would shift the
        // starting point.
        QSettings(QStringLiteral("Korvalen"), QStringLiteral("Korvalen")).clear();
    }

    void keysGrowAndShrinkEverythingTogether_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("steps");
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << -1;
    }
    // One step is a factor of 1.15 either way: 10 points grow to 11.5 or shrink to about 8.7. A
    // quarter of a point of difference is allowed for rounding.
    void keysGrowAndShrinkEverythingTogether() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, steps);
        const double grid = gridSize();
        const double pane = paneSize();
        const double dock = dockSize();
        QVERIFY(grid > 0 && pane > 0);
        // Puts the focus into the grid's cell first, the place where a shortcut might be mistaken
        // for typing.
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "", true));
        press(key, Qt::KeyboardModifiers(modifiers));
        const double factor = steps > 0 ? 1.15 : 1 / 1.15;
        QVERIFY2(qAbs(gridSize() - grid * factor) <= 0.25, qPrintable(QString::number(gridSize())));
        QVERIFY(qAbs(paneSize() - pane * factor) <= 0.25);
        QVERIFY(qAbs(dockSize() - dock * factor) <= 0.25);
        // The rows follow the font.
        QCOMPARE(window->grid()->verticalHeader()->defaultSectionSize(),
                 window->grid()->fontMetrics().height() + 8);
        // Nothing was typed into the cell.
        QVERIFY(!window->grid()->item(0, 0) || window->grid()->item(0, 0)->text().isEmpty());
        // Ctrl+0 brings the normal size back.
        press(Qt::Key_0);
        QCOMPARE(gridSize(), grid);
        QCOMPARE(paneSize(), pane);
        QCOMPARE(dockSize(), dock);
    }

    void theSizeIsRemembered() {
        const double grid = gridSize();
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "", true));
        press(Qt::Key_Equal);
        press(Qt::Key_Equal);
        const double zoomed = gridSize();
        QVERIFY(zoomed > grid);
        // The new window is built before the assignment destroys the old one, so the size must
        // have been stored when the key was pressed, not when the window closed.
        window = std::make_unique<Window>();
        QVERIFY(window->active());
        QCOMPARE(gridSize(), zoomed);
        press(Qt::Key_0);
        QCOMPARE(gridSize(), grid);
    }

    // The projector's font is twice the size; the monospace pane keeps it too.
    void projectorDoublesTheSize() {
        const double pane = paneSize();
        QAction* projector = part<QAction>(window->form2, "projector");
        projector->trigger();
        QVERIFY(projector->isChecked());
        // Sizes are rounded to quarters of a point: doubling 10.1 gives 20.2, times 4 is 80.8,
        // rounded to 81, which makes 20.25.
        QCOMPARE(paneSize(), std::round(pane * Zoom::projectorScale * 4) / 4);
        QAction* monospace = part<QAction>(window->form2, "monospace");
        // Changing the font family must not reset the size. The second trigger further down puts
        // the family back.
        monospace->trigger();
        QCOMPARE(paneSize(), std::round(pane * Zoom::projectorScale * 4) / 4);
        monospace->trigger();
        QVERIFY(QSettings(QStringLiteral("Korvalen"), QStringLiteral("Korvalen"))
                    .value("view/projector")
                    .toBool());
        // The normal size also ends projector mode, so the menu's check mark and the fonts agree.
        press(Qt::Key_0);
        QVERIFY(!projector->isChecked());
        QCOMPARE(paneSize(), pane);
    }
};

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
