// The windows' first positions on a small, scaled screen: 1280 x 1024 pixels at a scale
// factor of 2 is a screen of 640 x 512, smaller than the main window's default size.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/izmRazm.h"
#include "ui/program/WindowPlacement.h"

#include <QLabel>
#include <QScreen>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

// Two kinds of test share this class. The first two slots depend on the screen that main() sets
// up; the data-driven ones pass their own rectangles to the placement functions and do not depend
// on it.
class TestWindowPlacement : public QObject {
    Q_OBJECT

private:
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    // Checks the premise of the next test: if the screen file or the scale factor had not taken
    // effect, a window that fits would prove nothing.
    void theScreenIsSmallAndScaled() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 640, 512));
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    }

    void bothWindowsStartOnTheScreen() {
        Window window;
        QVERIFY(window.active());
        // The frame geometry counts the window's border and title too, so these must also lie on
        // the screen.
        const QRect main = window.form2.frameGeometry();
        QVERIFY2(available().contains(main), qPrintable(QStringLiteral("main window %1,%2 %3x%4")
                                                            .arg(main.x())
                                                            .arg(main.y())
                                                            .arg(main.width())
                                                            .arg(main.height())));
        part<QAction>(window.form2, "changeDim")->trigger();
        // The dialog's geometry is read only once it is exposed, when its place and size have been
        // settled.
        QVERIFY(QTest::qWaitForWindowExposed(&window.form1, waitLimitMs));
        const QRect dialog = window.form1.frameGeometry();
        QVERIFY2(available().contains(dialog), qPrintable(QStringLiteral("dialog %1,%2 %3x%4")
                                                              .arg(dialog.x())
                                                              .arg(dialog.y())
                                                              .arg(dialog.width())
                                                              .arg(dialog.height())));
        // Its texts still fit: the layout, not the screen, sets its least size.
        for (QLabel* l : window.form1.findChildren<QLabel*>())
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(),
                     qPrintable(l->objectName()));
    }

    // A frame that fits keeps its size and is only shifted. Off the right edge, x becomes 640 -
    // 300 = 340; off the bottom, y becomes 512 - 200 = 312; off the top left, both become 0.
    void keptInside_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("kept");
        const QRect area(0, 0, 640, 512);
        QTest::newRow("inside stays") << QRect(10, 20, 300, 200) << area << QRect(10, 20, 300, 200);
        QTest::newRow("off the right")
            << QRect(500, 20, 300, 200) << area << QRect(340, 20, 300, 200);
        QTest::newRow("off the bottom")
            << QRect(10, 400, 300, 200) << area << QRect(10, 312, 300, 200);
        QTest::newRow("off the top left")
            << QRect(-50, -10, 300, 200) << area << QRect(0, 0, 300, 200);
        // The width of 700 is cut to 640 and starts at 0. The height of 380 fits, so it is kept
        // and y moves up to 512 - 380 = 132.
        QTest::newRow("larger than the area")
            << QRect(120, 262, 700, 380) << area << QRect(0, 132, 640, 380);
        // The limits are taken from the area's own corner, not from 0, as on a second screen to
        // the right.
        QTest::newRow("area not at the origin")
            << QRect(0, 0, 100, 100) << QRect(1280, 30, 640, 482) << QRect(1280, 30, 100, 100);
    }
    void keptInside() {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QRect, kept);
        // The full name is needed: inside the class the plain name means this slot, not the
        // function under test.
        QCOMPARE(korvalen::ui::keptInside(frame, area), kept);
    }

    void besideOwner_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("placed");
        const QSize dialog(287, 147);
        // The gap is 8 pixels: 100 + 700 + 8 = 808, with the top edges level.
        QTest::newRow("right of it") << QRect(100, 100, 700, 400) << QRect(808, 100, 287, 147);
        // On the right the dialog would end at 1000 + 700 + 8 + 287 = 1995, beyond 1920, so it
        // goes to 1000 - 8 - 287 = 705.
        QTest::newRow("left when the right is full")
            << QRect(1000, 100, 700, 400) << QRect(705, 100, 287, 147);
        // With no room on either side the dialog overlaps its owner, pushed against the right
        // edge: 1920 - 287 = 1633.
        QTest::newRow("neither side: kept on the screen")
            << QRect(0, 100, 1900, 400) << QRect(1633, 100, 287, 147);
        // The place to the right holds, but y is raised from 1000 to 1080 - 147 = 933 to keep the
        // bottom edge on the screen.
        QTest::newRow("owner low on the screen")
            << QRect(100, 1000, 700, 400) << QRect(808, 933, 287, 147);
    }
    void besideOwner() {
        QFETCH(QRect, owner);
        QFETCH(QRect, placed);
        QCOMPARE(korvalen::ui::besideOwner(owner, QSize(287, 147), QRect(0, 0, 1920, 1080)),
                 placed);
    }
};

// Written out in place of QTEST_MAIN, which would create the application before the environment
// could be set. The result of qExec becomes the exit code, 0 when no test failed.
int main(int argc, char** argv) {
    // Before the application exists: the screen of this test, and its scale factor.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVALEN_TEST_DATA "/screen-1280x1024.json");
    // Halves the logical size: 1280 x 1024 pixels become 640 x 512 units, in which the tests
    // measure.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowPlacement.moc"
