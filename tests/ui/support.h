// What the GUI tests share: a recorder in place of the message boxes and dialogs, and
// a few ways of driving the real widgets the way a user does.
#pragma once

#include "command/report.h"
#include "ui/Form.h"
#include "ui/Texts.h"
#include "ui/grid/GridHistory.h"
#include "ui/izmRazm.h"
#include "ui/program/Prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace korvalen::ui::testing {

// The window reads what the user last chose in "Вид" (QSettings). A suite neither sees
// the user's real choices nor shares its own with suites running beside it: test mode,
// and a settings folder of this process alone. Runs when the application is made.
inline void isolateSettings() {
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}
Q_COREAPP_STARTUP_FUNCTION(isolateSettings)

// How long a test waits for a window or a condition before it fails: generous, since
// the tests run in parallel on a loaded machine; a passing test never waits that long.
inline constexpr int waitLimitMs = 60000;

class RecordingPrompts final : public Prompts {
public:
    struct Box {
        QString title;
        QString text;
        Icon icon;
        bool onGuiThread = true; // shown from the thread of the windows
    };

    std::vector<Box> boxes;
    int dialogsRun = 0;
    // Plays the user's part in a dialog; without one, the dialog is cancelled.
    std::function<bool(QDialog&)> onDialog;
    // Looks at the window while a box is up, as the user would.
    std::function<void(const Box&)> onBox;

    void showMessage(QWidget*, const QString& title, const QString& text, Icon icon) override {
        boxes.push_back({title, text, icon,
                         QThread::currentThread() == QCoreApplication::instance()->thread()});
        if (onBox)
            onBox(boxes.back());
    }
    bool runDialog(QDialog& dialog) override {
        ++dialogsRun;
        return onDialog ? onDialog(dialog) : false;
    }
};

// A safety net: should anything open a modal window of its own (not through the
// recorder), it is closed within a moment and counted, so the test fails instead of
// waiting for a click.
class ModalWatchdog {
public:
    ModalWatchdog() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++closed;
                modal->close();
            }
        });
        timer_.start(100);
    }
    int closed = 0;

private:
    QTimer timer_;
};

// A part of the window by its object name, as the tests find the widgets and actions a
// user sees; a part that is missing ends the test run with its name.
template <class T> T* part(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

// The open editor of the grid's current cell, if any.
inline QWidget* cellEditor(QTableWidget* grid) {
    QModelIndex index = grid->currentIndex();
    return index.isValid() ? grid->indexWidget(index) : nullptr;
}

// Types the text key by key; QTest's own keyClicks takes ASCII only.
inline void typeText(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Moves to the cell, as the arrow keys or a click would, opens its editor if it is not
// open yet (F2), and types into it. With leaveOpen the editor stays open, the text not
// yet handed to the cell.
inline bool typeIntoCell(QTableWidget* grid, int row, int col, const QString& text,
                         bool leaveOpen = false) {
    if (!grid->isAncestorOf(QApplication::focusWidget()))
        grid->setFocus();
    grid->setCurrentCell(row, col);
    if (!cellEditor(grid))
        QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = cellEditor(grid);
    if (!editor || grid->currentRow() != row || grid->currentColumn() != col)
        return false;
    typeText(editor, text);
    if (!leaveOpen)
        QTest::keyClick(editor, Qt::Key_Return); // on to the cell below: the text is committed
    return true;
}

// The line that ends every block of a report, as the window shows it.
inline const QString separatorLine = QString::fromLatin1(
    korvalen::blockSeparator.data(), qsizetype(korvalen::blockSeparator.size()));

inline QStringList lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// The whole report for the grid 1 2 / 3 4 (blanks counted out by hand).
inline QStringList wholeRunOf1234() {
    return lines({
        "******************************************************************",
        "1 ,       2      ",
        "3 ,       4      ",
        "",
        korvalen::blockSeparator.data(),
        "",
        "1 ,       2      ",
        "0 ,       -2    ",
        "",
        korvalen::blockSeparator.data(),
        "",
        "1 ,       2      ",
        "0 ,       1      ",
        "",
        korvalen::blockSeparator.data(),
        "",
        "1 ,       0      ",
        "0 ,       1      ",
        "",
        korvalen::blockSeparator.data(),
        "",
    });
}

// The grid's top rows, each given as its cells parted by a blank ("1 2 3"), set cell by
// cell as a program sets them (no keys typed).
inline void setRows(QTableWidget* grid, const QStringList& rows) {
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList row = rows[r].split(QLatin1Char(' '));
        for (int c = 0; c < row.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(row[c]));
    }
}

// 60 x 60 fractions near 1 with five-digit sides: every elimination step multiplies
// the sizes of the numbers, so a whole run takes minutes even optimised, while its
// first step is done at once. Filled as one change of the grid, as a paste or an
// opened file makes it: one step to undo, not 3,600.
inline void fillHardGrid(TForm2& form) {
    const int n = 60;
    GridHistory& history = form.gridHistory();
    history.record(QString::fromUtf8(texts::didPaste), [&] {
        form.setGridRowCount(n);
        form.setGridColCount(n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                history.setText(r, c,
                                QStringLiteral("%1/%2")
                                    .arg(40000 + (r * 7 + c * 3) % 97)
                                    .arg(39999 - (r * 5 + c * 11) % 89));
    });
}

// Waits until the reduction started last has ended and its outcome is in the window:
// the report in the pane, a message box, the status bar. Call it after every start of
// a reduction (GSV, Ctrl+Enter) before looking at the outcome. Woken by the window's
// signal, not by polling: polling sleeps a few milliseconds after every run, and some
// suites run hundreds.
inline bool waitForReduction(const TForm2& form) {
    if (!form.reductionRunning())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The window is whole, and the outcome shown, once the slot that said so returns.
    QObject::connect(&form, &TForm2::reductionRunningChanged, &loop, &QEventLoop::quit);
    limit.start(waitLimitMs);
    while (form.reductionRunning() && limit.isActive())
        loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !form.reductionRunning();
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

// The lines as the window saves them: each ended by CR LF.
inline QByteArray crlfJoined(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// The main window and its dimension dialog as the program makes them, shown and active,
// with a recorder in place of the boxes and a watchdog against any other modal window.
// Members are destroyed in reverse: the dialog, the window, the recorder, the watchdog.
class Window {
public:
    explicit Window(const QString& decimalSeparator = QStringLiteral(","))
        : form2(prompts, decimalSeparator), form1(form2) {
        form2.show();
        form2.activateWindow();
    }

    ModalWatchdog watchdog;
    RecordingPrompts prompts;
    TForm2 form2;
    TForm1 form1;

    bool active() { return QTest::qWaitForWindowActive(&form2, waitLimitMs); }
    QTableWidget* grid() const { return form2.findChild<QTableWidget*>("s"); }
    QPlainTextEdit* pane() const { return form2.findChild<QPlainTextEdit*>("res"); }

    // Types 1 2 / 3 4 into the top left cells; with leaveLastOpen the editor of the
    // last one stays open.
    bool type1234(bool leaveLastOpen) {
        return typeIntoCell(grid(), 0, 0, "1") && typeIntoCell(grid(), 0, 1, "2") &&
               typeIntoCell(grid(), 1, 0, "3") && typeIntoCell(grid(), 1, 1, "4", leaveLastOpen);
    }

    static void pressCtrlEnter(QWidget* target, bool keypad = false) {
        if (keypad)
            QTest::keyClick(target, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        else
            QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    }

    // The next file dialogs choose `path`, as the user would type its name.
    void chooseFile(const QString& path) {
        prompts.onDialog = [path](QDialog& dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
            if (!fileDialog)
                return false;
            fileDialog->selectFile(path);
            return true;
        };
    }

    // Chooses the file in the real save dialog.
    void saveAs(const QString& path) {
        chooseFile(path);
        part<QAction>(form2, "Save")->trigger();
        prompts.onDialog = nullptr;
    }
};

// The base of a suite of the main window: a fresh window before every test, and after
// it the check that no modal window was left to the watchdog. QtTest finds the two
// slots here through the derived suite's meta-object.
class WindowSuite : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<Window> window;

private slots:
    void init() {
        window = std::make_unique<Window>();
        QVERIFY(window->active());
    }
    void cleanup() {
        QCOMPARE(window->watchdog.closed, 0);
        window.reset();
    }
};

// Lowers the file-size limit of this process for its lifetime, then puts it back. With
// SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of ending the
// process. Only this test process is limited: parallel runs do not see it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    bool ok_ = false;
};

} // namespace korvalen::ui::testing
