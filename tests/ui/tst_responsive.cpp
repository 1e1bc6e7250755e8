// The window while a reduction runs on the worker: progress, Отмена and Esc, closing
// mid-run, what is off and what stays usable, and how each run ends in the window.
// A run is "mid-run" for sure on a grid that takes minutes to reduce, and the tests
// wait on conditions (progress seen, the run ended), never on time.
#include "tests/ui/support.h"

#include "ui/Actions.h"
#include "ui/Form.h"
#include "ui/izmRazm.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QThreadPool>
#include <QToolButton>
#include <memory>

using namespace korvalen::ui;
using namespace korvalen::ui::testing;

class TestResponsive : public WindowSuite {
    Q_OBJECT

private:
    QProgressBar* progress() const {
        return window->form2.findChild<QProgressBar*>("ReductionProgress");
    }
    QToolButton* cancelButton() const {
        return window->form2.findChild<QToolButton*>("ReductionCancel");
    }
    // Starts the hard run with Ctrl+Enter and waits until it has done a step.
    bool startHardRun() {
        fillHardGrid(window->form2);
        window->grid()->setFocus();
        Window::pressCtrlEnter(window->grid());
        return window->form2.reductionRunning() &&
               QTest::qWaitFor([this] { return progress()->value() > 0; }, waitLimitMs);
    }
    // Everything the run turned off is on again; the progress is gone.
    void checkIdle() {
        QVERIFY(!window->form2.reductionRunning());
        QVERIFY(window->grid()->isEnabled());
        QVERIFY(!window->grid()->testAttribute(Qt::WA_SetCursor));
        QVERIFY(!window->pane()->isReadOnly());
        for (QAction* a :
             {part<QAction>(window->form2, "GSV"), part<QAction>(window->form2, "changeDim"),
              part<QAction>(window->form2, "clS"), part<QAction>(window->form2, "clR")})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(window->form1.isEnabled());
        QVERIFY(progress()->isHidden());
        QVERIFY(cancelButton()->isHidden());
    }
    // The window works as before: a small grid reduces and its report arrives.
    void checkNextRunWorks() {
        window->form2.setGridRowCount(2);
        window->form2.setGridColCount(2);
        part<QAction>(window->form2, "clS")->trigger();
        QVERIFY(window->type1234(false));
        const QStringList before = window->form2.resultLines();
        QSignalSpy messages(window->form2.statusBar(), &QStatusBar::messageChanged);
        Window::pressCtrlEnter(QApplication::focusWidget());
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->form2.resultLines(), before + wholeRunOf1234());
        QVERIFY(!messages.isEmpty());
        const QString done = messages.last().at(0).toString();
        QVERIFY2(QRegularExpression(QString::fromUtf8("^Готово: 4 шага, \\d+,\\d\\d с$"))
                     .match(done)
                     .hasMatch(),
                 qPrintable(done));
    }

private slots:
    void whileRunning() {
        QVERIFY(startHardRun());
        // Progress and Отмена show in the status bar, in front of the permanent fields.
        QVERIFY(progress()->isVisible());
        QVERIFY(cancelButton()->isVisible());
        QCOMPARE(cancelButton()->text(), QString::fromUtf8("Отмена"));
        QVERIFY(progress()->x() < cancelButton()->x());
        QVERIFY(cancelButton()->x() < part<QLabel>(window->form2, "cellPosition")->x());
        QVERIFY(part<QLabel>(window->form2, "cellPosition")->x() <
                part<QLabel>(window->form2, "resultField")->x());
        // The grid and what changes the grid or the pane are off, under a busy cursor.
        QVERIFY(!window->grid()->isEnabled());
        QCOMPARE(window->grid()->cursor().shape(), Qt::BusyCursor);
        QVERIFY(window->pane()->isReadOnly());
        // As the table says; saving, printing and the views are not among them.
        int off = 0;
        for (const ActionRow& row : actionTable()) {
            auto* a = window->form2.findChild<QAction*>(row.name);
            QVERIFY2(a, row.name);
            if (row.offDuringRun) {
                ++off;
                QVERIFY2(!a->isEnabled(), row.name);
            }
        }
        // With the methods' items, their six choices, the export to a workbook and the
        // variants, whose checks run the reduction.
        QCOMPARE(off, 20);
        QVERIFY(!window->form1.isEnabled());
        // Saving, printing and the menus stay usable.
        QVERIFY(part<QAction>(window->form2, "Save")->isEnabled());
        QVERIFY(part<QAction>(window->form2, "print")->isEnabled());
        part<QMenu>(window->form2, "N4")->popup(window->form2.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY_WITH_TIMEOUT(part<QMenu>(window->form2, "N4")->isVisible(), waitLimitMs);
        part<QMenu>(window->form2, "N4")->close();
        // A second start is ignored.
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(window->form2.reductionRunning());
        window->form2.cancelReduction();
        QVERIFY(waitForReduction(window->form2));
        checkIdle();
    }

    void progressBarMoves() {
        QVERIFY(startHardRun());
        // Two steps per pivot at most, and one for the matrix as entered.
        QCOMPARE(progress()->maximum(), 2 * 60 + 1);
        const int first = progress()->value();
        QTRY_VERIFY_WITH_TIMEOUT(progress()->value() > first, waitLimitMs);
        QVERIFY(progress()->value() < progress()->maximum());
        QVERIFY(window->form2.reductionRunning());
        window->form2.cancelReduction();
        QVERIFY(waitForReduction(window->form2));
    }

    void cancel_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("Отмена") << "button";
        // Opened from the keyboard and closed with Esc, "Файл" leaves the menu bar in its
        // keyboard mode, which takes Esc for itself unless the window looks first.
        QTest::newRow("Esc after a menu was opened and closed") << "menu";
        QTest::newRow("Esc with the focus in the pane") << "pane";
    }
    void cancel() {
        QFETCH(QString, how);
        const QStringList before = window->form2.resultLines();
        QVERIFY(startHardRun());
        QSignalSpy messages(window->form2.statusBar(), &QStatusBar::messageChanged);
        if (how == QLatin1String("menu")) {
            QTest::keyClick(&window->form2, Qt::Key_A, Qt::AltModifier);
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), waitLimitMs);
            QCOMPARE(QApplication::activePopupWidget(), part<QMenu>(window->form2, "N4"));
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), waitLimitMs);
            // As a window manager gives the window back its activation once the menu is
            // gone (the offscreen platform does not).
            window->form2.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window->form2, waitLimitMs));
            // Closing a menu is not cancelling.
            QVERIFY(window->form2.reductionRunning());
        } else if (how == QLatin1String("pane")) {
            window->pane()->setFocus();
        }
        if (how == QLatin1String("button"))
            QTest::mouseClick(cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : &window->form2,
                            Qt::Key_Escape);
        QVERIFY(waitForReduction(window->form2));
        // Nothing appended, no box, and the status bar says so.
        QCOMPARE(window->form2.resultLines(), before);
        QVERIFY(window->prompts.boxes.empty());
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.last().at(0).toString(), QString::fromUtf8("Отменено"));
        QVERIFY(window->form2.lastSteps().empty());
        checkIdle();
        checkNextRunWorks();
        QCOMPARE(window->form2.lastSteps().size(), size_t(4));
    }

    void escBetweenRunsLeavesTheCellEditorItsKey() {
        // Esc in an open cell editor drops what was typed there, as before.
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "5"));
        QVERIFY(typeIntoCell(window->grid(), 0, 0, "7", true));
        QTest::keyClick(cellEditor(window->grid()), Qt::Key_Escape);
        QCOMPARE(window->grid()->item(0, 0)->text(), QStringLiteral("5"));
    }

    void refusedCellAfterTheWorker() {
        QVERIFY(window->type1234(false));
        QVERIFY(typeIntoCell(window->grid(), 2, 3, "abc", true));
        bool idleAtTheBox = false;
        window->prompts.onBox = [this, &idleAtTheBox](const RecordingPrompts::Box&) {
            idleAtTheBox = !window->form2.reductionRunning() && window->grid()->isEnabled() &&
                           !window->grid()->testAttribute(Qt::WA_SetCursor);
        };
        Window::pressCtrlEnter(cellEditor(window->grid()));
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text, QString::fromUtf8("Неверный ввод"));
        QCOMPARE(window->prompts.boxes[0].title, QString());
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::None);
        QVERIFY(window->prompts.boxes[0].onGuiThread);
        QVERIFY(idleAtTheBox);
        QCOMPARE(window->form2.resultLines(), QStringList{QString()});
        // The editor the user was typing in is open again, with what was typed.
        QVERIFY(cellEditor(window->grid()));
        QCOMPARE(window->grid()->item(2, 3)->text(), QStringLiteral("abc"));
        checkIdle();
    }

    void outOfMemory() {
        // A budget far below what the hard grid's numbers soon take.
        window->form2.setReductionMemoryLimit(4 << 20);
        const QStringList before = window->form2.resultLines();
        fillHardGrid(window->form2);
        bool idleAtTheBox = false;
        window->prompts.onBox = [this, &idleAtTheBox](const RecordingPrompts::Box&) {
            idleAtTheBox = !window->form2.reductionRunning() && window->grid()->isEnabled();
        };
        part<QAction>(window->form2, "GSV")->trigger();
        QVERIFY(window->form2.reductionRunning());
        QVERIFY(waitForReduction(window->form2));
        QCOMPARE(window->prompts.boxes.size(), size_t(1));
        QCOMPARE(window->prompts.boxes[0].text,
                 QString::fromUtf8("Недостаточно памяти для вычисления: уменьшите размерность "
                                   "или упростите числа"));
        QCOMPARE(window->prompts.boxes[0].icon, Prompts::Icon::Error);
        QVERIFY(window->prompts.boxes[0].onGuiThread);
        QVERIFY(idleAtTheBox);
        QCOMPARE(window->form2.resultLines(), before);
        QVERIFY(window->form2.lastSteps().empty());
        checkIdle();
        // The program goes on: with room again, the next run reports.
        window->prompts.boxes.clear();
        window->prompts.onBox = nullptr;
        window->form2.setReductionMemoryLimit(0);
        checkNextRunWorks();
        QVERIFY(window->prompts.boxes.empty());
    }

    void closingMidRun_data() {
        QTest::addColumn<bool>("byExitAction");
        QTest::newRow("close box") << false;
        QTest::newRow("exit action") << true;
    }
    void closingMidRun() {
        QFETCH(bool, byExitAction);
        window.reset(); // this test makes its own, to end the program with it
        QElapsedTimer timer;
        {
            RecordingPrompts prompts;
            TForm2 form2(prompts, QStringLiteral(","));
            TForm1 form1(form2);
            form2.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form2, waitLimitMs));
            fillHardGrid(form2);
            part<QAction>(form2, "GSV")->trigger();
            QVERIFY(form2.reductionRunning());
            auto* bar = form2.findChild<QProgressBar*>("ReductionProgress");
            QVERIFY(QTest::qWaitFor([bar] { return bar->value() > 0; }, waitLimitMs));
            bool timedOut = false;
            QTimer::singleShot(waitLimitMs, &form2, [&timedOut] {
                timedOut = true;
                QCoreApplication::exit(1);
            });
            QTimer::singleShot(0, &form2, [&] {
                if (byExitAction)
                    part<QAction>(form2, "exit")->trigger();
                else
                    form2.close();
            });
            const int code = QApplication::exec();
            QVERIFY(!timedOut);
            QCOMPARE(code, 0);
            QVERIFY(prompts.boxes.empty());
            timer.start();
        } // the window goes, and the run with it
        // Stopped, not finished: the worker's thread is free again at once.
        QVERIFY(timer.elapsed() < waitLimitMs);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(waitLimitMs));
        window = std::make_unique<Window>(); // for cleanup()
    }
};

QTEST_MAIN(TestResponsive)
#include "tst_responsive.moc"
