// The dimension dialog's layout: the default sizes at the default font, nothing cut at
// a larger one, never maximised, and opening beside the main window.
#include "tests/ui/support.h"

#include "ui/Form.h"
#include "ui/izmRazm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

namespace {

// Opens the dimension dialog from the main window and checks its geometry in pixels. Each test
// builds its own Window, waits until it is active, triggers the action through open() and only
// then reads sizes and positions. The font test replaces the font of the whole application, so it
// is declared last: Qt Test runs the slots in the order of their declaration. describe() only
// turns rectangles into text for failure messages.
QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestDimensionLayout : public QObject {
    Q_OBJECT

private:
    // Returns false when the dialog is not exposed within the limit, so callers wrap it in
    // QVERIFY. Geometry is read only after this wait, once the window system has shown the dialog.
    static bool open(Window& window) {
        part<QAction>(window.form2, "changeDim")->trigger();
        return QTest::qWaitForWindowExposed(&window.form1, waitLimitMs);
    }

private slots:
    void defaultSizesAtTheDefaultFont() {
        Window window;
        QVERIFY(window.active());
        QVERIFY(open(window));
        TForm1& dialog = window.form1;
        // The default size, unless this font's prompt needs a few pixels more.
        QCOMPARE(dialog.size(), QSize(287, 130).expandedTo(dialog.sizeHint()));
        // The comparison above would accept a size hint of any size; this caps the growth at 20
        // pixels, so at most 307 by 150.
        QVERIFY2(dialog.width() <= 287 + 20, qPrintable(describe(dialog.geometry())));
        QVERIFY2(dialog.height() <= 130 + 20, qPrintable(describe(dialog.geometry())));
        QVERIFY(dialog.Edit1->width() >= 49 && dialog.Edit1->height() >= 24);
        QVERIFY(dialog.Edit2->width() >= 41 && dialog.Edit2->height() >= 24);
        for (QPushButton* b : {dialog.Button1, dialog.Button2})
            QVERIFY2(b->width() >= 75 && b->height() >= 25, qPrintable(describe(b->geometry())));
    }

    void cannotBeMaximised() {
        Window window;
        QVERIFY(window.active());
        QVERIFY(open(window));
        QVERIFY(!(window.form1.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window.form1.windowFlags() & Qt::WindowCloseButtonHint);
        // Asks for the maximised state directly, past the missing button. The events are processed
        // first so that a late state change is seen by the checks below.
        window.form1.showMaximized();
        QCoreApplication::processEvents();
        QVERIFY(!(window.form1.windowState() & Qt::WindowMaximized));
        QVERIFY(window.form1.isVisible());
    }

    void opensBesideTheMainWindow() {
        Window window;
        QVERIFY(window.active());
        for (const QPoint& at : {QPoint(120, 262), QPoint(400, 100), QPoint(1300, 300)}) {
            window.form2.move(at);
            // A move may take effect only after some events. The main window must have arrived
            // before the dialog opens, as the position is judged against it.
            QTRY_COMPARE_WITH_TIMEOUT(window.form2.frameGeometry().topLeft(), at, waitLimitMs);
            QVERIFY(open(window));
            const QRect main = window.form2.frameGeometry();
            const QRect dialog = window.form1.frameGeometry();
            const QString where = describe(main) + " / " + describe(dialog);
            QVERIFY2(!dialog.intersects(main), qPrintable(where));
            // Not intersecting would also hold for a dialog above or below; this demands that it
            // lies wholly to one side.
            QVERIFY2(dialog.left() > main.right() || dialog.right() < main.left(),
                     qPrintable(where));
            // QRect::right() is left + width - 1, so windows that touch differ by 1 here. A gap of
            // up to 20 is accepted on either side.
            QVERIFY2(qAbs(dialog.left() - main.right()) <= 20 ||
                         qAbs(main.left() - dialog.right()) <= 20,
                     qPrintable(where));
            QCOMPARE(dialog.top(), main.top());
            QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(dialog));
            // The same window serves all three positions, so the dialog has to be closed before it
            // can be opened afresh.
            window.form1.close();
        }
    }

    // Last: they change the application's font.
    void largerFontCutsNothing_data() {
        QTest::addColumn<int>("pointSize");
        // 0 stands for the font as it is; the test sets a size only above 0.
        QTest::newRow("default") << 0;
        QTest::newRow("14 pt") << 14;
        QTest::newRow("20 pt") << 20;
        QTest::newRow("28 pt") << 28;
    }
    void largerFontCutsNothing() {
        QFETCH(int, pointSize);
        const QFont before = QApplication::font();
        QFont font = before;
        if (pointSize > 0)
            font.setPointSize(pointSize);
        // Set before the window is built, so that the dialog is laid out with this font from the
        // start. The inner block destroys the window before the old font returns.
        QApplication::setFont(font);
        {
            Window window;
            QVERIFY(window.active());
            QVERIFY(open(window));
            TForm1& dialog = window.form1;
            const QRect inside = dialog.rect();
            QList<QWidget*> parts;
            for (QLabel* l : dialog.findChildren<QLabel*>()) {
                QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                         qPrintable(l->objectName() + " " + describe(l->geometry())));
                QVERIFY2(l->fontMetrics().height() <= l->contentsRect().height(),
                         qPrintable(l->objectName()));
                parts << l;
            }
            for (QPushButton* b : {dialog.Button1, dialog.Button2}) {
                QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width(),
                         qPrintable(b->objectName()));
                parts << b;
            }
            for (QLineEdit* e : {dialog.Edit1, dialog.Edit2}) {
                // The text of an edit can scroll, so only its height is checked, against what its
                // own font asks for.
                QVERIFY2(e->height() >= e->sizeHint().height(), qPrintable(e->objectName()));
                parts << e;
            }
            for (QWidget* p : parts) {
                QVERIFY2(inside.contains(p->geometry()), qPrintable(p->objectName()));
                for (QWidget* q : parts)
                    QVERIFY2(p == q || !p->geometry().intersects(q->geometry()),
                             qPrintable(p->objectName() + " overlaps " + q->objectName()));
            }
        }
        QApplication::setFont(before);
    }
};

// The platform variable has to be set before QApplication is constructed, which is why QTEST_MAIN
// is not used. The result of qExec is not zero when a test fails, and becomes the exit status.
int main(int argc, char** argv) {
    // A screen wide enough to hold both windows side by side.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVALEN_TEST_DATA "/screen-1920x1080.json");
    QApplication app(argc, argv);
    TestDimensionLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dimensionLayout.moc"
